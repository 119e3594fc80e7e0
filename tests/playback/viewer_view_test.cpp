// The viewer in the main window on the demo content: an animation steps frame by frame, a picture is zoomed
// into by a drag and shown whole again by a click, the animation shown is drawn again when the window asks, at
// debug level 2 the viewer's detail lines and the player's reports join the log, and an animation whose file
// cannot be opened shows its error in the viewer, which then plays the next one.
#include "../ScreenShot.h"
#include "../shell/MainWindowRun.h"
#include "content/ContentStore.h"
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "playback/FFMpegApi.h"
#include "playback/MoviePlayer.h"
#include "playback/SpeedScale.h"
#include "playback/ZoomGeometry.h"
#include "playback/ViewerView.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnTracker.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Paints a rectangle of the screen black in the X window that shows it, behind the toolkit's and SDL's backs, as
// a window passing over it leaves it where nothing asks for a repaint.
void Blacken(const QRect& r) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  // A point of the screen in a window's coordinates, and the window's child there.
  auto translate = [&](xcb_window_t window, QPoint p, xcb_window_t* child) {
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, screen->root, window, int16_t(p.x()), int16_t(p.y())), nullptr);
    const QPoint at(t->dst_x, t->dst_y);
    if (child) *child = t->child;
    free(t);
    return at;
  };
  xcb_window_t window = screen->root, child = XCB_NONE;
  while (translate(window, r.center(), &child), child != XCB_NONE)
    window = child;
  const QPoint at = translate(window, r.topLeft(), nullptr);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const uint32_t black = screen->black_pixel;
  xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, &black);
  const xcb_rectangle_t area{int16_t(at.x()), int16_t(at.y()), uint16_t(r.width()), uint16_t(r.height())};
  xcb_poly_fill_rectangle(c, window, gc, 1, &area);
  xcb_free_gc(c, gc);
  // A round trip: the server has drawn when its answer comes.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
}

// The screen's pixels in a rectangle of screen coordinates.
QImage ScreenAt(const QRect& r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

struct ViewerOnDemo : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
    ASSERT_TRUE(run.Show());
    w = run.w;
    w->SetBounds(0, 0, 1200, 800);
    TAction* main = w->Named<TAction>("aViewNone");
    main->SetTag(1);
    w->AdjustMainArea(main);
    main->SetTag(0);
    Application()->ProcessMessages();
  }
  MainWindowRun run;
  TfVelmora* w = nullptr;
};

TEST_F(ViewerOnDemo, AnAnimationStepsFrameByFrame) {
  w->SetMovie(w->Content().MoviesXML->GetElement(0), true, true, true);
  auto* tracker = w->Named<TSarnTracker>("stPlayTracker");
  ASSERT_GT(tracker->Max(), 1);
  ASSERT_TRUE(w->Named<TAction>("aFrameForward")->Enabled());
  ASSERT_TRUE(w->Named<TAction>("aLoop")->Checked()) << "looping is on at the first start";
  w->Named<TAction>("aFrameForward")->Execute();
  w->Named<TAction>("aFrameForward")->Execute();
  EXPECT_EQ(tracker->Position(), 2);
  w->Named<TAction>("aFrameBack")->Execute();
  EXPECT_EQ(tracker->Position(), 1);
  EXPECT_EQ(w->Named<TLabel>("lFrameNumber")->Caption(), "1");
  // Looping, a step back from the first frame goes to the last.
  w->Named<TAction>("aFrameBack")->Execute();
  w->Named<TAction>("aFrameBack")->Execute();
  EXPECT_EQ(tracker->Position(), tracker->Max());
  // Without it, the first frame is as far back as a step goes.
  w->Named<TAction>("aLoop")->Execute();
  tracker->SetPosition(0);
  EXPECT_FALSE(w->Named<TAction>("aFrameBack")->Enabled());
}

