// A practitioner picks an animation from the list and goes through the play controls: play, pause, a frame each
// way with the buttons and by holding them, the play tracker dragged, the speed changed, the picture mirrored and
// the animation looped. The same in a restored window, maximised, in full screen, and after the program was
// closed in full screen and started again. An animation whose file cannot be opened, asked for when the program
// starts, shows why in the viewer; the next one then plays.
#include "../ScreenShot.h"
#include "Journey.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "playback/MoviePlayer.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnTracker.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

TSarnTracker* PlayTracker(TJourney& j) {
  return j.Find<TSarnTracker>("stPlayTracker");
}
int Frame(TJourney& j) {
  return PlayTracker(j)->Position();
}
bool Playing(TJourney& j) {
  return j.Window().ffmpegMain->isPlaying();
}

QString PlayState(TJourney& j) {
  TfVelmora& w = j.Window();
  return QStringLiteral("frame %1 of 0..%2, player playing %3, play button down %4, loop down %5, page %6, mode %7")
      .arg(Frame(j))
      .arg(PlayTracker(j)->Max())
      .arg(Playing(j))
      .arg(j.Find<TSarnImageButton>("sibPlay")->Down())
      .arg(j.Find<TSarnImageButton>("sibLoop")->Down())
      .arg(int(w.currentPage))
      .arg(int(w.ScreenModes().current));
}

// The mean difference of two pictures of the same size, per colour channel (0 .. 255).
double Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 255;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
             std::abs(qBlue(p[col]) - qBlue(q[col]));
  }
  return sum / (3.0 * x.width() * x.height());
}

// Whether a picture's colour is near another's, each channel within the tolerance.
bool Near(QRgb a, QRgb b, int tolerance = 12) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The play tracker's groove is drawn from the knob to the groove's right end, along its middle row.
QString GrooveGaps(TJourney& j, const QImage& shot) {
  const QRect groove = j.ScreenRect("iPlayTrackerBackgroundM"), knob = j.ScreenRect("stPlayTracker");
  const QRgb colour = shot.pixel(knob.right() + 3, groove.center().y());
  QString gaps;
  for (int x = knob.right() + 3; x < groove.right() - 1; x += 7)
    if (!Near(shot.pixel(x, groove.center().y()), colour)) gaps += QStringLiteral(" %1").arg(x);
  return gaps;
}

// White pixels of the knob's face on the tracker's strip away from where the knob is: where they are.
QString KnobDebris(TJourney& j, const QImage& shot) {
  const QRect strip = j.ScreenRect("spTracker"), knob = j.ScreenRect("stPlayTracker");
  const int left = j.ScreenRect("iPlayTrackerBackgroundL").left(),
            right = j.ScreenRect("iPlayTrackerBackgroundH").right();
  const QRect track(left, strip.top(), right - left + 1, strip.height());
  QString debris;
  for (int y = track.top(); y <= track.bottom(); ++y)
    for (int x = track.left(); x < track.right(); ++x)
      if (!knob.adjusted(-1, -1, 1, 1).contains(x, y) && Near(shot.pixel(x, y), qRgb(255, 255, 255), 8))
        debris += QStringLiteral(" %1,%2").arg(x).arg(y);
  if (!debris.isEmpty())
    debris += QStringLiteral(" (knob at %1,%2 %3x%4)").arg(knob.x()).arg(knob.y()).arg(knob.width()).arg(knob.height());
  return debris;
}

// Full screen, and the window already covering the screen: a window manager may place it a moment after the
// program has switched, and a click before that lands where the control was.
bool FullScreen(TJourney& j) {
  return j.Window().ScreenModes().current == smFullscreen &&
         j.Window().BoundsRect() == QGuiApplication::primaryScreen()->geometry();
}

// What the player shows, as the screen shows it.
QImage PlayerPicture(TJourney& j) {
  const QRect r = j.ScreenRect(j.Window().ffmpegMain);
  return j.Look().copy(r);
}

