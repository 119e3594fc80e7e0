/*
 * Keeps, for each group panel of a scroll box, its visible items by slot, and makes template tiles
 * only for the slots near the view. Hold records a panel's items and reconciles the tiles already
 * made. ShowInView binary-searches the slot tops for the near run, releases far tiles, and makes
 * the wanted tiles nearest first under the MakeMillis budget, leaving the rest to the one-shot
 * fMore timer. fPanels, fSlots and fTiles cross-index panels, items and tiles. Free notifications
 * and the removals listener keep these maps in step as components and elements go.
 */
#include "library/NearTiles.h"

#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/templates/TemplateClone.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <algorithm>
#include <climits>

namespace {
// An element's address serves as a tag, so a kept tile can be matched against the item its slot
// holds now.
intptr_t TagOf(const TXMLElement* e) {
  return reinterpret_cast<intptr_t>(e);
}
} // namespace

TNearTiles::TNearTiles(TComponent* AOwner, TXMLRemovals& removals)
    : TComponent(AOwner), fRemovals(removals, [this](const TXMLGoing& going) { Forget(going); }),
      fMore(new TTimer(this)) {
  fMore->SetEnabled(false);
  fMore->SetInterval(1);
  // OnTimer disables the timer before filling, so each ShowInViewSoon leads to at most one
  // ShowInView.
  fMore->OnTimer = [this](TObject*) {
    fMore->SetEnabled(false);
    if (fMoreBox) ShowInView(fMoreBox);
  };
}

// Withdraws the notices asked for every panel and tile still tracked.
TNearTiles::~TNearTiles() {
  for (auto p = fPanels.cbegin(); p != fPanels.cend(); ++p)
    RemoveFreeNotification(const_cast<TComponent*>(p.key()));
  for (auto t = fTiles.cbegin(); t != fTiles.cend(); ++t)
    RemoveFreeNotification(const_cast<TComponent*>(t.key()));
}

// With noWait the cache fills the picture later. Otherwise a thumbnail returned now is copied in,
// and a nil one leaves the picture as it was.
void TNearTiles::Ask(TImageCache* cache, QSize size, bool noWait, TImage* picture, const QString& file) {
  if (!cache || !picture) return;
  if (noWait)
    cache->GetThumbnailNoWait(file, size, picture->Picture());
  else if (TPicture* thumbnail = cache->GetThumbnail(file, size))
    picture->Picture()->Assign(thumbnail);
}

// Calls made before the timer fires only replace the box, so a burst of them ends in one pass.
void TNearTiles::ShowInViewSoon(TWinControl* box) {
  fMoreBox = box;
  fMore->SetEnabled(true);
}

// Only element and index come from the slot; DescribedTile fills in the rest of the model.
TTileModel TNearTiles::Described(const THeld& held, int slot) {
  TTileModel t;
  t.item = held.items[size_t(slot)].item;
  t.index = held.items[size_t(slot)].index;
  t.visible = true;
  return DescribedTile(held.list, t);
}

// Unlinks the tile from held.made, fTiles and its notice, and empties its panel slot (-1). It then
// gives back and clears the thumbnail before the tile returns to the pool.
void TNearTiles::Release(THeld& held, TWinControl* tile) {
  const auto at = fTiles.constFind(tile);
  if (at != fTiles.cend()) held.made.remove(at->second);
  fTiles.remove(tile);
  RemoveFreeNotification(tile);
  if (auto* panel = dynamic_cast<TDragPanel*>(tile->Parent())) panel->PlaceInSlot(tile, -1);
  if (auto* picture = SubControl<TImage>(tile, "iDrop")) {
    if (held.list.Cache) held.list.Cache->ReleasePicture(picture->Picture());
    // A tile in the pool holds no thumbnail.
    if (picture->Picture()->Graphic()) picture->Picture()->SetGraphic(nullptr);
  }
  ReleaseTile(held.list, tile);
}

void TNearTiles::Hold(const TLibraryListBox& list, TDragPanel* panel, const std::vector<TTileModel>& items,
                      bool reload) {
  Hold(list, panel, reload, [&items](THeld& held) {
    held.items.reserve(items.size());
    for (const TTileModel& t : items)
      if (t.visible) held.items.push_back({t.item, t.index});
  });
}

void TNearTiles::Hold(const TLibraryListBox& list, TDragPanel* panel, const TListedItems& listed, bool reload) {
  Hold(list, panel, reload, [&listed](THeld& held) {
    const size_t count = size_t(listed.items.size());
    // hidden must hold ascending indices, since it is walked alongside i. For example, 5 items
    // with hidden {1,3} give slots 0, 1, 2 holding items 0, 2, 4. The min stops the reserve from
    // underflowing.
    held.items.reserve(count - std::min(listed.hidden.size(), count));
    auto hidden = listed.hidden.cbegin();
    for (int i = 0; i < int(count); ++i)
      if (hidden != listed.hidden.cend() && *hidden == i)
        ++hidden;
      else
        held.items.push_back({listed.items[i], i});
  });
}