TEST_F(ViewerOnDemo, AnOpenedAnimationIsNamedAndItsFrameButtonsRepeatAtItsSpeed) {
  TXMLElement* movie = w->Content().MoviesXML->GetElement(0);
  w->SetMovie(movie, true, true, true);
  EXPECT_TRUE(w->lTitle->Caption().startsWith(w->Content().DisplayNameFromXML(movie)))
      << "the title bar names the item shown";
  // Held, a frame button steps at the playing speed from the moment the movie opens.
  ASSERT_GT(w->ffmpegMain->FrameRate(), 0);
  auto* speed = w->Named<TSarnTracker>("stSpeedTracker");
  const unsigned expected =
      unsigned(1000.0 / (double(SpeedToRate(speed->Max() - speed->Position())) * w->ffmpegMain->FrameRate()));
  for (const char* button : {"sibFrameBack", "sibFrameForward"})
    EXPECT_EQ(w->Named<TSarnImageButton>(button)->RepeatRate(), expected) << button;
  // The previous and next item buttons and the circle are on the control panel.
  for (const char* panel : {"spSequenceControl", "spCircleControl"})
    EXPECT_TRUE(w->Named<TControl>(panel)->Showing()) << panel;
}

// Leaving the main screen keeps the animation's speed in the user's notes (when speeds are remembered) and stops
// it playing; back on the main screen in auto-play, the item shown plays again.
TEST_F(ViewerOnDemo, LeavingTheMainScreenKeepsTheSpeedAndAutoPlayGoesOnWhenItShowsAgain) {
  w->odMain->SetBooleanValue("RememberMovieSpeed", true);
  TContentStore& c = w->Content();
  TXMLElement* movie = c.MoviesXML->GetElement(0);
  w->SetMovie(movie, true, true, true);
  auto* speed = w->Named<TSarnTracker>("stSpeedTracker");
  speed->SetPosition(speed->Position() == 3 ? 4 : 3);
  const QString kept = QString::number(speed->Position());
  TViewer& viewer = *w->Viewer().Viewer();
  if (!w->Viewer().MoviePlaying()) w->Named<TAction>("aPlay")->Execute();
  ASSERT_TRUE(w->Viewer().MoviePlaying());
  auto go = [&](const char* action) {
    TAction* a = w->Named<TAction>(action);
    a->SetTag(1);
    w->AdjustMainArea(a);
    a->SetTag(0);
  };
  go("aViewAnimations");
  TXMLElement* notes = c.XMLFromParallel(c.userNotesXML, movie, false, 0);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->GetAttribute("MOVIESPEED"), kept);
  EXPECT_FALSE(w->Viewer().MoviePlaying()) << "away from the main screen the animation stops";
  viewer.EnableAutoPlay(true); // the other page's action ended auto-play
  go("aViewNone");
  EXPECT_TRUE(w->Viewer().MoviePlaying()) << "auto-play goes on on the main screen";
  viewer.EnableAutoPlay(false);
  w->Named<TAction>("aStop")->Execute();
}

TEST_F(ViewerOnDemo, ADragZoomsIntoThePictureAndAClickShowsItWhole) {
  w->SetMovie(w->Content().PredefinedImagesXML->GetElement(0), true, true, false);
  TSarnImage* image = w->iMain;
  ASSERT_TRUE(image->Visible());
  const QSize whole(image->Picture()->Width(), image->Picture()->Height());
  ASSERT_FALSE(whole.isEmpty());
  const QRect shown = TZoomGeometry(whole, QSize(image->Width(), image->Height())).Displayed();
  auto outlines = [&] {
    int n = 0;
    for (int i = 0; i < w->Viewer().Page()->ControlCount(); ++i)
      if (auto* s = dynamic_cast<TShape*>(w->Viewer().Page()->Controls(i)); s && s->Visible()) ++n;
    return n;
  };
  TViewerView& v = w->Viewer();
  // Pressed outside the picture: no outline while dragging.
  v.PictureMouseDown(shown.left() - 1, shown.top() - 1);
  v.PictureMouseMove(shown.center().x(), shown.center().y());
  EXPECT_EQ(outlines(), 0);
  v.PictureMouseUp(shown.left() - 1, shown.top() - 1); // a click there shows the picture whole
  // Dragged over the middle half of the picture: that part alone is shown.
  const QPoint from = shown.topLeft() + QPoint(shown.width() / 4, shown.height() / 4);
  const QPoint to = shown.topLeft() + QPoint(shown.width() * 3 / 4, shown.height() * 3 / 4);
  v.PictureMouseDown(from.x(), from.y());
  v.PictureMouseMove(to.x(), to.y());
  EXPECT_EQ(outlines(), 1);
  v.PictureMouseUp(to.x(), to.y());
  EXPECT_EQ(outlines(), 0);
  EXPECT_NEAR(image->Picture()->Width(), whole.width() / 2, 2);
  EXPECT_NEAR(image->Picture()->Height(), whole.height() / 2, 2);
  // A click shows the whole picture again.
  v.PictureMouseDown(to.x(), to.y());
  v.PictureMouseUp(to.x(), to.y());
  EXPECT_EQ(QSize(image->Picture()->Width(), image->Picture()->Height()), whole);
}

