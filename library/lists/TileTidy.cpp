/*
 * Empties holders from their last child backwards, so the indexes stay valid; each tile is
 * detached, its picture is returned to the cache, and the tile is then pooled or freed.
 */
#include "library/lists/TileTidy.h"

#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/templates/TemplateClone.h"

#include <QScopeGuard>

void TidySubPanel(const TTileTidy& Tidy, TControl* Template, TWinControl* Holder, bool Recycle) {
  Holder->DisableAlign();
  Holder->Hide();
  // The loop stops at one child because index 0 is the information area, which goes back to the
  // information template's pool after the tiles.
  while (Holder->ControlCount() > 1) {
    TControl* child = Holder->Controls(Holder->ControlCount() - 1);
    auto* tile = dynamic_cast<TWinControl*>(child);
    if (tile) tile->DisableAlign();
    child->SetTag(0);
    child->SetParent(nullptr);
    // A pooled tile is used again: its alignment must not stay suspended.
    if (tile) tile->EnableAlign();
    if (TImage* picture = tile ? GetSubImage(tile) : nullptr; picture && Tidy.Cache)
      Tidy.Cache->ReleasePicture(picture->Picture());
    // When Recycle is false, every tile is freed.
    if (Recycle && !child->Name().contains(Tidy.CaptionName))
      ReturnTemplateClone(Template, child);
    else
      Free(child);
  }
  if (Holder->ControlCount() > 0) ReturnTemplateClone(Tidy.InfoTemplate, Holder->Controls(0));
  Holder->SetParent(nullptr);
  Free(Holder);
}

void TidySubPanels(const TTileTidy& Tidy, TControl* Template, TWinControl* ScrollBox, bool Recycle) {
  LogIf(llWindowState, QStringLiteral("TidySubPanels ") + ScrollBox->Name());
  // The box is laid out once, emptied, rather than again for every holder that leaves it.
  ScrollBox->DisableAlign();
  // The guard turns the box's alignment back on even if tidying a holder throws.
  const auto align = qScopeGuard([ScrollBox] { ScrollBox->EnableAlign(); });
  while (ScrollBox->ControlCount() > 0) {
    auto* holder = dynamic_cast<TWinControl*>(ScrollBox->Controls(ScrollBox->ControlCount() - 1));
    if (holder)
      TidySubPanel(Tidy, Template, holder, Recycle);
    else
      Free(ScrollBox->Controls(ScrollBox->ControlCount() - 1));
  }
}
