// Drag and drop in the library lists: a press on a tile or on a presentation's information area becomes a drag
// after the drag delay, a long press without moving opens the context menu instead, a release near the press is a
// click. Dragged over "My Presentations" the drop markers show where it lands and the list scrolls near its
// edges; dropped there the presentations change (library/PresentationDrop); a tile of a user presentation dropped
// on a library list leaves its presentation. Alt+Ctrl clicks switch the update marks. A tile the lists no longer
// need lets its picture go.
#include "foundation/imagecache/ImageCache.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "library/DragCursors.h"
#include "library/DropDetails.h"
#include "library/LibraryLists.h"
#include "library/PresentationDrop.h"
#include "library/UpdateMarkers.h"
#include "library/search/SearchView.h"
#include "uikit/controls/ControlLookup.h"
#include "online/UsageStats.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

const QString kMarkerA = QStringLiteral("DropMarker"), kMarkerB = QStringLiteral("DropMarkerSeqOrder");
constexpr int kTileFrame = 4, kPanelFrame = 3;

// What a drag in the lists carries: the element dragged (nothing once it goes while the drag lasts), the kind of
// drag, where the press was in the dragged control and the cursor to show while a target takes it.
class TVelmoraDragObject : public TDragControlObjectEx {
public:
  TVelmoraDragObject(TControl* control, TfVelmora& window)
      : TDragControlObjectEx(control), SourceXML(window.Content().Removals()), fWindow(window) {}
  QPoint CursorPos;
  int CursorImage = dcMayDrop;
  TXMLElementHandle SourceXML;
  TVelmoraDragType DragType = dtEditSequence;

  TCursor GetDragCursor(bool Accepted, int X, int Y) override {
    fWindow.DragDrop().pointerAt = QPoint(X, Y);
    if (Accepted) return CursorImage;
    fWindow.ResetDragMarkers();
    return dcRemove;
  }

private:
  TfVelmora& fWindow;
};

TXMLElement* NearestElement(TControl* c) {
  for (; c; c = c->Parent())
    if (TXMLElement* e = ElementOf(c)) return e;
  return nullptr;
}

TScrollBox* Sequences(TfVelmora& w) {
  return w.Named<TScrollBox>(QStringLiteral("sbSequences"));
}

// The press point and the pointer are near enough: within the distance the options allow, both ways.
bool Near(TfVelmora& w, QPoint a, QPoint b) {
  return PointsWithinDistance(a, b, w.DragDelayDistance + 1);
}

void StopDelay(TfVelmora& w) {
  w.tDragDelay->SetEnabled(false);
  w.DragDrop().DragForbidden = false;
}

void tDragDelayTimer(TfVelmora& w) {
  TDragDropState& s = w.DragDrop();
  w.tDragDelay->SetEnabled(false);
  if (s.DragForbidden || !s.tDragDelayControl || !Near(w, s.pointerAt, s.tDragDelayAt)) return;
  s.tDragDelayControl->BeginDrag();
  w.tPostDrag->SetEnabled(false);
  w.tPostDrag->SetEnabled(true);
}

void StartDelay(TfVelmora& w, TControl* control, QPoint at) {
  TDragDropState& s = w.DragDrop();
  s.tDragDelayAt = at;
  s.tDragDelayControl = control;
  s.disableClick = false;
  w.tDragDelay->SetEnabled(false);
  if (w.tDragDelay->Interval() == 0)
    tDragDelayTimer(w);
  else
    w.tDragDelay->SetEnabled(true);
}

// A long press without moving: the drag gives way to the context menu of the pressed control or its nearest
// ancestor with one.
void tPostDragTimer(TfVelmora& w) {
  TDragDropState& s = w.DragDrop();
  w.tPostDrag->SetEnabled(false);
  TControl* control = s.tDragDelayControl;
  if (!control || !control->Dragging() || !Near(w, s.pointerAt, s.tDragDelayAt)) return;
  TControl* owner = control;
  while (owner && !owner->PopupMenu())
    owner = owner->Parent();
  if (!owner) return;
  s.disableClick = true;
  control->EndDrag(false);
  // The menu took the press: the release that follows is no click either.
  s.disableClick = true;
  owner->Perform(WM_CONTEXTMENU, 0, PointToLParam(s.tDragDelayAt.x(), s.tDragDelayAt.y()));
}

bool ToggleGesture(TfVelmora& w, TShiftState Shift) {
  return (Shift & ssAlt) && (Shift & ssCtrl) && w.odMain->GetBooleanValue(QStringLiteral("ToggleIsUpdate"));
}