// The play controls, each used as a person uses them, with the window in the mode it is in now. Label names the
// mode in the pictures.
void PlayThrough(TJourney& j, const QString& Label) {
  TfVelmora& w = j.Window();
  ASSERT_TRUE(j.Until(
      "the animation in the viewer", [&] { return w.currentPage == riMovies && w.ffmpegMain->Visible(); },
      [&] { return PlayState(j); }));
  const QRect window = w.BoundsRect();
  // The loop is on from here: a pause that lands late, on the last frame, then steps on round to the first.
  auto* loop = j.Find<TSarnImageButton>("sibLoop");
  if (!loop->Down()) j.Click("sibLoop");
  EXPECT_TRUE(loop->Down());
  const int frames = PlayTracker(j)->Max() + 1;
  // How many frames on from one frame another is, going forward round the loop.
  auto ahead = [frames](int from, int to) { return (to - from + frames) % frames; };

  // Play: the picture moves on; pause: it stays.
  j.Click("sibPlay");
  int shown = Frame(j), changes = 0;
  EXPECT_TRUE(j.Until(
      "the animation playing",
      [&] {
        changes += Frame(j) != shown;
        shown = Frame(j);
        return changes >= 10 && Playing(j);
      },
      [&] { return PlayState(j); }));
  const QImage playing = j.Shot(Label + "-playing");
  EXPECT_TRUE(HasPicture(playing.copy(j.ScreenRect(w.ffmpegMain)))) << "the viewer is black";
  // While it plays the button offers the pause: two bars with the button's colour between them, where the play
  // triangle is white.
  EXPECT_FALSE(Near(playing.pixel(j.Center("sibPlay")), qRgb(255, 255, 255), 40)) << "the play button shows no pause";
  j.Click("sibPlay");
  EXPECT_TRUE(j.Until(
      "the animation paused at the frame shown",
      [&] {
        return !Playing(j) && !j.Find<TSarnImageButton>("sibPlay")->Down() && w.ffmpegMain->CurrentFrame() == Frame(j);
      },
      [&] { return PlayState(j) + QStringLiteral(", player at %1").arg(w.ffmpegMain->CurrentFrame()); }));
  const int paused = Frame(j);
  const QString debris = KnobDebris(j, j.Look());
  EXPECT_TRUE(debris.isEmpty()) << "the knob left pieces of itself on the tracker while playing:"
                                << debris.toStdString();

  // A frame forward and back with the buttons, then several by holding them.
  j.Click("sibFrameForward");
  EXPECT_TRUE(j.Until(
      "one frame forward from " + QString::number(paused), [&] { return ahead(paused, Frame(j)) == 1; },
      [&] { return PlayState(j); }));
  j.Click("sibFrameBack");
  EXPECT_TRUE(j.Until(
      "one frame back", [&] { return Frame(j) == paused; }, [&] { return PlayState(j); }));
  j.Hold(
      j.Center("sibFrameForward"), "frames stepping forward while the button is held",
      [&] { return ahead(paused, Frame(j)) >= 5 && ahead(paused, Frame(j)) <= frames / 2; },
      [&] { return PlayState(j); });
  const int held = Frame(j);
  j.Hold(
      j.Center("sibFrameBack"), "frames stepping back while the button is held",
      [&] { return ahead(Frame(j), held) >= 5 && ahead(Frame(j), held) <= frames / 2; }, [&] { return PlayState(j); });
  EXPECT_EQ(w.BoundsRect(), window) << "the frame buttons moved the window";

  // The play tracker's knob dragged three quarters along its groove: the animation follows, the window stays.
  const QRect groove = j.ScreenRect("iPlayTrackerBackgroundM");
  const QRect knob = j.ScreenRect("stPlayTracker");
  j.Drag(knob.center(), QPoint(groove.left() + groove.width() * 3 / 4, knob.center().y()));
  const int max = PlayTracker(j)->Max();
  EXPECT_TRUE(j.Until(
      "the animation at the dragged place", [&] { return Frame(j) > max * 6 / 10 && Frame(j) < max * 9 / 10; },
      [&] { return PlayState(j); }));
  EXPECT_EQ(w.BoundsRect(), window) << "dragging the tracker moved the window";
  EXPECT_EQ(w.ScreenModes().current, j.Window().ScreenModes().current);
  const QRect dragged = j.ScreenRect("stPlayTracker");
  EXPECT_TRUE(dragged.center().x() > groove.left() && dragged.center().x() < groove.right() &&
              std::abs(dragged.center().y() - groove.center().y()) <= 1)
      << "the knob runs outside its groove";
  const QImage shot = j.Shot(Label + "-tracker-dragged");
  EXPECT_TRUE(GrooveGaps(j, shot).isEmpty()) << "the groove is not drawn at x =" << GrooveGaps(j, shot).toStdString();
  EXPECT_TRUE(KnobDebris(j, shot).isEmpty()) << "the knob left pieces of itself:" << KnobDebris(j, shot).toStdString();

  // The speed: the knob pushed to the top plays fastest, the hint says how fast.
  auto* speed = j.Find<TSarnTracker>("stSpeedTracker");
  const QRect track = j.ScreenRect("iSpeedBackground");
  j.Drag(j.ScreenRect(speed).center(), QPoint(track.center().x(), track.top()));
  EXPECT_TRUE(j.Until(
      "the fastest speed", [&] { return speed->Position() == speed->Min(); },
      [&] { return QStringLiteral("speed position %1, hint %2").arg(speed->Position()).arg(speed->Hint()); }));
  EXPECT_TRUE(speed->Hint().endsWith("4.0")) << speed->Hint().toStdString();
  EXPECT_EQ(w.BoundsRect(), window) << "dragging the speed moved the window";
  j.Shot(Label + "-fastest");

  // The mirror: the paused picture shows the other way round, and back.
  const QImage before = PlayerPicture(j);
  j.Click("sibMovieFlip");
  QImage mirrored;
  EXPECT_TRUE(j.Until(
      "the picture mirrored",
      [&] {
        mirrored = PlayerPicture(j);
        return Difference(mirrored, before.mirrored(true, false)) < Difference(mirrored, before) / 4;
      },
      [&] {
        return QStringLiteral("difference to the mirror %1, to the picture before %2")
            .arg(Difference(mirrored, before.mirrored(true, false)))
            .arg(Difference(mirrored, before));
      }));
  j.Shot(Label + "-mirrored");
  j.Click("sibMovieFlip");
  EXPECT_TRUE(j.Until(
      "the picture the right way round again", [&] { return Difference(PlayerPicture(j), before) < 8; },
      [&] { return QStringLiteral("difference %1").arg(Difference(PlayerPicture(j), before)); }));

  // The loop: played on past the end, the animation starts again and plays on. Then played to its end without it.
  j.Click("sibPlay");
  int last = Frame(j);
  bool wrapped = false;
  EXPECT_TRUE(j.Until(
      "the animation looping",
      [&] {
        const int now = Frame(j);
        wrapped = wrapped || now < last;
        last = now;
        return wrapped && now > 5 && Playing(j);
      },
      [&] { return PlayState(j); }));
  // Stopped is what the play button shows: the player holds still at the last frame a moment before the
  // program has taken in the end (and looped, had the loop been on by then).
  j.Click("sibLoop");
  EXPECT_TRUE(j.Until(
      "the animation stopped at its end",
      [&] {
        return !Playing(j) && !j.Find<TSarnImageButton>("sibPlay")->Down() && !loop->Down() &&
               Frame(j) == PlayTracker(j)->Max();
      },
      [&] { return PlayState(j); }));
  EXPECT_EQ(w.BoundsRect(), window) << "the play controls moved the window";
}

