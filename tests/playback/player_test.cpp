// The movie player on SDL's dummy drivers: opening, playing to the end under a simulated clock,
// rate changes, stepping and flipping, the statuses it delivers, and its library and cache set-up.
#include "tests/platform/UiTestEnvironment.h"

#include "movie_helper.h"
#include "playback/MoviePlayer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Threads.h"

#include <atomic>

namespace {

// A clock that stands still until a worker sleeps; the sleep moves it on to the due time.
THRClockSource SimulatedClock(std::shared_ptr<std::atomic<int64_t>> now) {
  THRClockSource source;
  source.Now = [now] { return now->load(); };
  source.SleepUntil = [now](int64_t due) {
    int64_t n = now->load();
    while (n < due && !now->compare_exchange_weak(n, due)) {
    }
  };
  return source;
}

class Player : public ::testing::Test {
protected:
  Player() : player(nullptr, SystemLibraryOpener(), SimulatedClock(std::make_shared<std::atomic<int64_t>>(0))) {
    player.StatusCallback = [this](TFFMpegStatus s) { statuses.push_back(s); };
  }
  void Open(const char* clip) { player.OpenMovie(new TMemoryStream(FixtureBytes(clip)), clip); }
  int Count(TFFMpegStatus s) const { return int(std::count(statuses.begin(), statuses.end(), s)); }
  bool WaitForStatus(TFFMpegStatus s) {
    return ProcessUntil([&] { return Count(s) > 0; }, 20000);
  }

  // Before the player: its workers may still report while it closes.
  std::vector<TFFMpegStatus> statuses;
  TFFMpegMoviePlayer player;
};

class TReporter : public TFFMpegThread {
public:
  TReporter(TFFMpegMovie* movie, TFFMpegStatus status) : TFFMpegThread(movie), fStatus(status) {}

protected:
  void Execute() override { doStatusCallback(fStatus); }

private:
  TFFMpegStatus fStatus;
};

} // namespace

TEST_F(Player, ANilStreamClosesTheMovieKeepsItsNameAndSendsNothing) {
  Open("h264_aac_25fps.mp4");
  EXPECT_EQ(player.MovieFile(), "h264_aac_25fps.mp4");
  EXPECT_EQ(player.FrameCount(), 50);
  // The open movie's workers may still report while it closes; the failed open itself reports nothing.
  statuses.clear();
  player.OpenMovie(nullptr, "missing.mp4");
  EXPECT_EQ(player.MovieFile(), "h264_aac_25fps.mp4");
  EXPECT_EQ(player.FrameCount(), 0);
  EXPECT_EQ(Count(ffsMovie), 0);
  // An unreadable stream fails the same quiet way.
  statuses.clear();
  player.OpenMovie(new TMemoryStream(QByteArray("not a movie")), "junk.mp4");
  EXPECT_EQ(player.MovieFile(), "h264_aac_25fps.mp4");
  EXPECT_TRUE(statuses.empty());
}

TEST_F(Player, PlaysToTheEndWithSoundAndStopsThere) {
  Open("h264_aac_25fps.mp4");
  ASSERT_EQ(statuses.front(), ffsMovie);
  player.Play(true);
  EXPECT_TRUE(player.isPlaying());
  ASSERT_TRUE(WaitForStatus(ffsEOF));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.CurrentFrame(), 49);
  // Play stopped before the end was reported; the decode thread's end of reading may come between.
  auto eof = std::find(statuses.begin(), statuses.end(), ffsEOF);
  auto before = std::find_if(std::make_reverse_iterator(eof), statuses.rend(),
                             [](TFFMpegStatus s) { return s != ffsReadComplete; });
  ASSERT_NE(before, statuses.rend());
  EXPECT_EQ(*before, ffsPlay);
  EXPECT_GT(Count(ffsFrame), 1);
}