// Nothing but the window's call draws the paused animation again once its pixels were lost.
TEST_F(ViewerOnDemo, TheShownAnimationIsDrawnAgainWhenTheWindowAsks) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X11 display";
  ASSERT_NE(w->ffmpegMain, nullptr);
  TFFMpegMoviePlayer& player = *w->ffmpegMain;
  w->SetMovie(w->Content().MoviesXML->GetElement(0), true, true, false);
  ASSERT_TRUE(player.Visible());
  const QRect onScreen(player.ClientOrigin(), QSize(player.Width(), player.Height()));
  ASSERT_TRUE(ProcessUntil([&] { return HasPicture(ScreenAt(onScreen)); }, 20000));
  // The player may still be binding its window and present the picture once more: blacken until it stays black.
  ASSERT_TRUE(ProcessUntil(
      [&] {
        Blacken(onScreen);
        return !HasPicture(ScreenAt(onScreen));
      },
      20000));
  w->Viewer().RedrawMovieFrame();
  QImage again;
  EXPECT_TRUE(ProcessUntil(
      [&] {
        again = ScreenAt(onScreen);
        return HasPicture(again);
      },
      20000));
  SaveShot(again, "playback", "viewer-redrawn.png");
}

TEST_F(ViewerOnDemo, AtDebugLevelTwoTheViewersDetailAndThePlayersReportsJoinTheLog) {
  ASSERT_NE(w->ffmpegMain, nullptr);
  SetLogFileName(run.home.path("viewer"));
  SetLogging(true);
  auto log = [] {
    QFile file(LogFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  w->debugMode = 1;
  w->SetMovie(w->Content().MoviesXML->GetElement(0), true, true, true);
  EXPECT_TRUE(log().contains("SetMovie: Assigned")) << log().toStdString();
  EXPECT_FALSE(log().contains("SetMovie(Set FPS)")) << log().toStdString();
  w->debugMode = 2;
  w->SetMovie(w->Content().MoviesXML->GetElement(0), true, true, true);
  for (const char* line : {"SetMovie(OpenMovie)", "SetMovie(OpenMovie OK)", "SetMovie(Set FPS)"})
    EXPECT_TRUE(log().contains(line)) << line;
  EXPECT_TRUE(log().contains("SetMovie(Stop)") || log().contains("SetMovie(Play)")) << log().toStdString();
  // The video thread reports the renderer it makes for the movie's first picture.
  EXPECT_TRUE(ProcessUntil([&] { return log().contains("Render is: "); }, 20000)) << log().toStdString();
  SetLogging(false);
}

// The movie report names the animation shown and what the player made of it.
TEST_F(ViewerOnDemo, TheMovieReportTellsOfTheAnimationShown) {
  TXMLElement* movie = w->Content().MoviesXML->GetElement(0);
  w->SetMovie(movie, true, true, true);
  ASSERT_TRUE(w->ffmpegMain);
  run.boxes.clear();
  w->aMovieInfoExecute(nullptr);
  ASSERT_EQ(run.boxes.size(), 1);
  const QStringList lines = run.boxes[0].split("\r\n");
  const QString report = run.boxes[0];
  EXPECT_EQ(lines[0],
            "Movie Information: " + w->Content().DisplayNameFromXML(movie) + " (" + w->ffmpegMain->MovieFile() + ")");
  EXPECT_FALSE(w->ffmpegMain->MovieFile().isEmpty());
  EXPECT_TRUE(lines[1].startsWith("VideoCodec: ") && !lines[1].contains("no video")) << lines[1].toStdString();
  const QSize coded = w->ffmpegMain->CodedSize();
  ASSERT_FALSE(coded.isEmpty());
  EXPECT_TRUE(lines.contains(QString("Encoded size: %1 x %2").arg(coded.width()).arg(coded.height())))
      << report.toStdString();
  EXPECT_TRUE(lines[2].contains(QString(" frames at ")) &&
              lines[2].endsWith(QString("frame-step:%1;").arg(w->ffmpegMain->Movie().ptsVideoFrameStep)))
      << lines[2].toStdString();
  EXPECT_TRUE(lines.contains(QString("Window size: %1:%2 x %3")
                                 .arg(w->ffmpegMain->Name())
                                 .arg(w->ffmpegMain->Width())
                                 .arg(w->ffmpegMain->Height())))
      << report.toStdString();
  EXPECT_TRUE(report.contains("\r\n\r\n" + FFMpegApi::GetFFMpegVersionInfo())) << report.toStdString();
}

// The calling thread without the rights that pass over a file's permissions (an administrator's), so that a file
// without read permission is unreadable to it whoever runs the test; the rights come back at the end of the scope.
class TWithoutFileRights {
public:
  TWithoutFileRights() {
    syscall(SYS_capget, &fHeader, fSaved);
    __user_cap_data_struct reduced[2] = {fSaved[0], fSaved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &fHeader, reduced);
  }
  ~TWithoutFileRights() { syscall(SYS_capset, &fHeader, fSaved); }
  TWithoutFileRights(const TWithoutFileRights&) = delete;
  TWithoutFileRights& operator=(const TWithoutFileRights&) = delete;

private:
  __user_cap_header_struct fHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct fSaved[2]{};
};

// Every way an animation's file can fail to open, each planted as a loose file of the data folder, which comes
// before the demo's container: the viewer shows the error in place of the player and logs it, the program goes
// on, and the next animation plays.
TEST(ViewerOnPlantedData, AnAnimationThatCannotBeOpenedShowsItsErrorAndTheNextPlays) {
  QTemporaryDir data;
  for (const QFileInfo& entry : QDir(kDemoData).entryInfoList(QDir::Files))
    ASSERT_TRUE(QFile::copy(entry.filePath(), data.filePath(entry.fileName())));
  ASSERT_TRUE(QDir(data.path()).mkpath("movies"));
  const QString planted = data.filePath("movies/planted.mp4");
  MainWindowRun run(data.path());
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_TRUE(run.Show());
  TfVelmora* w = run.w;
  ASSERT_NE(w->ffmpegMain, nullptr);
  SetLogFileName(run.home.path("viewer"));
  NewLogFile();
  SetLogging(true);
  auto log = [] {
    QFile file(LogFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  TXMLElement* broken = w->Content().MoviesXML->GetElement(0);
  TXMLElement* good = w->Content().MoviesXML->GetElement(1);
  broken->SetAttribute("MOVIE", "movies\\planted.mp4");
  const struct {
    const char* what;
    std::function<void()> plant;
    const char* reason; // how the error ends
  } rows[] = {
      {"gone", [] {}, "planted.mp4\"."},
      {"unreadable",
       [&] {
         QFile file(planted);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(QByteArray(1000, 'x'));
         file.close();
         ASSERT_EQ(chmod(QFile::encodeName(planted).constData(), 0), 0);
       },
       "Permission denied"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(QFile::encodeName(planted).constData(), 0600), 0); },
       "It is not a regular file."},
      {"a device", [&] { ASSERT_TRUE(QFile::link("/dev/zero", planted)); }, "It is not a regular file."},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(planted)); }, "planted.mp4\"."},
  };
  int failures = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    r.plant();
    {
      TWithoutFileRights unprivileged;
      w->SetMovie(broken, true, true, true);
    }
    EXPECT_FALSE(w->ffmpegMain->Visible());
    EXPECT_TRUE(w->iMain->Visible());
    const TGraphic* shown = w->iMain->Picture()->Graphic();
    EXPECT_TRUE(shown && HasPicture(shown->ToImage())) << "the error is written in the viewer";
    const QString logged = log();
    EXPECT_EQ(logged.count("SetMovie: Cannot open file \""), ++failures) << logged.toStdString();
    const QString line = logged.section(QStringLiteral("SetMovie: Cannot open file \""), -1).section('\n', 0, 0);
    EXPECT_TRUE(line.contains("planted.mp4\".")) << line.toStdString();
    EXPECT_TRUE(line.trimmed().endsWith(QString::fromLatin1(r.reason))) << line.toStdString();
    EXPECT_FALSE(w->Named<TAction>("aFrameForward")->Enabled()) << "play controls without a movie";

    w->SetMovie(good, true, true, true);
    EXPECT_TRUE(w->ffmpegMain->Visible());
    EXPECT_FALSE(w->iMain->Visible());
    EXPECT_GT(w->ffmpegMain->FrameCount(), 1);
    QFile::setPermissions(planted, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(planted);
    QDir().rmdir(planted);
  }
  SetLogging(false);
}

} // namespace