// A stroke that begins over a tile is the tile's: dragging it sideways is never the window's gesture that turns
// the shown item. The lists clone and pool their tiles, so a tile is watched from its first press on (before the
// press reaches the window) and keeps its watcher.
void ClaimStrokes(TControl* tile) {
  for (int i = 0; i < tile->ComponentCount(); ++i)
    if (dynamic_cast<TGestureManager*>(tile->Components(i))) return;
  (new TGestureManager(tile))->SetControl(tile);
}

void iDropMouseDown(TfVelmora& w, TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  ClaimStrokes(control);
  if (Button != TMouseButton::mbLeft) return;
  const QPoint at = control->ClientToScreen(QPoint(X, Y));
  w.DragDrop().pointerAt = at;
  if (ToggleGesture(w, Shift)) {
    if (TXMLElement* item = NearestElement(control)) TUpdateMarkers(w.Content()).ToggleItemMark(item, Shift & ssShift);
    w.PostUnique(WM_RefreshUpdateCount);
    w.Lists().favoritesChanged = TRefreshItems(~0u);
    w.RefreshAll(RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                     RefreshItemBit(riSequences),
                 true, w.Search().Active());
    return;
  }
  if (!w.DragDrop().DragForbidden) StartDelay(w, control, at);
}

void DelayMouseMove(TfVelmora& w, TObject* Sender, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  TDragDropState& s = w.DragDrop();
  s.pointerAt = control->ClientToScreen(QPoint(X, Y));
  if (w.tDragDelay->Enabled() && !Near(w, s.pointerAt, s.tDragDelayAt)) StopDelay(w);
}

TDragPanel* PanelOf(TControl* c) {
  for (; c; c = c->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(c)) return panel;
  return nullptr;
}

void pDragPanelInfoMouseDown(TfVelmora& w, TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control || Button != TMouseButton::mbLeft || w.Named<TControl>(QStringLiteral("mInPlace"))->Visible()) return;
  const QPoint at = control->ClientToScreen(QPoint(X, Y));
  w.DragDrop().pointerAt = at;
  if (ToggleGesture(w, Shift)) {
    TUpdateMarkers(w.Content()).ToggleGroupUpdate(NearestElement(control));
    w.Lists().ignoreNextActivate = true;
    return;
  }
  w.Lists().ClickToActivatePanelX(control, nullptr, true, true);
  TDragPanel* panel = PanelOf(control);
  if (panel && panel->Parent() == Sequences(w) && !w.DragDrop().DragForbidden) StartDelay(w, control, at);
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

void StartDrag(TfVelmora& w, TObject* Sender, TDragControlObjectEx*& DragObject, TVelmoraDragType type) {
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  auto* object = new TVelmoraDragObject(control, w);
  object->SourceXML = NearestElement(control);
  object->DragType = type;
  object->CursorPos = control->ScreenToClient(w.DragDrop().tDragDelayAt);
  DragObject = object;
  const bool tile = type == dtEditSequence;
  MakeDragCursors(tile ? TilePicture(control) : PanelPicture(control), tile ? kTileFrame : kPanelFrame,
                  object->CursorPos + QPoint(3, 3), w.getScreenScaleFactor());
}

// A drag of a tile or a panel ended: a release near the press that the context menu did not take is a click.
void EndDrag(TfVelmora& w, TObject* Sender, TObject* Target, int X, int Y, const TNotifyEvent& click) {
  TDragDropState& s = w.DragDrop();
  const QPoint at =
      dynamic_cast<TControl*>(Target) ? static_cast<TControl*>(Target)->ClientToScreen(QPoint(X, Y)) : QPoint(X, Y);
  w.tPostDrag->SetEnabled(false);
  w.tAutoScroll->SetEnabled(false);
  const bool clicked = !s.disableClick && Near(w, at, s.tDragDelayAt);
  s.disableClick = false;
  s.tDragDelayControl = nullptr;
  w.ResetDragMarkers();
  FreeDragCursors();
  if (clicked && click) click(Sender);
}

void iDropClick(TfVelmora& w, TObject* Sender) {
  if (std::exchange(w.DragDrop().disableClick, false)) return;
  TXMLElement* item = NearestElement(dynamic_cast<TControl*>(Sender));
  if (!item) return;
  w.Named<TSarnSearch>(QStringLiteral("ssSearch"))->RememberLastSearch();
  w.Content().currentMovieXML = item;
  w.Lists().ClickToActivatePanelX(Sender, item, true, false);
  w.SetMovie(item, true, true, true);
  // While the tile's auto-play settings are open the user is editing the list: the page stays.
  if (!w.hooks.AutoPlaySettingsVisible || !w.hooks.AutoPlaySettingsVisible(Sender))
    w.Named<TAction>(QStringLiteral("aViewNone"))->Execute();
}