// The program started on an animation whose file, in the data folder, is a pipe: nothing to play. The viewer says
// so where the animation would show, and the program goes on: the next animation of the presentation plays.
TEST(PlaybackJourney, AnAnimationThatCannotBeOpenedSaysWhyAndAnotherPlays) {
  QTemporaryDir data;
  for (const QFileInfo& entry : QDir(QStringLiteral(VELMORA_BINARY_DIR "/demo/data")).entryInfoList(QDir::Files))
    ASSERT_TRUE(QFile::copy(entry.filePath(), data.filePath(entry.fileName())));
  ASSERT_TRUE(QDir(data.path()).mkpath("movies"));
  ASSERT_EQ(mkfifo(QFile::encodeName(data.filePath("movies/open.mp4")).constData(), 0600), 0);
  qputenv("VELMORA_JOURNEY_DATA", data.path().toLocal8Bit());
  TJourney j("unopenable", {"-A", "GoodOpenNoMusclesSide"});
  qunsetenv("VELMORA_JOURNEY_DATA");
  TfVelmora& w = j.Window();
  ASSERT_TRUE(j.Until(
      "the animation's error in the viewer",
      [&] {
        return w.Content().Current().Shown() &&
               w.Content().Current().Shown()->GetAttribute("Name") == "GoodOpenNoMusclesSide" && w.iMain->Showing() &&
               !w.ffmpegMain->Visible();
      },
      [&] { return PlayState(j) + QStringLiteral(", picture shown %1").arg(w.iMain->Showing()); }));
  EXPECT_TRUE(j.Until(
      "the error written in the viewer", [&] { return HasPicture(j.Look().copy(j.ScreenRect(w.iMain))); },
      [] { return QStringLiteral("the viewer is black"); }));
  j.Shot("cannot-open");

  // The next animation of the presentation, with the control panel's button.
  j.Click("sibAnimationForward");
  ASSERT_TRUE(j.Until(
      "the next animation in the viewer",
      [&] {
        return w.Content().Current().Shown() &&
               w.Content().Current().Shown()->GetAttribute("Name") != "GoodOpenNoMusclesSide" &&
               w.ffmpegMain->Visible() && !w.iMain->Visible();
      },
      [&] { return PlayState(j); }));
  j.Click("sibPlay");
  int shown = Frame(j), changes = 0;
  EXPECT_TRUE(j.Until(
      "the other animation playing",
      [&] {
        changes += Frame(j) != shown;
        shown = Frame(j);
        return changes >= 5 && Playing(j);
      },
      [&] { return PlayState(j); }));
  const QImage playing = j.Shot("another-playing");
  EXPECT_TRUE(HasPicture(playing.copy(j.ScreenRect(w.ffmpegMain)))) << "the viewer is black";
}

