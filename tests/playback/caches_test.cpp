// The picture and packet caches and the movie clock, as tables.
#include "playback/CacheLists.h"
#include "playback/HRTimer.h"
#include "playback/LibraryOpener.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct FFmpeg : ::testing::Test {
  static void SetUpTestSuite() { FFMpegApi::av_register_all(); }
};

AVPacket* packet(int64_t dts, int size, int64_t duration = 10) {
  AVPacket* p = AVProc.av_packet_alloc();
  EXPECT_EQ(AVProc.av_new_packet(p, size), 0);
  p->dts = p->pts = dts;
  p->duration = duration;
  return p;
}

void fill(TPacketList& list, std::initializer_list<int64_t> keys, int size = 100) {
  for (int64_t k : keys)
    list.Add(k, packet(k, size));
}

// A 16×16 picture in 4:2:0: 384 bytes.
AVFrame* frame(int64_t pts, int64_t duration = 10) {
  static auto getBuffer = reinterpret_cast<decltype(&::av_frame_get_buffer)>(
      SystemLibraryOpener().Symbol(AVProc.handle[avlUtil], "av_frame_get_buffer"));
  AVFrame* f = AVProc.av_frame_alloc();
  f->format = AV_PIX_FMT_YUV420P;
  f->width = f->height = 16;
  EXPECT_EQ(getBuffer(f, 0), 0);
  f->pts = pts;
  f->pkt_duration = duration;
  return f;
}

} // namespace

TEST_F(FFmpeg, PacketListLookups) {
  TPacketList empty;
  EXPECT_EQ(empty.FindIndex(5), 0);
  EXPECT_EQ(empty.HighestBefore(0, 100), -1);
  TPacketList list;
  fill(list, {20, 0, 10}); // kept sorted whatever the order of adding
  EXPECT_EQ(list.Keys(), (std::vector<int64_t>{0, 10, 20}));
  EXPECT_EQ(list.Size(), 300);

  struct {
    int64_t key;
    int index;
  } find[] = {{10, 1}, {15, 2}, {30, 3}, {-5, 0}};
  for (auto& c : find)
    EXPECT_EQ(list.FindIndex(c.key), c.index) << c.key;

  struct {
    int64_t low, high, result;
  } before[] = {{5, 15, 10}, {5, 20, -1}, {-10, 25, 20}, {11, 15, -1}};
  for (auto& c : before)
    EXPECT_EQ(list.HighestBefore(c.low, c.high), c.result) << c.low << ".." << c.high;

  // A reader gets a reference of its own, which outlives the entry.
  AVPacket* p = list.RefItem(10);
  ASSERT_NE(p, nullptr);
  list.Remove(10);
  EXPECT_EQ(p->dts, 10);
  EXPECT_EQ(p->size, 100);
  AVProc.av_packet_free(&p);
  EXPECT_EQ(list.RefItem(30), nullptr);
  list.Add(10, packet(10, 100));

  // A packet spans its duration; another one at the same dts replaces it.
  EXPECT_TRUE(list.ContainsKey(10));
  EXPECT_TRUE(list.ContainsKey(15)); // inside the packet at 10, before the lookup place at 20
  EXPECT_FALSE(list.ContainsKey(-1));
  list.Add(10, packet(10, 50));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Size(), 250);
  list.Remove(11);
  EXPECT_EQ(list.Count(), 3);
  list.Remove(10);
  EXPECT_EQ(list.Keys(), (std::vector<int64_t>{0, 20}));
  EXPECT_EQ(list.Size(), 200);

  // Taking a packet hands it over: it leaves the list and its bytes with it.
  EXPECT_EQ(list.Take(15), nullptr);
  AVPacket* taken = list.Take(20);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->dts, 20);
  EXPECT_EQ(list.Keys(), (std::vector<int64_t>{0}));
  EXPECT_EQ(list.Size(), 100);
  AVProc.av_packet_free(&taken);
}

TEST_F(FFmpeg, PacketRunsAndTheEndMarker) {
  TPacketList list;
  fill(list, {0, 10, 20, 40});
  // 0, 10 and 20 follow each other; 30 is the first gap. A position inside a packet belongs to it.
  struct {
    int64_t from, end;
  } runs[] = {{0, 30}, {10, 30}, {15, 30}, {30, 30}, {40, 50}, {-5, -5}};
  for (auto& c : runs)
    EXPECT_EQ(list.EndOfRun(c.from), c.end) << c.from;
  EXPECT_FALSE(list.EndMarkedBy(1000)); // no marker yet
  list.AddEndMarker(50);
  EXPECT_EQ(list.EndOfRun(40), 50); // a marker has no duration: the run ends at it
  EXPECT_FALSE(list.EndMarkedBy(49));
  EXPECT_TRUE(list.EndMarkedBy(50));
  AVPacket* marker = list.RefItem(50);
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(TPacketList::isEndMarker(marker));
  AVProc.av_packet_free(&marker);
}

