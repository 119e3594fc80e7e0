// The viewer's view on a small form with a fake host and no player: the zoom into the picture by a drag, and the
// presentation tracker and the item buttons following the item's place in its list.
#include "tests/platform/UiTestEnvironment.h"
#include "tests/playback/FakeViewerHost.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "playback/ViewerView.h"
#include "playback/ZoomGeometry.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"

namespace {

// Creates a control owned by the form, which deletes it with the form, and names it so that Named
// lookups and the view can find it under that name.
template <class T> T* Add(TForm& form, const char* name, TWinControl* parent) {
  T* control = new T(&form);
  control->SetName(QString::fromLatin1(name));
  control->SetParent(parent);
  return control;
}

// The form with the controls the view resolves, each of the kind the main window's form gives it.
struct ViewerForm : ::testing::Test {
  // The steps run in order: the panels must exist before the host's pointers are looked up by
  // name, and every named control must exist before WireViewer resolves them. Start gets nullptr
  // where the player would go, and Show comes last so that the aligned picture takes its real
  // size.
  ViewerForm() {
    form.SetBounds(0, 0, 400, 300);
    for (const char* name : {"pArea", "spControl", "spTracker", "spGroupViewerBar", "spGroupViewer",
                             "spSequenceControl", "pSizeBorderB"})
      Add<TPanel>(form, name, &form);
    host.mainArea = form.Named<TWinControl>("pArea");
    host.controlPanel = form.Named<TWinControl>("spControl");
    host.bottomBorder = form.Named<TControl>("pSizeBorderB");
    spMovies = Add<TPanel>(form, "spMovies", &form);
    // The picture fills this 200×200 panel, so a wide 80×40 bitmap is drawn across the full width
    // with bars above and below it.
    spMovies->SetBounds(0, 0, 200, 200);
    for (const char* name : {"stPlayTracker", "stSpeedTracker", "stCircleTracker", "stSequenceTracker"})
      Add<TSarnTracker>(form, name, &form);
    for (const char* name : {"sibPlay", "sibLoop", "sibMovieFavorite", "sibFrameBack", "sibFrameForward",
                             "sibHidePictures", "sibCloseMovie", "sibMovieFlip"})
      Add<TSarnImageButton>(form, name, &form);
    for (const char* name : {"slSequenceProgress", "lFrameNumber", "lSequenceItemName"})
      Add<TLabel>(form, name, &form);
    for (const char* name :
         {"iTortoiseHare", "iCircleControl", "iPlayTrackerBackgroundL", "iPlayTrackerBackgroundM",
          "iPlayTrackerBackgroundH", "iPlayTrackerProgress", "iSequenceTrackerBackgroundL",
          "iSequenceTrackerBackgroundM", "iSequenceTrackerBackgroundH", "iSequenceTrackerProgress", "iSpeedBackground"})
      Add<TImage>(form, name, &form);
    Add<TMemo>(form, "mFile", &form);
    for (const char* name :
         {"aPlay", "aStop", "aLoop", "aItemBack", "aItemForward", "aFrameBack", "aFrameForward", "aFaster", "aSlower",
          "aViewNone", "aSessionNotes", "aViewAlbums", "aViewFile"})
      (new TAction(&form))->SetName(QString::fromLatin1(name));
    for (const char* name : {"tFrame", "tAutoPlay", "tSequenceTracker"})
      (new TTimer(&form))->SetName(QString::fromLatin1(name));
    (new TMenuItem(&form))->SetName(QStringLiteral("mMainEditNotes"));
    picture = Add<TSarnImage>(form, "iMain", spMovies);
    // Client alignment together with proportional, stretched and centred drawing places the bitmap
    // where TZoomGeometry::Displayed computes it, which the drag test relies on.
    picture->SetAlign(TAlign::alClient);
    picture->SetProportional(true);
    picture->SetStretch(true);
    picture->SetCenter(true);
    view = WireViewer(form, host, host);
    view->Start(nullptr, picture);
    form.Show();
  }