TEST(PlaybackJourney, AnAnimationPlayedInEveryScreenMode) {
  TJourney j("playback");
  TfVelmora& w = j.Window();
  j.Shot("started");

  // The animations list, and an animation picked from it.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list",
      [&] { return w.currentPage == riAnimations && j.Tile("sbMovies", "GoodOpenNoMusclesSide"); },
      [&] { return QStringLiteral("page %1").arg(int(w.currentPage)); }));
  j.Shot("animations");
  j.ClickAt(j.ScreenRect(j.Tile("sbMovies", "GoodOpenNoMusclesSide")).center());
  ASSERT_TRUE(j.Until(
      "the chosen animation in the viewer",
      [&] {
        return w.currentPage == riMovies && w.Content().Current().Shown() &&
               w.Content().Current().Shown()->GetAttribute("Name") == "GoodOpenNoMusclesSide";
      },
      [&] { return PlayState(j); }));

  // A restored window.
  if (w.ScreenModes().current != smNormal) {
    j.Click("sibMaximize");
    ASSERT_TRUE(j.Until(
        "a restored window", [&] { return w.ScreenModes().current == smNormal; }, [&] { return PlayState(j); }));
  }
  PlayThrough(j, "restored");

  // Maximised.
  j.Click("sibMaximize");
  ASSERT_TRUE(j.Until(
      "a maximised window", [&] { return w.ScreenModes().current == smMaximized; }, [&] { return PlayState(j); }));
  PlayThrough(j, "maximised");

  // Full screen, and the program closed and started again in it.
  j.Key("F9", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "full screen", [&] { return FullScreen(j); }, [&] { return PlayState(j); }));
  PlayThrough(j, "fullscreen");
  EXPECT_TRUE(j.RestartInto("ContinuedInFullScreen"));
}

TEST(PlaybackJourney, ContinuedInFullScreen) {
  TJourney j("playback");
  ASSERT_TRUE(j.Until(
      "full screen again", [&] { return FullScreen(j); }, [&] { return PlayState(j); }));
  j.Shot("restarted");
  PlayThrough(j, "restarted");
}

} // namespace