TEST_F(FFmpeg, AudioPacketsAreStoredOnceByTheirDts) {
  // pts one packet ahead of dts: a packet's pts falls on the next packet's dts.
  auto audio = [](int64_t dts) {
    AVPacket* p = packet(dts, 100);
    p->pts = dts + 10;
    return p;
  };
  TPacketList list;
  ASSERT_TRUE(list.AddIfMissing(audio(10)));
  EXPECT_TRUE(list.AddIfMissing(audio(0))); // its pts is held as a dts, the packet itself is not
  AVPacket* again = audio(10);
  EXPECT_FALSE(list.AddIfMissing(again));
  AVProc.av_packet_free(&again);
  EXPECT_EQ(list.Keys(), (std::vector<int64_t>{0, 10}));
  EXPECT_EQ(list.Size(), 200);
}

TEST_F(FFmpeg, FrameListFindsThePictureWhoseSpanHoldsThePosition) {
  TFrameList list;
  for (int64_t pts : {1000, 1010, 1020}) {
    AVFrame* f = frame(pts);
    list.Add(f); // the list keeps its own reference
    AVProc.av_frame_free(&f);
  }
  EXPECT_EQ(list.Size(), 3 * 384);
  struct {
    int64_t pts, found;
  } cases[] = {{1000, 1000}, {1005, 1000}, {1019, 1010}, {1029, 1020}, {1030, -1}, {0, -1}, {999, -1}};
  AVFrame* shown = AVProc.av_frame_alloc();
  for (auto& c : cases) {
    bool found = list.RefItem(c.pts, shown);
    EXPECT_EQ(found ? shown->pts : -1, c.found) << c.pts;
    AVProc.av_frame_unref(shown);
  }
  // A picture without a duration spans its own position only.
  AVFrame* f = frame(2000, 0);
  list.Add(f);
  AVProc.av_frame_free(&f);
  EXPECT_TRUE(list.ContainsKey(2000));
  EXPECT_FALSE(list.ContainsKey(2001));
  ASSERT_TRUE(list.RefItem(2000, shown));
  EXPECT_EQ(FrameCompare(shown, 1990), -10);
  // The reference stays good when the list lets the picture go.
  list.Clear();
  EXPECT_EQ(shown->pts, 2000);
  EXPECT_NE(shown->data[0], nullptr);
  AVProc.av_frame_free(&shown);
}