void TNearTiles::Hold(const TLibraryListBox& list, TDragPanel* panel, bool reload,
                      const std::function<void(THeld&)>& fill) {
  // The notice is asked only when the panel first enters fPanels.
  if (!fPanels.contains(panel)) FreeNotification(panel);
  THeld& held = fPanels[panel];
  // Removes only the fSlots entries that still point at this panel, because another panel's Hold
  // may have taken the item since.
  for (const TItem& t : held.items)
    if (t.item && fSlots.value(t.item).first == panel) fSlots.remove(t.item);
  held.list = list;
  held.items.clear();
  fill(held);
  for (size_t slot = 0; slot < held.items.size(); ++slot)
    if (TXMLElement* item = held.items[slot].item) fSlots.insert(item, {panel, int(slot)});
  // Iterates a copy of made, because Release and Show change it.
  for (const auto& [slot, tile] :
       QList<std::pair<int, TWinControl*>>(held.made.keyValueBegin(), held.made.keyValueEnd())) {
    // same means the tile's tag still carries the address of the item now in its slot.
    const bool same = size_t(slot) < held.items.size() && tile->Tag() == TagOf(held.items[size_t(slot)].item);
    // A tile being dragged goes on carrying its item.
    if (reload || size_t(slot) >= held.items.size() || (!same && tile->Dragging())) {
      Release(held, tile);
      continue;
    }
    // A slot that holds another item now (a listing grew before it) keeps its tile, which shows that item: taking
    // a tile from the pool again costs the toolkit several times more than showing another item on it.
    if (!same) {
      // The old item's thumbnail request is given back before Show asks for the new one.
      if (auto* picture = SubControl<TImage>(tile, "iDrop"); picture && held.list.Cache)
        held.list.Cache->ReleasePicture(picture->Picture());
      Show(held, panel, tile, slot);
      continue;
    }
    // Same item: the tile is only described again, passing false where Show passes true, and no
    // thumbnail is asked.
    ShowTile(list, tile, Described(held, slot), false);
    if (Dress) Dress(panel, tile);
  }
  const QSize size = panel->SlotSize().isEmpty() ? list.TileTemplate->BoundsRect().size() : panel->SlotSize();
  panel->SetSlots(int(held.items.size()), size);
}

void TNearTiles::ShowInView(TWinControl* box) {
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  const int top = scroll ? scroll->VertScrollPosition() : 0;
  const int height = box->ClientHeight();
  // The near band runs from one view height above to one below. For example, top 1000 and height
  // 400 give the band 600..1800.
  const int nearTop = top - height, nearBottom = top + 2 * height;
  struct TWanted {
    TDragPanel* panel;
    int slot, distance;
  };
  std::vector<TWanted> wanted;
  for (TDragPanel* panel : GroupPanels(box)) {
    const auto found = fPanels.find(panel);
    if (found == fPanels.end()) continue;
    THeld& held = *found;
    // The panel's slots lie in rows from its top: those near the view are a run of them. A slot not laid out yet
    // counts as below every other.
    const auto slotTop = [panel](int k) {
      const QRect r = panel->SlotRect(k);
      return r.isEmpty() ? INT_MAX : panel->Top() + r.top();
    };
    // A hidden panel has no near slots, so all its tiles not being dragged are released.
    const int count = panel->Visible() ? int(held.items.size()) : 0;
    const int slotHeight = panel->SlotSize().height();
    int first = 0, end = count;
    {
      // Finds the first slot whose bottom is not above nearTop. Slot tops grow with k, and a slot
      // not laid out (INT_MAX) never counts as above.
      int lo = 0, hi = count;
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        (slotTop(mid) != INT_MAX && slotTop(mid) + slotHeight < nearTop) ? lo = mid + 1 : hi = mid;
      }
      first = lo;
      hi = count;
      // Starts from first and finds the first slot whose top lies below nearBottom. INT_MAX tops
      // stop the run, so slots not laid out get no tile.
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        slotTop(mid) <= nearBottom ? lo = mid + 1 : hi = mid;
      }
      end = lo;
    }
    // Those no longer near go back first, so that the cache's worker takes the new ones.
    for (const auto& [slot, tile] :
         QList<std::pair<int, TWinControl*>>(held.made.keyValueBegin(), held.made.keyValueEnd()))
      if ((slot < first || slot >= end) && !tile->Dragging()) Release(held, tile);
    for (int k = first; k < end; ++k) {
      if (held.made.contains(k)) continue;
      const int at = slotTop(k);
      // The distance is 0 in view, else the pixels outside it. With top 1000 and height 400, a
      // slot at 1500 gives 100, and one at 700 with height 200 gives 300.
      wanted.push_back({panel, k, at + slotHeight < top ? top - at : at > top + height ? at - top - height : 0});
    }
  }
  // Those in view before those above and below it.
  std::stable_sort(wanted.begin(), wanted.end(),
                   [](const TWanted& a, const TWanted& b) { return a.distance < b.distance; });
  // This pass does the pending work now, so a scheduled pass is cancelled and is set again only if
  // the budget runs out.
  fMore->SetEnabled(false);
  QElapsedTimer clock;
  clock.start();
  QSet<TDragPanel*> laidOut;
  for (const TWanted& w : wanted) {
    // The budget is checked only after the first tile, so each pass makes at least one.
    if (&w != &wanted.front() && clock.elapsed() >= MakeMillis) {
      ShowInViewSoon(box);
      break;
    }
    THeld& held = fPanels[w.panel];
    // Each panel is laid out once, with all its new tiles.
    if (!laidOut.contains(w.panel)) {
      w.panel->DisableAlign();
      laidOut.insert(w.panel);
    }
    auto* tile = dynamic_cast<TWinControl*>(GetTemplateClone(held.list.TileTemplate, QString(), w.panel));
    // A clone that is no window control ends the pass, without scheduling more; panels already
    // disabled are still enabled below.
    if (!tile) break;
    // The clone takes the slot's size before it is placed.
    tile->SetBounds(tile->Left(), tile->Top(), w.panel->SlotSize().width(), w.panel->SlotSize().height());
    w.panel->PlaceInSlot(tile, w.slot);
    held.made.insert(w.slot, tile);
    fTiles.insert(tile, {w.panel, w.slot});
    FreeNotification(tile);
    Show(held, w.panel, tile, w.slot);
  }
  for (TDragPanel* panel : laidOut)
    panel->EnableAlign();
}

