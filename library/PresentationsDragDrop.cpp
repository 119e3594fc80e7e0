// Drag and drop in the library lists: a press on a tile or on a presentation's information area becomes a drag
// after the drag delay, a long press without moving opens the context menu instead, a release near the press is a
// click. Dragged over "My Presentations" the drop markers show where it lands and the list scrolls near its
// edges; dropped there the presentations change (library/PresentationDrop); a tile of a user presentation dropped
// on a library list leaves its presentation. Alt+Ctrl clicks switch the update marks. A tile the lists no longer
// need lets its picture go.
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/DragCursors.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "library/AlbumsView.h"
#include "library/PresentationDrop.h"
#include "library/LibraryHost.h"
#include "library/PresentationsView.h"
#include "library/UpdateMarkers.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/options/OptionValues.h"

#include <algorithm>

namespace {

const QString kMarkerA = QStringLiteral("DropMarker"), kMarkerB = QStringLiteral("DropMarkerSeqOrder");
constexpr int kTileFrame = 4, kPanelFrame = 3;

// What a drag in the lists carries: the element dragged (nothing once it goes while the drag lasts), the kind of
// drag, where the press was in the dragged control and the cursor to show while a target takes it.
class TVelmoraDragObject : public TDragControlObjectEx {
public:
  TVelmoraDragObject(TControl* control, TPresentationsView& view, TContentStore& content)
      : TDragControlObjectEx(control), SourceXML(content.Removals()), fView(view) {}
  QPoint CursorPos;
  int CursorImage = dcMayDrop;
  TXMLElementHandle SourceXML;
  TVelmoraDragType DragType = dtEditSequence;

  TCursor GetDragCursor(bool Accepted, int X, int Y) override {
    fView.SetPointerAt(QPoint(X, Y));
    if (Accepted) return CursorImage;
    fView.ResetDragMarkers();
    return dcRemove;
  }

private:
  TPresentationsView& fView;
};

TXMLElement* NearestElement(TControl* c) {
  for (; c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c)) return e;
  return nullptr;
}

// A stroke that begins over a tile is the tile's: dragging it sideways is never the window's gesture that turns
// the shown item. The lists clone and pool their tiles, so a tile is watched from its first press on (before the
// press reaches the window) and keeps its watcher.
void ClaimStrokes(TControl* tile) {
  for (int i = 0; i < tile->ComponentCount(); ++i)
    if (dynamic_cast<TGestureManager*>(tile->Components(i))) return;
  (new TGestureManager(tile))->SetControl(tile);
}

TDragPanel* PanelOf(TControl* c) {
  for (; c; c = c->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(c)) return panel;
  return nullptr;
}

// The picture a tile's drag shows: the tile's thumbnail (the pressed picture, else the picture of the nearest
// ancestor that has one) fitted to the pressed control.
QImage TilePicture(TControl* control) {
  TControl* image = nullptr;
  for (TControl* c = control; c && !image; c = c->Parent())
    if (c->Name().endsWith(QStringLiteral("iDrop")))
      image = c;
    else if (auto* parent = dynamic_cast<TWinControl*>(c))
      image = GetSubControlByName(parent, QStringLiteral("iDrop"));
  if (!image) image = control;
  QImage shot(std::max(1, image->Width()), std::max(1, image->Height()), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::black);
  image->PaintTo(shot, 0, 0);
  return shot.scaled(std::max(1, control->Width()), std::max(1, control->Height()), Qt::IgnoreAspectRatio,
                     Qt::SmoothTransformation);
}

QImage PanelPicture(TControl* control) {
  TControl* info = control;
  if (TDragPanel* panel = PanelOf(control); panel && panel->InfoArea()) info = panel->InfoArea();
  QImage shot(std::max(1, info->Width()), std::max(1, info->Height()), QImage::Format_ARGB32_Premultiplied);
  shot.fill(info->Color() == clNone ? Qt::black : ToQColor(info->Color()));
  info->PaintTo(shot, 0, 0);
  return shot;
}

// Shows or hides a marker of a tile or an information area, at its right edge.
void ShowMarker(TWinControl* panel, const QString& name, bool on) {
  TControl* marker = panel ? GetSubControlByName(panel, name) : nullptr;
  if (!marker) return;
  if (on) {
    marker->SetBounds(panel->Width() - marker->Width(), 0, marker->Width(), panel->Height());
    marker->BringToFront();
  }
  marker->SetVisible(on);
}

} // namespace

void TPresentationsView::ReadSettings() {
  fDragDelayOption->Apply();
}

void TPresentationsView::ApplyDragDelay() {
  TSarnOptionsDlg& options = fProgram.Options();
  SetDragDelay(unsigned(std::max(0, options.GetIntgerValue(QStringLiteral("DragDelay")))),
               options.GetIntgerValue(QStringLiteral("DragDelayDistance")));
}