  // Members are destroyed in reverse order, so the view goes first, before the host and the form
  // whose controls it uses.
  TForm form{nullptr};
  TFakeViewerHost host;
  TPanel* spMovies = nullptr;
  TSarnImage* picture = nullptr;
  std::unique_ptr<TViewerView> view;
};

// Counts only visible TShape children, so an outline that is hidden rather than deleted after a
// release counts as 0.
int Outlines(TPanel* panel) {
  int n = 0;
  for (int i = 0; i < panel->ControlCount(); ++i)
    if (auto* s = dynamic_cast<TShape*>(panel->Controls(i)); s && s->Visible()) ++n;
  return n;
}

TEST_F(ViewerForm, ADragOverThePictureShowsThatPartAloneAndAPressBesideItOutlinesNothing) {
  TBitmap bitmap(80, 40);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(QRect(0, 0, 80, 40));
  TPicture whole;
  whole.SetGraphic(&bitmap);
  picture->SetPicture(&whole);
  picture->Show();
  // This is the rectangle the bitmap is drawn in, in the picture control's pixels; the presses
  // below are placed relative to it.
  const QRect shown = TZoomGeometry(QSize(80, 40), QSize(picture->Width(), picture->Height())).Displayed();
  ASSERT_GT(shown.top(), 0) << "the picture is wider than its place: bars above and below";
  // Pressed above the picture: no outline while dragging; a click there leaves the picture whole.
  const QPoint beside(shown.center().x(), shown.top() - 1);
  view->PictureMouseDown(beside.x(), beside.y());
  view->PictureMouseMove(shown.center().x(), shown.center().y());
  EXPECT_EQ(Outlines(spMovies), 0);
  view->PictureMouseUp(beside.x(), beside.y());
  // The width is still 80, so the picture was not cropped.
  EXPECT_EQ(picture->Picture()->Width(), 80);
  // Dragged over the middle half of the picture: outlined while dragging, then that part alone is shown.
  const QPoint from = shown.topLeft() + QPoint(shown.width() / 4, shown.height() / 4);
  const QPoint to = shown.topLeft() + QPoint(shown.width() * 3 / 4, shown.height() * 3 / 4);
  view->PictureMouseDown(from.x(), from.y());
  view->PictureMouseMove(to.x(), to.y());
  EXPECT_EQ(Outlines(spMovies), 1);
  view->PictureMouseUp(to.x(), to.y());
  EXPECT_EQ(Outlines(spMovies), 0);
  EXPECT_NEAR(picture->Picture()->Width(), 40, 2);
  EXPECT_NEAR(picture->Picture()->Height(), 20, 2);
}

// Each row shows a position and then checks the tracker and the two step actions, so every row
// also checks that the previous row's state was replaced.
TEST_F(ViewerForm, TheItemButtonsAndThePresentationTrackerFollowThePlaceInTheList) {
  auto* tracker = form.Named<TSarnTracker>("stSequenceTracker");
  auto* back = form.Named<TAction>("aItemBack");
  auto* forward = form.Named<TAction>("aItemForward");
  const struct {
    int index, count;
    bool enabled, back, forward;
    int max, position;
  } rows[] = {
      {0, 3, true, false, true, 2, 0},  {1, 3, true, true, true, 2, 1},     {2, 3, true, true, false, 2, 2},
      {0, 1, true, false, false, 0, 0}, {-1, 0, false, false, false, 1, 0}, // no list: the tracker rests
  };
  for (const auto& r : rows) {
    // The failure messages print index/count, which identifies the table row that failed.
    view->ShowSequencePosition(r.index, r.count);
    EXPECT_EQ(tracker->Enabled(), r.enabled) << r.index << "/" << r.count;
    EXPECT_EQ(back->Enabled(), r.back) << r.index << "/" << r.count;
    EXPECT_EQ(forward->Enabled(), r.forward) << r.index << "/" << r.count;
    EXPECT_EQ(tracker->Max(), r.max) << r.index << "/" << r.count;
    EXPECT_EQ(tracker->Position(), r.position) << r.index << "/" << r.count;
  }
}

} // namespace