TEST_F(FFmpeg, PruningKeepsTheEntriesNearestThePosition) {
  struct Case {
    int64_t preserve;
    int64_t maxSize;
    bool force;
    std::vector<int64_t> kept;
  };
  const Case cases[] = {
      // Down to below four fifths of the limit (800 bytes: seven packets left), farthest first.
      {50, 1000, false, {20, 30, 40, 50, 60, 70, 80}},
      {0, 1000, false, {0, 10, 20, 30, 40, 50, 60}},
      // A tie goes against the last entry.
      {45, 1000, false, {10, 20, 30, 40, 50, 60, 70}},
      // The packet list's "keep nothing in particular" drops the oldest first.
      {TPacketList::KeepOldest, 1000, false, {30, 40, 50, 60, 70, 80, 90}},
      // Under its limit a list keeps everything, unless forced: then the limit drops by quarters.
      {50, 10000, false, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {50, 1300, true, {20, 30, 40, 50, 60, 70, 80}},
  };
  for (const Case& c : cases) {
    TPacketList list;
    fill(list, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    list.SetMaxSize(c.maxSize);
    bool changed = list.Prune(c.preserve, c.force);
    EXPECT_EQ(list.Keys(), c.kept) << c.preserve << " " << c.maxSize;
    EXPECT_EQ(changed, c.kept.size() != 10);
    EXPECT_EQ(list.Size(), int64_t(c.kept.size()) * 100);
  }
  TPacketList empty;
  EXPECT_FALSE(empty.Prune(0, true));
  // The limit that starts at the largest value does not overflow when scaled.
  EXPECT_EQ(ScaleLimit(std::numeric_limits<int64_t>::max(), 4, 5), int64_t(7378697629483820645));
}

// Pruning for play, with the position shown and the last picture the decoder passed: what lies before the position
// goes first, oldest first, then what the decoder gives again (beyond what it passed), farthest first. What lies
// between the two never goes, even when the list stays over its limit.
TEST(CacheList, PruningForPlayKeepsWhatTheDecoderPassedAheadOfThePosition) {
  constexpr int64_t Nothing = std::numeric_limits<int64_t>::min(); // a forced prune: nothing passed counts
  const std::initializer_list<int64_t> Ten = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  struct Case {
    std::initializer_list<int64_t> held;
    int64_t maxSize, shown, passed;
    std::vector<int64_t> kept;
  };
  const Case cases[] = {
      // Three must go (seven left below four fifths of 1000), and enough lie before the position.
      {Ten, 1000, 45, 90, {30, 40, 50, 60, 70, 80, 90}},
      {Ten, 1000, 95, 95, {30, 40, 50, 60, 70, 80, 90}},
      // Early in play too few lie before it: the list stays over four fifths rather than lose a picture passed.
      {Ten, 1000, 20, 90, {20, 30, 40, 50, 60, 70, 80, 90}},
      {Ten, 1000, 0, 90, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      // The decoder has passed 89 only: 90 comes again before it is due.
      {Ten, 1000, 20, 89, {20, 30, 40, 50, 60, 70, 80}},
      {Ten, 1000, 0, 60, {0, 10, 20, 30, 40, 50, 60}},
      {Ten, 1000, 0, 70, {0, 10, 20, 30, 40, 50, 60, 70}},
      // The decoder behind the position (play jumped ahead): everything before the position may go first.
      {Ten, 1000, 50, 40, {30, 40, 50, 60, 70, 80, 90}},
      {Ten, 1000, 10, 0, {10, 20, 30, 40, 50, 60, 70}},
      // A forced prune keeps nothing in particular: before the position first, then the farthest ahead.
      {Ten, 1000, 20, Nothing, {20, 30, 40, 50, 60, 70, 80}},
      // After a seek back to 0 (the decoder starts again before 40): the pictures ahead come again.
      {{40, 50, 60, 70, 80, 90}, 600, 0, -1, {40, 50, 60, 70}},
      // A hole the decoder left behind is no reason to keep what lies around it.
      {{0, 10, 50, 60, 70, 80, 90}, 700, 55, 90, {50, 60, 70, 80, 90}},
      // Under four fifths of its limit nothing goes.
      {Ten, 10000, 45, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {Ten, 1255, 95, 95, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {Ten, 1250, 95, 95, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
  };
  for (const Case& c : cases) {
    TPacketList list;
    fill(list, c.held);
    list.SetMaxSize(c.maxSize);
    EXPECT_EQ(list.PruneForPlay(c.shown, c.passed), c.kept.size() != c.held.size()) << c.shown << " " << c.passed;
    EXPECT_EQ(list.Keys(), c.kept) << c.shown << " " << c.passed << " " << c.maxSize;
    EXPECT_EQ(list.Size(), int64_t(c.kept.size()) * 100);
  }
}

// The window around the position shown, as the position moves: an entry stays while the position is at most the
// window away from it, on either side; one that went never comes back by moving the position.
TEST_F(FFmpeg, AWindowAroundThePositionKeepsWhatLiesWithinIt) {
  constexpr int64_t Unbounded = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t window;
    std::vector<int64_t> positions; // in the order the position moves
    std::vector<int64_t> kept;
  };
  const Case cases[] = {
      // Both sides, each limit kept, one step beyond it gone.
      {20, {50}, {30, 40, 50, 60, 70}},
      {19, {50}, {40, 50, 60}},
      {20, {45}, {30, 40, 50, 60}},
      {0, {50}, {50}},
      {0, {55}, {}},
      // Moving forward leaves what lies behind the window.
      {20, {60, 70, 80}, {60, 70, 80}},
      // Stepping back within the window loses nothing that lies after the position.
      {20, {90, 80, 70}, {70, 80, 90}},
      {30, {90, 75, 60}, {60, 70, 80, 90}},
      // Stepping back beyond it: what lay there had gone already.
      {20, {90, 40}, {}},
      // Positions before and after every entry.
      {150, {-100}, {0, 10, 20, 30, 40, 50}},
      {25, {115}, {90}},
      {Unbounded, {Unbounded}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {Unbounded, {-1000}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
  };
  for (const Case& c : cases) {
    TPacketList list;
    fill(list, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    for (int64_t p : c.positions)
      list.KeepAround(p, c.window);
    EXPECT_EQ(list.Keys(), c.kept) << ::testing::PrintToString(c.positions) << " window " << c.window;
    EXPECT_EQ(list.Size(), int64_t(c.kept.size()) * 100);
  }
}

// On a simulated clock: a sleep goes until its due tick, and none is asked for 0 or fewer ticks.
TEST(HRTimer, WaitsAndZeroOnASimulatedClock) {
  int64_t now = 1000;
  std::vector<int64_t> sleeps;
  THRTimer clock({[&] { return now; },
                  [&](int64_t due) {
                    sleeps.push_back(due);
                    now = due;
                  }});
  EXPECT_EQ(clock.Frequency(), 1000000000);
  clock.WaitFor(0);
  clock.WaitFor(-5);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(clock.now(), 1000);
  clock.WaitFor(1);
  clock.WaitFor(clock.Frequency() / 100);
  EXPECT_EQ(sleeps, (std::vector<int64_t>{1001, 1001 + 10000000}));

  EXPECT_EQ(clock.resetClock(12345), 12345);
  EXPECT_EQ(clock.timeZero(), 12345);
  EXPECT_EQ(clock.elapsedTime(), now - 12345);
  EXPECT_EQ(clock.resetClock(-1), now);
  EXPECT_EQ(clock.elapsedTime(), 0);
  now += 500;
  EXPECT_EQ(clock.elapsedTime(), 500);
  EXPECT_EQ(clock.resetClock(-2), -2); // only -1 means now
}

// The player's clock source sleeps until the due tick of the monotonic clock.
TEST(HRTimer, MonotonicSourceSleepsUntilTheDueTick) {
  const THRClockSource source = MonotonicClockSource();
  const int64_t due = source.Now() + 1000000; // 1 ms
  source.SleepUntil(due);
  EXPECT_GE(source.Now(), due);
}