void TPresentationsView::SetDragDelay(unsigned interval, int distance) {
  fDragDelay->SetInterval(interval);
  fDragDelayDistance = distance;
  fLibrary.Albums().SetDragDelayDistance(distance);
}

// The press point and the pointer are near enough: within the distance the options allow, both ways.
bool TPresentationsView::Near(QPoint a, QPoint b) const {
  return PointsWithinDistance(a, b, fDragDelayDistance + 1);
}

void TPresentationsView::StopDelay() {
  fDragDelay->SetEnabled(false);
  fDragForbidden = false;
}

void TPresentationsView::tDragDelayTimer() {
  fDragDelay->SetEnabled(false);
  if (fDragForbidden || !fDelayControl || !Near(fPointerAt, fDelayAt)) return;
  fDelayControl->BeginDrag();
  fPostDrag->SetEnabled(false);
  fPostDrag->SetEnabled(true);
}

void TPresentationsView::StartDelay(TControl* control, QPoint at) {
  fDelayAt = at;
  fDelayControl = control;
  fDisableClick = false;
  fDragDelay->SetEnabled(false);
  if (fDragDelay->Interval() == 0)
    tDragDelayTimer();
  else
    fDragDelay->SetEnabled(true);
}

// A long press without moving: the drag gives way to the context menu of the pressed control or its nearest
// ancestor with one.
void TPresentationsView::tPostDragTimer() {
  fPostDrag->SetEnabled(false);
  TControl* control = fDelayControl;
  if (!control || !control->Dragging() || !Near(fPointerAt, fDelayAt)) return;
  TControl* owner = control;
  while (owner && !owner->PopupMenu())
    owner = owner->Parent();
  if (!owner) return;
  fDisableClick = true;
  control->EndDrag(false);
  // The menu took the press: the release that follows is no click either.
  fDisableClick = true;
  owner->Perform(WM_CONTEXTMENU, 0, PointToLParam(fDelayAt.x(), fDelayAt.y()));
}

bool TPresentationsView::ToggleGesture(TShiftState Shift) {
  return (Shift & ssAlt) && (Shift & ssCtrl) && fProgram.Options().GetBooleanValue(QStringLiteral("ToggleIsUpdate"));
}

void TPresentationsView::iDropMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  ClaimStrokes(control);
  if (Button != TMouseButton::mbLeft) return;
  const QPoint at = control->ClientToScreen(QPoint(X, Y));
  fPointerAt = at;
  if (ToggleGesture(Shift)) {
    if (TXMLElement* item = NearestElement(control))
      TUpdateMarkers(fProgram.Content()).ToggleItemMark(item, Shift & ssShift);
    fProgram.PostUnique(WM_RefreshUpdateCount, 0, 0);
    fLibrary.Lists().FavoritesChanged(TRefreshItems(~0u));
    fHost.RefreshAll(RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                         RefreshItemBit(riSequences),
                     true, fLibrary.Search().Active());
    return;
  }
  if (!fDragForbidden) StartDelay(control, at);
}

void TPresentationsView::DelayMouseMove(TObject* Sender, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  fPointerAt = control->ClientToScreen(QPoint(X, Y));
  if (fDragDelay->Enabled() && !Near(fPointerAt, fDelayAt)) StopDelay();
}

void TPresentationsView::pDragPanelInfoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                                 int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control || Button != TMouseButton::mbLeft || fEditor->Visible()) return;
  const QPoint at = control->ClientToScreen(QPoint(X, Y));
  fPointerAt = at;
  if (ToggleGesture(Shift)) {
    TUpdateMarkers(fProgram.Content()).ToggleGroupUpdate(NearestElement(control));
    fLibrary.Lists().IgnoreNextActivate();
    return;
  }
  fLibrary.Lists().ClickToActivatePanelX(control, nullptr, true, true);
  TDragPanel* panel = PanelOf(control);
  if (panel && panel->Parent() == fSequences && !fDragForbidden) StartDelay(control, at);
}

void TPresentationsView::StartDrag(TObject* Sender, TDragControlObjectEx*& DragObject, bool tile) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  auto* object = new TVelmoraDragObject(control, *this, fProgram.Content());
  object->SourceXML = NearestElement(control);
  object->DragType = tile ? dtEditSequence : dtOrderSequences;
  object->CursorPos = control->ScreenToClient(fDelayAt);
  DragObject = object;
  MakeDragCursors(tile ? TilePicture(control) : PanelPicture(control), tile ? kTileFrame : kPanelFrame,
                  object->CursorPos + QPoint(3, 3), ScreenScaleUnderCursor());
}