// A tile's picture the lists no longer need: a thumbnail still queued for it is withdrawn, and the tile loads its
// picture again when it is used next.
void iDropEndDock(TfVelmora& w, TObject* Sender) {
  auto* image = dynamic_cast<TImage*>(Sender);
  if (!image) return;
  if (w.anImageCache) w.anImageCache->ReleasePicture(image->Picture());
  image->SetTag(0);
}

void AutoScroll(TfVelmora& w, TControl* Sender, int X, int Y) {
  TScrollBox* box = Sequences(w);
  const QPoint p = box->ScreenToClient(Sender->ClientToScreen(QPoint(X, Y)));
  int content = 0;
  for (int i = 0; i < box->ControlCount(); ++i)
    if (TControl* c = box->Controls(i); c->Visible()) content = std::max(content, c->Top() + c->Height());
  const int position = box->VertScrollPosition();
  const int direction =
      TAutoScrollRule::Direction(p.y(), box->ClientHeight(), position > 0, position < content - box->ClientHeight());
  if (direction == 0) {
    w.tAutoScroll->SetEnabled(false);
    return;
  }
  if (w.tAutoScroll->Enabled() && w.tAutoScroll->Tag() == direction) return;
  w.tAutoScroll->SetTag(direction);
  w.tAutoScroll->SetInterval(TAutoScrollRule::FirstInterval);
  w.tAutoScroll->SetEnabled(true);
}

void tAutoScrollTimer(TfVelmora& w) {
  TScrollBox* box = Sequences(w);
  box->Perform(WM_VSCROLL, w.tAutoScroll->Tag() < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  w.Lists().nextSequencesVertScrollPosition = box->VertScrollPosition();
  w.tAutoScroll->SetInterval(TAutoScrollRule::Next(w.tAutoScroll->Interval()));
}

TDropDetails DetailsFor(TfVelmora& w, TObject* Sender, const TVelmoraDragObject& object, int X, int Y) {
  return GetDropDetails(dynamic_cast<TControl*>(Sender), X, Y, object.DragType, w.Lists().lastThumbnailSize,
                        w.Content().effectiveSequencesXML(), w.Named<TControl>(QStringLiteral("spGroupViewer")));
}

void sbSequencesDragOver(TfVelmora& w, TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  auto* control = dynamic_cast<TControl*>(Sender);
  Accept = object && control;
  if (!Accept) return;
  AutoScroll(w, control, X, Y);
  const TDropDetails d = DetailsFor(w, Sender, *object, X, Y);
  const TContentStore& c = w.Content();
  const bool possible = d.target && CheckDropCompatibility(object->SourceXML, d.target, c.effectivetagSequence(),
                                                           c.effectivetagSequences());
  object->CursorImage = possible ? dcMayDrop : dcMayNotDrop;
  w.ResetDragMarkers();
  if (w.debugMode > 0) {
    // The list's scroll position, range and height; then the pointer's Y snapped for the thumbnail size, the
    // cursor shown and the element names of the target and of the reference.
    TScrollBox* box = Sequences(w);
    w.Debug(QStringLiteral("%1-%2 : %3").arg(box->VertScrollPosition()).arg(box->ClientHeight()).arg(box->Height()));
    auto name = [](const TXMLElement* e) { return e ? e->Name().toUtf8() : QByteArray(); };
    w.Debug(QString::asprintf("%d -> %d [%d]: %d: %s:%s", Y, SnapDropY(Y, w.Lists().lastThumbnailSize),
                              w.Lists().lastThumbnailSize, object->CursorImage, name(d.target).constData(),
                              name(d.reference).constData()));
  }
  if (!possible) return;
  auto* reference = dynamic_cast<TWinControl*>(d.referenceControl);
  if (object->DragType == dtEditSequence) {
    if (reference && d.target != c.effectiveSequencesXML()) w.SetDropMarkerA(reference, true);
  } else if (auto* panel = dynamic_cast<TDragPanel*>(reference); panel && panel->InfoArea())
    w.SetDropMarkerB(panel->InfoArea(), true);
}

void sbSequencesDragDrop(TfVelmora& w, TObject* Sender, TObject* Source, int X, int Y) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  w.ResetDragMarkers();
  w.tAutoScroll->SetEnabled(false);
  if (!object || !object->SourceXML) return;
  const TDropDetails d = DetailsFor(w, Sender, *object, X, Y);
  // A reorder counts only where its marker showed.
  if (!d.target || (object->DragType == dtOrderSequences && object->CursorImage != dcMayDrop)) return;
  const TDropOutcome outcome =
      TPresentationDrop(w.Content()).Drop(object->SourceXML, object->DragType, d.target, d.reference);
  if (!outcome.done) return;
  if (!outcome.usage.isEmpty()) UsageStats().TrackString(outcome.usage, false);
  if (object->DragType != dtOrderSequences) w.Lists().forceRefreshSequences = true;
  w.PostUnique(WM_RefreshSequences, reinterpret_cast<WPARAM>(PanelOf(dynamic_cast<TControl*>(Sender))),
               reinterpret_cast<LPARAM>(outcome.item));
  if (outcome.albumPicture && w.odMain->GetBooleanValue(QStringLiteral("SharedMVS")) &&
      w.odMain->GetBooleanValue(QStringLiteral("SharedPresentation")))
    w.HideableWarning(
        QStringLiteral("WarnLocalPictureWhenSharing"), w.Xlate(QStringLiteral("Warning")),
        w.Xlate(QStringLiteral(
            "You are sharing Presentations with other computers.\r\nIf you add a local picture to a shared "
            "Presentation, the picture may not be available to other computers using your shared Presentations.\r\n"
            "You should either remove this picture from the Presentation or make sure that the picture is available "
            "on other computers using the same file-path it uses on this computer.")),
        false, true, false);
}

