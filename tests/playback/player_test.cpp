// The movie player on SDL's dummy drivers: opening, playing to the end under a simulated clock,
// rate changes, stepping and flipping, the statuses it delivers, and its library and cache set-up.
#include "tests/platform/UiTestEnvironment.h"

#include "movie_helper.h"
#include "playback/MoviePlayer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A clock that stands still until a worker sleeps; the sleep moves it on to the due time. With a
// floor, it never reads less than floor() either.
THRClockSource SimulatedClock(std::function<int64_t()> floor = nullptr) {
  auto now = std::make_shared<std::atomic<int64_t>>(0);
  auto moveTo = [now](int64_t due) {
    int64_t n = now->load();
    while (n < due && !now->compare_exchange_weak(n, due)) {
    }
    return std::max(n, due);
  };
  THRClockSource source;
  source.Now = [now, floor, moveTo] { return floor ? moveTo(floor()) : now->load(); };
  source.SleepUntil = moveTo;
  return source;
}

class Player : public ::testing::Test {
protected:
  explicit Player(THRClockSource clock = SimulatedClock()) : player(nullptr, SystemLibraryOpener(), std::move(clock)) {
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

// The movie's time keeps ahead of the decoder, as on a machine too slow for the movie: in play the
// clock reads at least a second past the newest picture decoded.
class BehindTheClock : public Player, public ::testing::WithParamInterface<const char*> {
protected:
  using TSlot = std::shared_ptr<std::atomic<TFFMpegMovie*>>;
  BehindTheClock() : BehindTheClock(std::make_shared<std::atomic<TFFMpegMovie*>>(nullptr)) {}
  // The movie is known once the player is made, which reads the clock already.
  explicit BehindTheClock(const TSlot& movie)
      : Player(SimulatedClock([movie] { return AheadOfTheDecoder(movie->load()); })) {
    *movie = &player.Movie();
  }

  static int64_t AheadOfTheDecoder(TFFMpegMovie* m) {
    if (m == nullptr || !m->isPlaying) return 0;
    const std::vector<int64_t> decoded = m->PictureDict.Keys();
    if (decoded.empty()) return 0;
    const AVRational tb = m->videoStream->time_base;
    const int64_t ahead = decoded.back() + int64_t(m->FrameRate()) * m->ptsVideoFrameStep;
    return m->movieClock.timeZero() + int64_t(__int128(ahead) * 1'000'000'000 * tb.num / tb.den);
  }
};

// Stands between the decode thread and the container of one player: counts its reads (one a pass of its loop)
// and, while closed, holds them, as a decoder too slow for the movie would. Made before the player opens a movie.
class TContainerReads {
public:
  explicit TContainerReads(TFFMpegMoviePlayer& player) : fPlayer(player) {
    real = AVProc.av_read_frame;
    AVProc.av_read_frame = [](AVFormatContext* c, AVPacket* p) {
      {
        std::unique_lock g(lock);
        ++count;
        holding = closed;
        changed.wait(g, [] { return !closed; });
        holding = false;
      }
      return real(c, p);
    };
  }
  // No read is in flight once the movie is closed.
  ~TContainerReads() {
    Open();
    fPlayer.CloseMovie();
    AVProc.av_read_frame = real;
    count = 0;
  }
  int64_t Count() {
    std::lock_guard g(lock);
    return count;
  }
  void Close() {
    std::lock_guard g(lock);
    closed = true;
  }
  void Open() {
    {
      std::lock_guard g(lock);
      closed = false;
    }
    changed.notify_all();
  }
  // Waits until a read is held. The main thread runs its events meanwhile, as the program's does: the workers' status
  // reports wait for it, and a video thread stopped in one would never pass an ask on to the decoder.
  bool Held() {
    return ProcessUntil(
        [] {
          std::lock_guard g(lock);
          return holding;
        },
        20000);
  }

private:
  TFFMpegMoviePlayer& fPlayer;
  static inline decltype(AVProc.av_read_frame) real = nullptr;
  static inline std::mutex lock;
  static inline std::condition_variable changed;
  static inline int64_t count = 0;
  static inline bool closed = false, holding = false;
};

// Counts the packets with data sent to the decoders of one player, that is what they decode. Made before the
// player opens a movie.
class TDecodedPackets {
public:
  explicit TDecodedPackets(TFFMpegMoviePlayer& player) : fPlayer(player) {
    real = AVProc.avcodec_send_packet;
    count = 0;
    AVProc.avcodec_send_packet = [](AVCodecContext* c, const AVPacket* p) {
      if (p != nullptr && p->size > 0) ++count;
      return real(c, p);
    };
  }
  // No decoder runs once the movie is closed.
  ~TDecodedPackets() {
    fPlayer.CloseMovie();
    AVProc.avcodec_send_packet = real;
  }
  int64_t Count() const { return count.load(); }

private:
  TFFMpegMoviePlayer& fPlayer;
  static inline decltype(AVProc.avcodec_send_packet) real = nullptr;
  static inline std::atomic<int64_t> count{0};
};

// A clock that the test moves on itself, as time passes while the decoder has not delivered yet.
class MovedClock : public Player {
protected:
  using TFloor = std::shared_ptr<std::atomic<int64_t>>;
  MovedClock() : MovedClock(std::make_shared<std::atomic<int64_t>>(0)) {}
  explicit MovedClock(const TFloor& floor) : Player(SimulatedClock([floor] { return floor->load(); })), floor(floor) {}
  TFloor floor;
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
  // Frame n shows at the stream's start time + n steps: both ends reachable, with and without a start time.
  struct Case {
    const char* clip;
    int64_t start;
    int last;
  };
  for (const Case& c : {Case{"h264_late_start.mp4", 5120, 49}, Case{"mpeg4_silent_30fps.mp4", 0, 59}}) {
    SCOPED_TRACE(c.clip);
    Open(c.clip);
    ASSERT_EQ(player.FrameCount(), c.last + 1);
    for (int frame : {10, 11, 0, c.last}) {
      SCOPED_TRACE(frame);
      statuses.clear();
      player.SetCurrentFrame(frame);
      EXPECT_TRUE(ProcessUntil(
          [&] { return player.Movie().currentTS == c.start + int64_t(frame) * 512 && Count(ffsFrame) > 0; }));
      EXPECT_EQ(player.CurrentFrame(), frame);
    }
  }
  player.SetFlipMode(flipHorizontally | flipVertically);
  EXPECT_EQ(player.Movie().renderRequest.FlipMode, flipHorizontally | flipVertically);
  player.SetFlipMode(0);
  EXPECT_EQ(player.Movie().renderRequest.FlipMode, 0);
}

// A frame forward and straight back, as two quick clicks of the step buttons, ends on the frame it started from,
// whether or not the player took up the first step in between.
TEST_F(Player, AStepForwardAndStraightBackEndsWhereItStarted) {
  Open("mpeg4_silent_30fps.mp4");
  TFFMpegMovie& m = player.Movie();
  auto atRest = [&] {
    return !isSet(m.frameRequest.requestTS.load()) && m.lastPresentedPTS.load() == m.currentTS.load();
  };
  player.SetCurrentFrame(10);
  ASSERT_TRUE(ProcessUntil([&] { return atRest() && m.currentTS == 10 * 512; }));
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    player.SetCurrentFrame(11);
    player.SetCurrentFrame(10);
    ASSERT_TRUE(ProcessUntil(atRest));
    EXPECT_EQ(player.CurrentFrame(), 10);
  }
}

// The pictures within the window around the position shown stay decoded: stepping back through them decodes
// nothing, while a step to a picture that fell out of the window decodes again.
TEST_F(Player, AStepBackWithinThePictureWindowNeedsNoDecode) {
  TDecodedPackets decoded(player);
  player.Movie().pictureWindowSeconds = 1.0; // 30 frames of the clip
  Open("mpeg4_silent_30fps.mp4");
  TFFMpegMovie& m = player.Movie();
  auto show = [&](int frame) {
    player.SetCurrentFrame(frame);
    return ProcessUntil(
        [&] { return !isSet(m.frameRequest.requestTS.load()) && m.lastPresentedPTS.load() == frame * 512; });
  };
  for (int frame = 1; frame <= 59; ++frame)
    ASSERT_TRUE(show(frame)) << frame;
  ASSERT_TRUE(WaitForStatus(ffsReadComplete));
  // Pruned at the end of the reading, with the position near the last frame.
  ASSERT_TRUE(ProcessUntil([&] { return !m.PictureDict.ContainsKey(10 * 512); }));
  const int64_t before = decoded.Count();
  for (int frame = 58; frame >= 29; --frame)
    ASSERT_TRUE(show(frame)) << frame;
  EXPECT_EQ(decoded.Count(), before);
  ASSERT_TRUE(show(10));
  EXPECT_GT(decoded.Count(), before);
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

// The clips have a single key frame, so a seek to catch up would go back to the start.
TEST_P(BehindTheClock, ShowsTheNewestDecodedPictureAndReportsTheEnd) {
  Open(GetParam());
  std::vector<int64_t> shown;
  player.StatusCallback = [&](TFFMpegStatus s) {
    statuses.push_back(s);
    if (s == ffsFrame && player.isPlaying()) shown.push_back(player.Movie().lastPresentedPTS.load());
  };
  ASSERT_TRUE(ProcessUntil([&] { return isSet(player.Movie().lastPresentedPTS.load()); }));
  const uint32_t seeks = player.Movie().PictureDict.Generation();
  player.Play(true);
  ASSERT_TRUE(WaitForStatus(ffsEOF));
  EXPECT_FALSE(player.isPlaying());
  // Pictures went on forward to the last one (how many between depends on the decoder's speed),
  // and the decoder read on instead of seeking back to the key frame.
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
              std::adjacent_find(shown.begin(), shown.end()) == shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.back(), player.Movie().VideoEndTS() - player.Movie().ptsVideoFrameStep);
  EXPECT_EQ(player.Movie().PictureDict.Generation(), seeks);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSound, BehindTheClock,
                         ::testing::Values("h264_one_key_sound.mp4", "h264_one_key_silent.mp4"));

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
  EXPECT_TRUE(ProcessUntil([&] { return delivered.size() >= 2; }, 10000));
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

// A frame asked for in play whose picture is decoded again more slowly than the wait for a missing picture is
// still shown, and play goes on from it to the end.
TEST_F(Player, AFrameAskedForInPlayShowsWhenItsPictureComesLate) {
  // Before the reads, whose end closes the movie: the statuses that close delivers still reach it.
  std::vector<int64_t> shown;
  bool asked = false;
  TContainerReads reads(player); // before the decode thread starts, which reads through it
  Open("mpeg4_silent_30fps.mp4");
  player.SetMaxCache(1000000); // eight pictures: going back means decoding again
  player.StatusCallback = [&](TFFMpegStatus s) {
    statuses.push_back(s);
    if (s != ffsFrame || !player.isPlaying()) return;
    shown.push_back(player.Movie().lastPresentedPTS.load());
    // Asked while the video thread waits for this report: play is still at this frame, however far a busy machine
    // let it run before the test looked.
    if (!asked && player.CurrentFrame() >= 40) {
      asked = true;
      reads.Close();
      player.SetCurrentFrame(2);
    }
  };
  player.Play(true);
  ASSERT_TRUE(ProcessUntil([&] { return asked; }, 20000));
  ASSERT_TRUE(reads.Held());
  // The video thread asks the decoder again after each wait for the picture; the third ask comes after at least
  // one whole wait ran out.
  TDecodeRequest& request = player.Movie().decodeRequest;
  for (int ask = 0; ask < 3; ++ask) {
    {
      std::lock_guard g(request.lock);
      request.seekTS = TSUnset;
    }
    ASSERT_TRUE(ProcessUntil([&] {
      std::lock_guard g(request.lock);
      return isSet(request.seekTS);
    })) << ask;
  }
  shown.clear();
  reads.Open();
  ASSERT_TRUE(WaitForStatus(ffsEOF)) << ::testing::PrintToString(shown) << " at " << player.Movie().currentTS.load();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 2 * 512) << ::testing::PrintToString(shown);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.back(), 59 * 512);
}

