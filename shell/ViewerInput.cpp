// The viewer's pointer: zooming into the picture by dragging over it, and the strokes that step through the
// current list.
#include "foundation/log/Log.h"
#include "playback/GestureFilter.h"
#include "playback/MoviePlayer.h"
#include "playback/ZoomGeometry.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Forms.h"
#include "shell/MainWindow.h"
#include "shell/ViewerFeature.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"

namespace {

// Maps between the picture's own size and the image control's size; Inside, Clamp and Crop work
// with points in control coordinates.
TZoomGeometry PictureGeometry(TSarnImage* image) {
  return TZoomGeometry(QSize(image->Picture()->Width(), image->Picture()->Height()),
                       QSize(image->Width(), image->Height()));
}

// A control's bounds in the window's client coordinates; empty for a control without a parent.
QRect InWindow(TfVelmora& form, TControl* control) {
  if (!control->Parent()) return {};
  // The control's top-left corner goes to screen coordinates and then into the window's client
  // coordinates, keeping the control's size.
  return QRect(form.ScreenToClient(control->ClientToScreen(QPoint(0, 0))), control->BoundsRect().size());
}

} // namespace

void TViewerFeature::PictureMouseDown(int X, int Y) {
  // Any running fade is finished first, so the zoom works on the final picture. A press outside
  // the picture is still recorded, but no outline is drawn for it.
  fForm.iMain->FadeComplete();
  fZoomDown = true;
  fZoomPress = QPoint(X, Y);
  if (PictureGeometry(fForm.iMain).Inside(fZoomPress)) DrawOutline(X, Y);
}

void TViewerFeature::PictureMouseMove(int X, int Y) {
  if (fZoomDown && PictureGeometry(fForm.iMain).Inside(fZoomPress)) DrawOutline(X, Y);
}

void TViewerFeature::DrawOutline(int X, int Y) {
  TSarnImage* image = fForm.iMain;
  const TZoomGeometry g = PictureGeometry(image);
  // Both corners are clamped into the picture and normalized, so dragging up or left works. They
  // are shifted by the image's position because the outline's parent is the movie panel.
  const QRect r =
      QRect(g.Clamp(fZoomPress), g.Clamp(QPoint(X, Y))).normalized().translated(image->Left(), image->Top());
  // The outline is made on first use, owned by the form, and reused afterwards.
  if (!fZoomOutline) {
    fZoomOutline = new TShape(&fForm);
    fZoomOutline->Pen()->SetColor(clBlue);
    fZoomOutline->Pen()->SetWidth(2);
    fZoomOutline->Pen()->SetStyle(psDot);
    fZoomOutline->Brush()->SetStyle(bsClear);
    fZoomOutline->SetParent(fForm.spMovies);
  }
  fZoomOutline->SetBoundsRect(r);
  fZoomOutline->Show();
  fZoomOutline->BringToFront();
}

void TViewerFeature::PictureMouseUp(int X, int Y) {
  TraceScope(true, QStringLiteral("iMainMouseUp"));
  if (fZoomDown) {
    fZoomDown = false;
    if (fZoomOutline) fZoomOutline->Hide();
    TSarnImage* image = fForm.iMain;
    // A release at the press point counts as a click and shows the last displayed item again,
    // which restores the whole picture. Otherwise the dragged area is cut out of the graphic and
    // shown alone.
    if (QPoint(X, Y) == fZoomPress) {
      fForm.SetMovie(fForm.lastDisplayedMovieXML, true, true, false);
    } else if (image->Picture()->Graphic()) {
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

void TViewerFeature::MovieGesture(TStandardGesture gesture) {
  TfVelmora& f = fForm;
  TGestureScene scene;
  // msSinceTrackerMoved keeps its default until a tracker has been moved by the user.
  if (fLastTrack)
    scene.msSinceTrackerMoved =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *fLastTrack).count();
  scene.trackerDragging = TrackerDragging() || stSequenceTracker->isTracking();
  scene.cursor = f.ScreenToClient(Screen()->CursorPos());
  scene.trackerStrip = InWindow(f, f.Named<TControl>(QStringLiteral("spTracker")));
  // The margin is a twentieth of the area's height; e.g. 600 pixels gives 30.
  scene.margin = f.pArea->Height() / 20;
  for (const char* name : {"spSequenceControl", "pSizeBorderB", "iCircleControl"})
    scene.controls.push_back(InWindow(f, f.Named<TControl>(QString::fromLatin1(name))));
  auto* circle = f.Named<TControl>(QStringLiteral("iCircleControl"));
  scene.controlPanel = InWindow(f, f.spControl);
  // circleTop is measured from the top of the control panel.
  scene.circleTop = InWindow(f, circle).top() - scene.controlPanel.top();
  scene.zoomDrag = fZoomDown;
  scene.zoomOffset = f.iMain->ScreenToClient(Screen()->CursorPos()) - fZoomPress;
  const TGestureVerdict verdict = JudgeGesture(scene);
  // A verdict can end a zoom drag even when it does not step through the list.
  if (verdict.endZoom) {
    fZoomDown = false;
    if (fZoomOutline) fZoomOutline->Hide();
  }
  if (!verdict.act) return;
  // A left stroke steps forward and a right stroke steps back.
  if (gesture == sgLeft)
    f.Named<TAction>(QStringLiteral("aItemForward"))->Execute();
  else if (gesture == sgRight)
    f.Named<TAction>(QStringLiteral("aItemBack"))->Execute();
}

void TViewerFeature::WatchPointer() {
  TSarnImage* image = fForm.iMain;
  image->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { PictureMouseDown(X, Y); };
  image->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { PictureMouseMove(X, Y); };
  image->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { PictureMouseUp(X, Y); };
  // Each watched control gets its own gesture manager owned by the form, so each call adds new
  // managers. The player is watched only when it exists.
  auto watch = [this](TControl* control) {
    auto* manager = new TGestureManager(&fForm);
    manager->OnGesture = [this](TObject*, TStandardGesture gesture, QPoint) { MovieGesture(gesture); };
    manager->SetControl(control);
  };
  watch(&fForm);
  watch(fForm.spControl);
  watch(image);
  if (Player()) watch(Player());
}