void sbMoviesDragOver(TfVelmora& w, TObject* Source, bool& Accept) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  Accept = object != nullptr;
  if (!object) return;
  w.ResetDragMarkers();
  w.tAutoScroll->SetEnabled(false);
  const bool removes =
      object->DragType == dtEditSequence && TPresentationDrop(w.Content()).InUserPresentation(object->SourceXML);
  object->CursorImage = removes ? dcRemove : dcMayNotDrop;
}

void sbMoviesDragDrop(TfVelmora& w, TObject* Source) {
  auto* object = dynamic_cast<TVelmoraDragObject*>(Source);
  w.ResetDragMarkers();
  if (!object || object->DragType != dtEditSequence) return;
  TContentStore& c = w.Content();
  TXMLElement* current = c.currentMovieXML;
  TXMLElement* shown = w.lastDisplayedMovieXML;
  const TDropOutcome outcome = TPresentationDrop(c).Remove(object->SourceXML, w.lastDisplayedMovieXML);
  if (!outcome.done) return;
  UsageStats().TrackString(outcome.usage, false);
  // The tiles still hold the freed item until the list is rebuilt: the viewer follows after that.
  w.Lists().forceRefreshSequences = true;
  w.PostUnique(WM_RefreshSequences);
  if (c.currentMovieXML != current || w.lastDisplayedMovieXML != shown) w.PostUnique(WM_RefreshMovie, 1);
}

// Parts of a tile or of an information area pass a drag on to their group's panel.
void generalDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
  Accept = false;
  auto* control = dynamic_cast<TControl*>(Sender);
  for (TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(p); panel && panel->OnDragOver) {
      const QPoint at = panel->ScreenToClient(control->ClientToScreen(QPoint(X, Y)));
      Accept = true;
      panel->OnDragOver(panel, Source, at.x(), at.y(), Accept);
      return;
    }
}

void generalDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  auto* control = dynamic_cast<TControl*>(Sender);
  for (TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
    if (auto* panel = dynamic_cast<TDragPanel*>(p); panel && panel->OnDragDrop) {
      const QPoint at = panel->ScreenToClient(control->ClientToScreen(QPoint(X, Y)));
      panel->OnDragDrop(panel, Source, at.x(), at.y());
      return;
    }
}