void TNearTiles::Show(THeld& held, TDragPanel* panel, TWinControl* tile, int slot) {
  // An item without its element yet gets it now that a tile shows it.
  if (TItem& bare = held.items[size_t(slot)]; !bare.item && held.list.Resolve) {
    // The panel's Tag is read as its group element and passed to Resolve with the item's index. A
    // resolved element is entered into fSlots.
    bare.item = held.list.Resolve(reinterpret_cast<TXMLElement*>(panel->Tag()), bare.index);
    if (bare.item) fSlots.insert(bare.item, {panel, slot});
  }
  const TTileModel item = Described(held, slot);
  ShowTile(held.list, tile, item, true);
  if (Dress) Dress(panel, tile);
  if (auto* picture = SubControl<TImage>(tile, "iDrop")) {
    // The picture's tag is set even for a nil item (0).
    picture->SetTag(TagOf(item.item));
    Ask(held.list.Cache, held.list.Thumbnail, held.list.NoWait, picture, item.thumbnail);
  }
}

TWinControl* TNearTiles::TileOf(const TXMLElement* item) const {
  const auto at = fSlots.constFind(item);
  // Gives nil when the item is unknown or its slot has no tile yet.
  return at == fSlots.cend() ? nullptr : fPanels.value(at->first).made.value(at->second);
}

bool TNearTiles::ScrollTo(TWinControl* box, const TXMLElement* item, const TDragPanel* within) {
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  const auto at = fSlots.constFind(item);
  if (!scroll || !item || at == fSlots.cend()) return false;
  TDragPanel* panel = at->first;
  if (panel->Parent() != box || !panel->Visible() || (within && panel != within)) return false;
  const QRect slot = panel->SlotRect(at->second).translated(panel->Left(), panel->Top());
  if (slot.isEmpty()) return false;
  // This is the least scroll. For example, position 1000, client height 400 and a slot at
  // 1500..1599 give min(1500, 1200) = 1200. A slot taller than the view is aligned at its top.
  int position = scroll->VertScrollPosition();
  if (slot.top() < position)
    position = slot.top();
  else if (slot.bottom() + 1 > position + scroll->ClientHeight())
    position = std::min(slot.top(), slot.bottom() + 1 - scroll->ClientHeight());
  scroll->SetVertScrollPosition(position);
  ShowInView(box);
  return true;
}

// Tiles are only untracked here, not released to the pool.
void TNearTiles::Drop(const TComponent* panel) {
  const auto found = fPanels.find(panel);
  if (found == fPanels.end()) return;
  for (const TItem& t : found->items)
    if (t.item && fSlots.value(t.item).first == panel) fSlots.remove(t.item);
  for (TWinControl* tile : std::as_const(found->made)) {
    fTiles.remove(tile);
    RemoveFreeNotification(tile);
  }
  fPanels.erase(found);
}

void TNearTiles::Forget(const TXMLGoing& going) {
  // An item whose element goes keeps its slot until the list is built again, but names no element.
  for (THeld& held : fPanels)
    for (TItem& t : held.items)
      if (t.item && going.Takes(t.item)) {
        // The slot itself stays in held.items with a nil element, which Show may resolve again
        // later.
        fSlots.remove(t.item);
        t.item = nullptr;
      }
}

void TNearTiles::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (fPanels.contains(AComponent)) Drop(AComponent);
  // A tile freed: whoever freed it withdrew its thumbnail's request.
  if (const auto at = fTiles.constFind(AComponent); at != fTiles.cend()) {
    if (const auto held = fPanels.find(at->first); held != fPanels.end()) held->made.remove(at->second);
    fTiles.erase(at);
  }
}
