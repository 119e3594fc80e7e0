// The viewer's pointer: zooming into the picture by dragging over it, and the strokes that step through the
// current list.
#include "foundation/log/Log.h"
#include "playback/GestureFilter.h"
#include "playback/MoviePlayer.h"
#include "playback/ZoomGeometry.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "playback/ViewerHost.h"
#include "playback/ViewerView.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"

namespace {

// The picture's pixel size is paired with the control's size, so Inside, Clamp and Crop can map
// between control points and picture pixels.
TZoomGeometry PictureGeometry(TSarnImage* image) {
  return TZoomGeometry(QSize(image->Picture()->Width(), image->Picture()->Height()),
                       QSize(image->Width(), image->Height()));
}

// A control's bounds in the window's client coordinates; empty for a control without a parent.
QRect InWindow(TForm& Form, TControl* control) {
  // A control with no parent is not in the window, so it yields an empty rectangle, which counts
  // as nowhere for the gesture judge.
  if (!control->Parent()) return {};
  return QRect(Form.ScreenToClient(control->ClientToScreen(QPoint(0, 0))), control->BoundsRect().size());
}

} // namespace

// A running cross-fade is finished first. The press is recorded even outside the picture, but the
// outline starts only inside it.
void TViewerView::PictureMouseDown(int X, int Y) {
  fPicture->FadeComplete();
  fZoomDown = true;
  fZoomPress = QPoint(X, Y);
  if (PictureGeometry(fPicture).Inside(fZoomPress)) DrawOutline(X, Y);
}

void TViewerView::PictureMouseMove(int X, int Y) {
  // The outline follows the pointer only while a drag that began inside the picture is held.
  if (fZoomDown && PictureGeometry(fPicture).Inside(fZoomPress)) DrawOutline(X, Y);
}

void TViewerView::DrawOutline(int X, int Y) {
  TSarnImage* image = fPicture;
  const TZoomGeometry g = PictureGeometry(image);
  // Both corners are clamped onto the picture, and normalized so a drag in any direction gives a
  // positive size. The result is then offset by the image's position in its parent.
  const QRect r =
      QRect(g.Clamp(fZoomPress), g.Clamp(QPoint(X, Y))).normalized().translated(image->Left(), image->Top());
  // The outline is created once, owned by the window, and reused and hidden between drags.
  if (!fZoomOutline) {
    fZoomOutline = new TShape(&Form);
    fZoomOutline->Pen()->SetColor(clBlue);
    fZoomOutline->Pen()->SetWidth(2);
    fZoomOutline->Pen()->SetStyle(psDot);
    fZoomOutline->Brush()->SetStyle(bsClear);
    fZoomOutline->SetParent(spMovies);
  }
  fZoomOutline->SetBoundsRect(r);
  fZoomOutline->Show();
  fZoomOutline->BringToFront();
}

void TViewerView::PictureMouseUp(int X, int Y) {
  TraceScope(true, QStringLiteral("iMainMouseUp"));
  if (fZoomDown) {
    fZoomDown = false;
    if (fZoomOutline) fZoomOutline->Hide();
    TSarnImage* image = fPicture;
    // A click without movement shows the shown item again with rewind and no fade, which reloads
    // the whole picture.
    if (QPoint(X, Y) == fZoomPress) {
      SetMovie(fProgram.Content().Current().Shown(), true, true, false);
    } else if (image->Picture()->Graphic()) {
      // The dragged rectangle becomes picture pixels, and that part of the graphic replaces the
      // shown picture. With no graphic nothing is cropped.
      const QRect crop = PictureGeometry(image).Crop(fZoomPress, QPoint(X, Y));
      const QImage part = image->Picture()->Graphic()->ToImage().copy(crop);
      TPicture cropped;
      cropped.Bitmap()->SetImage(part);
      image->SetPicture(&cropped);
    }
    image->Repaint();
  }
  TraceScope(false, QStringLiteral("iMainMouseUp"));
}

void TViewerView::MovieGesture(TStandardGesture gesture) {
  TGestureScene scene;
  // When the tracker has never moved, the scene keeps its default time since the last move.
  if (fLastTrack)
    scene.msSinceTrackerMoved =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *fLastTrack).count();
  scene.trackerDragging = TrackerDragging() || stSequenceTracker->isTracking();
  scene.cursor = Form.ScreenToClient(Screen()->CursorPos());
  scene.trackerStrip = InWindow(Form, spTracker);
  // The margin is a twentieth of the area's height; for example, 400 gives 20.
  scene.margin = pArea->Height() / 20;
  for (TControl* control : {spSequenceControl, pSizeBorderB, iCircleControl})
    scene.controls.push_back(InWindow(Form, control));
  scene.controlPanel = InWindow(Form, spControl);
  // The circle control's top is measured from the control panel's top, not from the window.
  scene.circleTop = InWindow(Form, iCircleControl).top() - scene.controlPanel.top();
  scene.zoomDrag = fZoomDown;
  scene.zoomOffset = fPicture->ScreenToClient(Screen()->CursorPos()) - fZoomPress;
  const TGestureVerdict verdict = JudgeGesture(scene);
  // The judge may end a zoom drag even when it rejects the stroke, so the outline is hidden either
  // way.
  if (verdict.endZoom) {
    fZoomDown = false;
    if (fZoomOutline) fZoomOutline->Hide();
  }
  if (!verdict.act) return;
  // A stroke to the left goes to the next item and one to the right to the previous; other
  // gestures do nothing.
  if (gesture == sgLeft)
    aItemForward->Execute();
  else if (gesture == sgRight)
    aItemBack->Execute();
}

void TViewerView::WatchPointer() {
  TSarnImage* image = fPicture;
  image->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { PictureMouseDown(X, Y); };
  image->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { PictureMouseMove(X, Y); };
  image->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { PictureMouseUp(X, Y); };
  // Each call creates a new gesture manager owned by the window. The player is watched only when
  // there is one.
  auto watch = [this](TControl* control) {
    auto* manager = new TGestureManager(&Form);
    manager->OnGesture = [this](TObject*, TStandardGesture gesture, QPoint) { MovieGesture(gesture); };
    manager->SetControl(control);
  };
  watch(&Form);
  watch(spControl);
  watch(image);
  if (fPlayer) watch(fPlayer);
}