void ForwardDrags(TControl* c) {
  c->OnDragOver = generalDragOver;
  c->OnDragDrop = generalDragDrop;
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

void TfVelmora::SetDropMarkerA(TWinControl* panel, bool on) {
  ShowMarker(panel, kMarkerA, on);
}

void TfVelmora::SetDropMarkerB(TWinControl* panel, bool on) {
  ShowMarker(panel, kMarkerB, on);
}

void TfVelmora::ResetDragMarkers() {
  for (TDragPanel* panel : GroupPanels(Sequences(*this))) {
    if (TPanel* info = panel->InfoArea()) {
      SetDropMarkerA(info, false);
      SetDropMarkerB(info, false);
    }
    for (TWinControl* tile : PanelTiles(panel))
      SetDropMarkerA(tile, false);
  }
}

void WireDragDrop(TfVelmora& Form) {
  TfVelmora& w = Form;
  const TNotifyEvent click = [&w](TObject* Sender) { iDropClick(w, Sender); };
  const TMouseEvent up = [&w](TObject*, TMouseButton, TShiftState, int, int) { StopDelay(w); };
  const TMouseMoveEvent move = [&w](TObject* Sender, TShiftState, int X, int Y) { DelayMouseMove(w, Sender, X, Y); };
  const TNotifyEvent leave = [&w](TObject*) { StopDelay(w); };
  // The tile template (the picture tiles are cloned from it later): a press on any of its parts comes to the
  // tile, which drags; every part passes a drag over it on.
  auto* tileTemplate = Form.Named<TWinControl>(QStringLiteral("spDragTemplate"));
  ForwardDrags(tileTemplate);
  for (int i = 0; i < tileTemplate->ControlCount(); ++i)
    ForwardDrags(tileTemplate->Controls(i));
  tileTemplate->OnMouseDown = [&w](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    iDropMouseDown(w, Sender, Button, Shift, X, Y);
  };
  tileTemplate->OnMouseMove = move;
  tileTemplate->OnMouseUp = up;
  tileTemplate->OnMouseLeave = leave;
  tileTemplate->OnClick = click;
  tileTemplate->OnStartDrag = [&w](TObject* Sender, TDragControlObjectEx*& DragObject) {
    StartDrag(w, Sender, DragObject, dtEditSequence);
  };
  tileTemplate->OnEndDrag = [&w, click](TObject* Sender, TObject* Target, int X, int Y) {
    EndDrag(w, Sender, Target, X, Y, click);
  };
  tileTemplate->SetPopupMenu(Form.Named<TPopupMenu>(QStringLiteral("pmContext")));
  GetSubControlByName(tileTemplate, QStringLiteral("iDrop"))->OnEndDock = [&w](TObject* Sender, TObject*, int, int) {
    iDropEndDock(w, Sender);
  };
  // The information area: a press on it or on its caption drags its presentation.
  auto* info = Form.Named<TWinControl>(QStringLiteral("pDragPanelInfo"));
  ForwardDrags(info);
  for (int i = 0; i < info->ControlCount(); ++i)
    ForwardDrags(info->Controls(i));
  info->OnMouseDown = [&w](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    pDragPanelInfoMouseDown(w, Sender, Button, Shift, X, Y);
  };
  info->OnMouseMove = move;
  info->OnMouseUp = up;
  info->OnMouseLeave = leave;
  info->OnStartDrag = [&w](TObject* Sender, TDragControlObjectEx*& DragObject) {
    StartDrag(w, Sender, DragObject, dtOrderSequences);
  };
  info->OnEndDrag = [&w](TObject* Sender, TObject* Target, int X, int Y) {
    EndDrag(w, Sender, Target, X, Y, nullptr);
    if (w.Lists().nextSequencesVertScrollPosition < 0) w.Lists().ClickToActivatePanelX(Sender, nullptr, false, false);
  };
  // The lists: "My Presentations" takes drops, the library lists take tiles back.
  TScrollBox* sequences = Sequences(w);
  sequences->OnDragOver = [&w](TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
    sbSequencesDragOver(w, Sender, Source, X, Y, Accept);
  };
  sequences->OnDragDrop = [&w](TObject* Sender, TObject* Source, int X, int Y) {
    sbSequencesDragDrop(w, Sender, Source, X, Y);
  };
  for (const char* name : {"sbMovies", "sbPictures", "sbPresentations"}) {
    auto* box = Form.Named<TControl>(QString::fromLatin1(name));
    box->OnDragOver = [&w](TObject*, TObject* Source, int, int, bool& Accept) { sbMoviesDragOver(w, Source, Accept); };
    box->OnDragDrop = [&w](TObject*, TObject* Source, int, int) { sbMoviesDragDrop(w, Source); };
  }
  Form.tDragDelay->OnTimer = [&w](TObject*) { tDragDelayTimer(w); };
  Form.tPostDrag->OnTimer = [&w](TObject*) { tPostDragTimer(w); };
  Form.tAutoScroll->OnTimer = [&w](TObject*) { tAutoScrollTimer(w); };
}