TEST_F(Player, ARateChangeRestartsPlayOnlyWhenItChangesAndPlayIsOn) {
  Open("mpeg4_silent_30fps.mp4");
  statuses.clear();
  player.SetSpeed(1.0f);
  EXPECT_EQ(Count(ffsPlay), 0);
  player.SetSpeed(2.0f); // paused: stored only
  EXPECT_EQ(Count(ffsPlay), 0);
  EXPECT_FLOAT_EQ(player.Movie().Speed, 2.0f);
  player.Play(true);
  ProcessUntil([&] { return Count(ffsPlay) == 1; });
  statuses.clear();
  player.SetSpeed(2.0f);
  player.SetSpeed(0.5f);
  ProcessUntil([&] { return Count(ffsPlay) == 2; });
  EXPECT_EQ(Count(ffsPlay), 2);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_FLOAT_EQ(player.Speed(), 0.5f);
  player.Stop();
}

TEST_F(Player, StepsToAFrameAndFlips) {
  Open("mpeg4_silent_30fps.mp4");
  for (int frame : {10, 11, 0, 59}) {
    SCOPED_TRACE(frame);
    statuses.clear();
    player.SetCurrentFrame(frame);
    EXPECT_TRUE(ProcessUntil([&] { return player.Movie().currentTS == int64_t(frame) * 512 && Count(ffsFrame) > 0; }));
    EXPECT_EQ(player.CurrentFrame(), frame);
  }
  player.SetFlipMode(flipHorizontally | flipVertically);
  EXPECT_EQ(player.Movie().renderRequest.FlipMode, flipHorizontally | flipVertically);
  player.SetFlipMode(0);
  EXPECT_EQ(player.Movie().renderRequest.FlipMode, 0);
}

TEST_F(Player, SplitsTheCacheLimitBetweenSoundAndPictures) {
  Open("h264_aac_25fps.mp4");
  player.SetMaxCache(1000000);
  EXPECT_EQ(player.Movie().GetCacheLimit(ckAudio), 80000);
  EXPECT_EQ(player.Movie().GetCacheLimit(ckPicture), 920000);
  EXPECT_EQ(player.MaxCache(), 1000000);
  // A limit that does not divide by 100 loses its remainder first.
  player.SetMaxCache(199);
  EXPECT_EQ(player.MaxCache(), 8 + 92);
}

TEST_F(Player, ReportsTheLibraries) {
  const QString info = TFFMpegMoviePlayer::SupportLibraryInfo();
  EXPECT_TRUE(info.startsWith("avcodec:")) << info.toStdString();
  EXPECT_TRUE(info.contains("\r\nSDL2:    2.")) << info.toStdString();
  EXPECT_TRUE(info.endsWith("\r\n"));
}

TEST(PlayerStatus, TwoWorkersReportingTogetherDeliverBothStatuses) {
  TStatusLog log;
  TFFMpegMovie movie;
  log.Attach(movie);
  std::vector<TFFMpegStatus> delivered;
  movie.PlayerStatusCallback = [&](TFFMpegStatus s) { delivered.push_back(s); };
  std::unique_ptr<TReporter> a(TThread::Create<TReporter>(&movie, ffsFrame));
  std::unique_ptr<TReporter> b(TThread::Create<TReporter>(&movie, ffsEOF));
  a->Start();
  b->Start();
  // Both statuses are stored in the movie before the main thread delivers either.
  int stored = 0;
  ASSERT_TRUE(log.WaitFor([&](TFFMpegStatus) { return ++stored == 2; }));
  for (int i = 0; i < 1000 && delivered.size() < 2; ++i)
    if (!CheckSynchronize()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  a->ShutdownThread();
  b->ShutdownThread();
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, (std::vector<TFFMpegStatus>{ffsFrame, ffsEOF}));
}

TEST(PlayerLibraries, ALibraryThatCannotLoadFailsWithCodeMinus2) {
  class TMissingOpener : public TLibraryOpener {
  public:
    void* Open(const char*, QString& error) override {
      error = "not installed";
      return nullptr;
    }
    void* Symbol(void*, const char*) override { return nullptr; }
    void Close(void*) override {}
  } missing;
  try {
    TFFMpegMoviePlayer player(nullptr, missing);
    FAIL() << "no exception";
  } catch (const EFFMPeg& e) {
    EXPECT_EQ(e.errorCode, -2);
    EXPECT_TRUE(e.Message().contains("libSDL2")) << e.Message().toStdString();
  }
}
