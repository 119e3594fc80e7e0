// The movie player on an X11 server, with SDL's X11 video driver and its software renderer, as
// the program runs it: pictures reach the player's own window, follow its size, survive a new
// native window and match the copy the cross-fade takes. Skipped without an X11 display.
#include "tests/platform/UiTestEnvironment.h"

#include "movie_helper.h"
#include "playback/MoviePlayer.h"
#include "platform/rtl/Streams.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace {

// The mean difference of two pictures of one size, over every channel of every pixel; -1 when
// the sizes differ.
double MeanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
             std::abs(qBlue(p[col]) - qBlue(q[col]));
  }
  return sum / (3.0 * x.width() * x.height());
}

// The share of pixels that are not black.
double LitShare(const QImage& image) {
  QImage x = image.convertToFormat(QImage::Format_RGB32);
  int64_t lit = 0;
  for (int row = 0; row < x.height(); ++row) {
    auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      if (qRed(p[col]) + qGreen(p[col]) + qBlue(p[col]) > 48) ++lit;
  }
  return double(lit) / (double(x.width()) * x.height());
}

// What the toolkit does when a widget's native window must be made again.
struct TNativeWindowRemaker : QWidget {
  static void Remake(QWidget* w) {
    auto destroy = &TNativeWindowRemaker::destroy;
    auto create = &TNativeWindowRemaker::create;
    (w->*destroy)(true, true);
    (w->*create)(0, true, true);
    w->show();
  }
};

class PlayerOnX11 : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X11 display";
    form.SetBounds(40, 40, 400, 300);
    form.Show();
    player = std::make_unique<TFFMpegMoviePlayer>(&form);
    player->StatusCallback = [this](TFFMpegStatus s) { statuses.push_back(s); };
    player->OpenMovie(new TMemoryStream(FixtureBytes("mpeg4_silent_30fps.mp4")), "mpeg4_silent_30fps.mp4");
    ASSERT_EQ(player->FrameCount(), 60);
  }
  void TearDown() override { player.reset(); }

  QImage Grab() { return QGuiApplication::primaryScreen()->grabWindow(WId(player->NativeHandle())).toImage(); }
  // Waits until the window shows frame n as CopyLastFrame draws it; the last grab stays in shown.
  bool ShowsFrame(int n) {
    const int64_t pts = int64_t(n) * player->Movie().ptsVideoFrameStep;
    return ProcessUntil(
        [&] {
          if (player->Movie().lastPresentedPTS != pts) return false;
          shown = Grab();
          copied = player->CopyLastFrame();
          double d = MeanDifference(shown, copied);
          return d >= 0 && d < 6 && LitShare(copied) > 0.4;
        },
        20000);
  }
  // For a look at what the window showed.
  void Save(const char* name) {
    shown.save(QStringLiteral(VELMORA_BINARY_DIR "/") + name + ".png");
    copied.save(QStringLiteral(VELMORA_BINARY_DIR "/") + name + "_copy.png");
  }

  std::vector<TFFMpegStatus> statuses;
  TForm form{nullptr};
  std::unique_ptr<TFFMpegMoviePlayer> player;
  QImage shown, copied;
};

} // namespace

TEST_F(PlayerOnX11, AFrameReachesTheWindowAsTheCopyShowsIt) {
  player->SetCurrentFrame(10);
  ASSERT_TRUE(ShowsFrame(10)) << MeanDifference(shown, copied);
  Save("player_x11_frame10");
  EXPECT_EQ(shown.size(), player->DeviceSize());
  // Another frame shows another picture (the pattern's counter moves on).
  QImage ten = shown;
  player->SetCurrentFrame(45);
  ASSERT_TRUE(ShowsFrame(45));
  EXPECT_GT(MeanDifference(ten, shown), 0.0);
}

TEST_F(PlayerOnX11, APausedPictureFollowsTheWindowSize) {
  player->SetCurrentFrame(5);
  ASSERT_TRUE(ShowsFrame(5));
  form.SetBounds(40, 40, 640, 260);
  ASSERT_TRUE(ProcessUntil([&] { return player->DeviceSize() == QSize(640, 260); }));
  ASSERT_TRUE(ShowsFrame(5)) << MeanDifference(shown, copied);
  Save("player_x11_resized");
  EXPECT_EQ(shown.size(), QSize(640, 260));
  // The picture keeps its aspect: black bars left and right of a 346 × 260 picture.
  EXPECT_EQ(player->GetDimensions().bWidth, 346);
  EXPECT_EQ(qGray(shown.pixel(20, 130)), 0);
  EXPECT_EQ(qGray(shown.pixel(620, 130)), 0);
  EXPECT_GT(LitShare(shown.copy(147, 0, 346, 260)), 0.4);
}

TEST_F(PlayerOnX11, ANewNativeWindowIsBoundAgainAndAStayOnTopChangeKeepsTheWindow) {
  player->SetCurrentFrame(3);
  ASSERT_TRUE(ShowsFrame(3));
  const uintptr_t first = player->NativeHandle();
  form.SetStayOnTop(true);
  ASSERT_TRUE(ProcessUntil([&] { return form.Visible(); }));
  EXPECT_EQ(player->NativeHandle(), first);
  player->SetCurrentFrame(4);
  ASSERT_TRUE(ShowsFrame(4));

  // The toolkit makes the native window anew: the old one goes, then a new one comes.
  TNativeWindowRemaker::Remake(WidgetOf(player.get()));
  ASSERT_NE(player->CurrentHandle(), 0u);
  EXPECT_NE(player->CurrentHandle(), first);
  player->SetCurrentFrame(20);
  ASSERT_TRUE(ShowsFrame(20)) << MeanDifference(shown, copied);
  Save("player_x11_rebound");
}

TEST_F(PlayerOnX11, PlaysToTheEndOnScreen) {
  player->Play(true);
  ASSERT_TRUE(ProcessUntil([&] { return std::count(statuses.begin(), statuses.end(), ffsEOF) > 0; }, 30000));
  EXPECT_EQ(player->CurrentFrame(), 59);
  ASSERT_TRUE(ShowsFrame(59));
  Save("player_x11_last");
}