// A drag of a tile or a panel ended: a release near the press that the context menu did not take is a click.
void TPresentationsView::EndDrag(TObject* Sender, TObject* Target, int X, int Y, const TNotifyEvent& click) {
  const QPoint at =
      dynamic_cast<TControl*>(Target) ? static_cast<TControl*>(Target)->ClientToScreen(QPoint(X, Y)) : QPoint(X, Y);
  fPostDrag->SetEnabled(false);
  fAutoScroll->SetEnabled(false);
  const bool clicked = !fDisableClick && Near(at, fDelayAt);
  fDisableClick = false;
  fDelayControl = nullptr;
  ResetDragMarkers();
  FreeDragCursors();
  if (clicked && click) click(Sender);
}

void TPresentationsView::PanelDragEnded(TObject* Sender) {
  if (!fLibrary.Lists().SequencesScrollKept()) fLibrary.Lists().ClickToActivatePanelX(Sender, nullptr, false, false);
}

void TPresentationsView::iDropClick(TObject* Sender) {
  if (std::exchange(fDisableClick, false)) return;
  TXMLElement* item = NearestElement(dynamic_cast<TControl*>(Sender));
  if (!item) return;
  fSearchBox->RememberLastSearch();
  TCurrentItem& current = fProgram.Content().Current();
  current.Select(current.List(), item);
  fLibrary.Lists().ClickToActivatePanelX(Sender, item, true, false);
  fHost.ShowItem(item, {.rewind = true, .switchTo = true, .fade = true});
  // While the tile's auto-play settings are open the user is editing the list: the page stays.
  if (!AutoPlaySettingsVisible(Sender) && fProgram.CurrentPage() != riMovies) fProgram.ShowMainScreen();
}

// A tile's picture the lists no longer need: a thumbnail still queued for it is withdrawn, and the tile loads its
// picture again when it is used next.
void TPresentationsView::iDropEndDock(TObject* Sender) {
  auto* image = dynamic_cast<TImage*>(Sender);
  if (!image) return;
  if (TImageCache* cache = fProgram.PictureCache()) cache->ReleasePicture(image->Picture());
  image->SetTag(0);
}

void TPresentationsView::AutoScroll(TControl* Sender, int X, int Y) {
  const QPoint p = fSequences->ScreenToClient(Sender->ClientToScreen(QPoint(X, Y)));
  int content = 0;
  for (int i = 0; i < fSequences->ControlCount(); ++i)
    if (TControl* c = fSequences->Controls(i); c->Visible()) content = std::max(content, c->Top() + c->Height());
  const int position = fSequences->VertScrollPosition();
  const int direction = TAutoScrollRule::Direction(p.y(), fSequences->ClientHeight(), position > 0,
                                                   position < content - fSequences->ClientHeight());
  if (direction == 0) {
    fAutoScroll->SetEnabled(false);
    return;
  }
  if (fAutoScroll->Enabled() && fAutoScroll->Tag() == direction) return;
  fAutoScroll->SetTag(direction);
  fAutoScroll->SetInterval(TAutoScrollRule::FirstInterval);
  fAutoScroll->SetEnabled(true);
}

void TPresentationsView::tAutoScrollTimer() {
  fSequences->Perform(WM_VSCROLL, fAutoScroll->Tag() < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  fLibrary.Lists().KeepSequencesScroll(fSequences->VertScrollPosition());
  fAutoScroll->SetInterval(TAutoScrollRule::Next(fAutoScroll->Interval()));
}

TDropDetails TPresentationsView::DetailsFor(TObject* Sender, TVelmoraDragType type, int X, int Y) {
  return GetDropDetails(dynamic_cast<TControl*>(Sender), X, Y, type, fLibrary.Lists().ThumbnailSize(),
                        fProgram.Content().effectiveSequencesXML(), fGroupViewer);
}

void TPresentationsView::sbSequencesDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  auto* control = dynamic_cast<TControl*>(Sender);
  Accept = object && control;
  if (!Accept) return;
  AutoScroll(control, X, Y);
  const TDropDetails d = DetailsFor(Sender, object->DragType, X, Y);
  const TContentStore& c = fProgram.Content();
  const bool possible = d.target && CheckDropCompatibility(object->SourceXML, d.target, c.effectivetagSequence(),
                                                           c.effectivetagSequences());
  object->CursorImage = possible ? dcMayDrop : dcMayNotDrop;
  ResetDragMarkers();
  if (fProgram.DebugLevel() > 0) {
    // The list's scroll position, range and height; then the pointer's Y snapped for the thumbnail size, the
    // cursor shown and the element names of the target and of the reference.
    fProgram.Debug(QStringLiteral("%1-%2 : %3")
                       .arg(fSequences->VertScrollPosition())
                       .arg(fSequences->ClientHeight())
                       .arg(fSequences->Height()));
    auto name = [](const TXMLElement* e) { return e ? e->Name().toUtf8() : QByteArray(); };
    const int thumbnailSize = fLibrary.Lists().ThumbnailSize();
    fProgram.Debug(QString::asprintf("%d -> %d [%d]: %d: %s:%s", Y, SnapDropY(Y, thumbnailSize), thumbnailSize,
                                     object->CursorImage, name(d.target).constData(), name(d.reference).constData()));
  }
  if (!possible) return;
  auto* reference = dynamic_cast<TWinControl*>(d.referenceControl);
  if (object->DragType == dtEditSequence) {
    if (reference && d.target != c.effectiveSequencesXML()) SetDropMarkerA(reference, true);
  } else if (auto* panel = dynamic_cast<TDragPanel*>(reference); panel && panel->InfoArea())
    SetDropMarkerB(panel->InfoArea(), true);
}