// Play asked for before the first picture is decoded starts with that picture, however long it took, and
// shows every picture after it: the clock starts with the first picture presented, not with the ask.
TEST_F(MovedClock, PlayStartedBeforeTheFirstPictureShowsEveryPicture) {
  std::vector<int64_t> shown; // before the reads, as above
  TContainerReads reads(player); // before the decode thread starts, which reads through it
  reads.Close();
  Open("mpeg4_silent_30fps.mp4");
  player.StatusCallback = [&](TFFMpegStatus s) {
    statuses.push_back(s);
    if (s == ffsFrame && player.isPlaying()) shown.push_back(player.Movie().lastPresentedPTS.load());
  };
  player.Play(true);
  ASSERT_TRUE(reads.Held());
  floor->store(2'000'000'000); // two seconds, two thirds of the movie, pass before the first read
  reads.Open();
  ASSERT_TRUE(WaitForStatus(ffsEOF));
  std::vector<int64_t> every;
  for (int64_t frame = 0; frame < 60; ++frame)
    every.push_back(frame * 512);
  EXPECT_EQ(shown, every);
}

// A worker waiting at the end for what the movie does not hold (here sound past its end, which the audio thread
// asks for while the clock runs on) leaves the decoder resting: reading on gives nothing more.
TEST_F(Player, TheDecoderRestsAtTheEndWhileAWorkerWaitsThere) {
  TContainerReads reads(player);
  Open("h264_aac_25fps.mp4");
  player.Play(true);
  ASSERT_TRUE(WaitForStatus(ffsEOF));
  TFFMpegMovie& m = player.Movie();
  const int64_t start = m.audioStream->start_time != AV_NOPTS_VALUE ? m.audioStream->start_time : 0;
  const int64_t pastTheSound = start + m.audioStream->duration + m.ptsAudioFrameStep;
  const int64_t before = reads.Count();
  m.decodeRequest.notifyAudioTS = pastTheSound;
  m.setDecodeSeek(TSUnset, pastTheSound);
  // The player sits at the end while frames are stepped to and shown: the decoder reads once or twice for the
  // ask, then waits.
  for (int i = 0; i < 20; ++i) {
    statuses.clear();
    player.SetCurrentFrame(47 + i % 2);
    ASSERT_TRUE(WaitForStatus(ffsFrame));
  }
  EXPECT_LE(reads.Count() - before, 4);
  m.decodeRequest.notifyAudioTS = TSUnset;
}
