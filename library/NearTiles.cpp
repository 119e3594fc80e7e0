#include "library/NearTiles.h"

#include "foundation/imagecache/ImageCache.h"
#include "library/LibraryLists.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/DragPanel.h"

#include <QList>
#include <QSet>
#include <algorithm>

TNearTiles::~TNearTiles() {
  for (auto t = fTiles.cbegin(); t != fTiles.cend(); ++t)
    RemoveFreeNotification(const_cast<TComponent*>(t.key()));
}

void TNearTiles::Ask(TImageCache* cache, QSize size, bool noWait, TImage* picture, const QString& file) {
  if (!cache || !picture) return;
  if (noWait)
    cache->GetThumbnailNoWait(file, size, picture->Picture());
  else if (TPicture* thumbnail = cache->GetThumbnail(file, size))
    picture->Picture()->Assign(thumbnail);
}

void TNearTiles::Leave(TWinControl* tile) {
  fNear.remove(tile);
  tile->SetDrawn(false);
  TImage* picture = fTiles.value(tile).picture;
  if (!picture) return;
  if (Cache) Cache->ReleasePicture(picture->Picture());
  // A picture already empty is left alone: emptied again it would be painted again.
  if (picture->Picture()->Graphic()) picture->Picture()->SetGraphic(nullptr);
}

void TNearTiles::Want(TWinControl* tile, TImage* picture, const QString& file) {
  if (!tile || !picture) return;
  if (!fTiles.contains(tile)) FreeNotification(tile);
  fTiles.insert(tile, {picture, file});
  // Drawn again with its new picture when ShowInView finds it near.
  Leave(tile);
}

void TNearTiles::ShowInView(TWinControl* box) {
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  const int top = scroll ? scroll->VertScrollPosition() : 0;
  const int height = box->ClientHeight();
  const int nearTop = top - height, nearBottom = top + 2 * height;
  // The tiles near the view, found through their panels: a panel's tiles lie within it.
  QList<TWinControl*> near;
  QSet<const TComponent*> nearSet;
  for (TDragPanel* panel : GroupPanels(box)) {
    if (!panel->Visible() || panel->Top() + panel->Height() < nearTop || panel->Top() > nearBottom) continue;
    for (int c = 0; c < panel->ControlCount(); ++c) {
      auto* tile = dynamic_cast<TWinControl*>(panel->Controls(c));
      if (!tile || !tile->Visible() || !fTiles.contains(tile)) continue;
      const int at = panel->Top() + tile->Top();
      if (at + tile->Height() < nearTop || at > nearBottom) continue;
      near << tile;
      nearSet.insert(tile);
    }
  }
  // Those no longer near give theirs back first, so that the cache's worker takes the new ones.
  for (TWinControl* tile : QList<TWinControl*>(fNear.cbegin(), fNear.cend()))
    if (!nearSet.contains(tile)) Leave(tile);
  // Those in view before those above and below it.
  near.removeIf([this](TWinControl* tile) { return fNear.contains(tile); });
  const auto distance = [top, height](TWinControl* tile) {
    const int at = tile->Parent()->Top() + tile->Top();
    return at + tile->Height() < top ? top - at : at > top + height ? at - top - height : 0;
  };
  std::stable_sort(near.begin(), near.end(),
                   [&distance](TWinControl* a, TWinControl* b) { return distance(a) < distance(b); });
  for (TWinControl* tile : near) {
    const TWanted& wanted = fTiles[tile];
    fNear.insert(tile, tile);
    tile->SetDrawn(true);
    Ask(Cache, Size, NoWait, wanted.picture, wanted.file);
  }
}

void TNearTiles::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  // The tile's picture goes with it; whoever freed the tile withdrew its request.
  fNear.remove(AComponent);
  fTiles.remove(AComponent);
}