void TPresentationsView::sbSequencesDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  ResetDragMarkers();
  fAutoScroll->SetEnabled(false);
  if (!object || !object->SourceXML) return;
  const TDropDetails d = DetailsFor(Sender, object->DragType, X, Y);
  // A reorder counts only where its marker showed.
  if (!d.target || (object->DragType == dtOrderSequences && object->CursorImage != dcMayDrop)) return;
  const TDropOutcome outcome =
      TPresentationDrop(fProgram.Content()).Drop(object->SourceXML, object->DragType, d.target, d.reference);
  if (!outcome.done) return;
  fProgram.Content().UserDataChanged();
  if (!outcome.usage.isEmpty()) fProgram.CountUse(outcome.usage, nullptr);
  if (object->DragType != dtOrderSequences) fLibrary.Lists().RebuildAtNextRefresh(riSequences);
  fProgram.PostUnique(WM_RefreshSequences, reinterpret_cast<WPARAM>(PanelOf(dynamic_cast<TControl*>(Sender))),
                      reinterpret_cast<LPARAM>(outcome.item));
  if (outcome.albumPicture && fProgram.Options().GetBooleanValue(QStringLiteral("SharedMVS")) &&
      fProgram.Options().GetBooleanValue(QStringLiteral("SharedPresentation")))
    fProgram.ShowMessageBox(
        {.kind = TMessageBoxRequest::Hideable,
         .body = fProgram.Xlate(QStringLiteral(
             "You are sharing Presentations with other computers.\r\nIf you add a local picture to a shared "
             "Presentation, the picture may not be available to other computers using your shared Presentations.\r\n"
             "You should either remove this picture from the Presentation or make sure that the picture is available "
             "on other computers using the same file-path it uses on this computer.")),
         .title = fProgram.Xlate(QStringLiteral("Warning")),
         .option = QStringLiteral("WarnLocalPictureWhenSharing")});
}

void TPresentationsView::sbMoviesDragOver(TObject* Source, bool& Accept) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  Accept = object != nullptr;
  if (!object) return;
  ResetDragMarkers();
  fAutoScroll->SetEnabled(false);
  const bool removes =
      object->DragType == dtEditSequence && TPresentationDrop(fProgram.Content()).InUserPresentation(object->SourceXML);
  object->CursorImage = removes ? dcRemove : dcMayNotDrop;
}

void TPresentationsView::sbMoviesDragDrop(TObject* Source) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  ResetDragMarkers();
  if (!object || object->DragType != dtEditSequence) return;
  TContentStore& c = fProgram.Content();
  TXMLElement* current = c.Current().Item();
  TXMLElement* const shown = c.Current().Shown();
  TXMLElement* shownNext = shown;
  const TDropOutcome outcome = TPresentationDrop(c).Remove(object->SourceXML, shownNext);
  c.Current().ShowNext(shownNext);
  if (!outcome.done) return;
  c.UserDataChanged();
  fProgram.CountUse(outcome.usage, nullptr);
  // The tiles still hold the freed item until the list is rebuilt: the viewer follows after that.
  fLibrary.Lists().RebuildAtNextRefresh(riSequences);
  fProgram.PostUnique(WM_RefreshSequences, 0, 0);
  if (c.Current().Item() != current || shownNext != shown) fProgram.PostUnique(WM_RefreshMovie, 1, 0);
}

void TPresentationsView::SetDropMarkerA(TWinControl* panel, bool on) {
  ShowMarker(panel, kMarkerA, on);
}

void TPresentationsView::SetDropMarkerB(TWinControl* panel, bool on) {
  ShowMarker(panel, kMarkerB, on);
}

void TPresentationsView::ResetDragMarkers() {
  for (TDragPanel* panel : GroupPanels(fSequences)) {
    if (TPanel* info = panel->InfoArea()) {
      SetDropMarkerA(info, false);
      SetDropMarkerB(info, false);
    }
    for (TWinControl* tile : PanelTiles(panel))
      SetDropMarkerA(tile, false);
  }
}
