// The picture and packet caches and the movie clock, as tables.
#include "playback/CacheLists.h"
#include "playback/HRTimer.h"
#include "playback/LibraryOpener.h"

#include <gtest/gtest.h>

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
  for (int64_t k : keys) list.Add(k, packet(k, size));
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

std::vector<int64_t> keys(const TPacketList& list) {
  std::vector<int64_t> k;
  for (int i = 0; i < list.Count(); ++i) k.push_back(list[i]->dts);
  return k;
}

} // namespace

TEST_F(FFmpeg, PacketListLookups) {
  TPacketList empty;
  EXPECT_EQ(empty.FindIndex(5), 0);
  EXPECT_EQ(empty.HighestBefore(0, 100), -1);
  TPacketList list;
  fill(list, {20, 0, 10}); // kept sorted whatever the order of adding
  EXPECT_EQ(keys(list), (std::vector<int64_t>{0, 10, 20}));
  EXPECT_EQ(list.size, 300);

  struct { int64_t key; int index; } find[] = {{10, 1}, {15, 2}, {30, 3}, {-5, 0}};
  for (auto& c : find) EXPECT_EQ(list.FindIndex(c.key), c.index) << c.key;

  struct { int64_t low, high, result; } before[] = {{5, 15, 10}, {5, 20, -1}, {-10, 25, 20}, {11, 15, -1}};
  for (auto& c : before) EXPECT_EQ(list.HighestBefore(c.low, c.high), c.result) << c.low << ".." << c.high;

  AVPacket* p = nullptr;
  ASSERT_TRUE(list.TryGetValue(15, p));
  EXPECT_EQ(p->dts, 20);
  EXPECT_FALSE(list.TryGetValue(30, p));
  EXPECT_EQ(p, nullptr);

  // A packet spans its duration; another one at the same dts replaces it.
  EXPECT_TRUE(list.ContainsKey(10));
  EXPECT_FALSE(list.ContainsKey(15)); // the lookup place is the packet at 20
  list.Add(10, packet(10, 50));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.size, 250);
  list.Remove(11);
  EXPECT_EQ(list.Count(), 3);
  list.Remove(10);
  EXPECT_EQ(keys(list), (std::vector<int64_t>{0, 20}));
  EXPECT_EQ(list.size, 200);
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
  EXPECT_EQ(keys(list), (std::vector<int64_t>{0, 10}));
  EXPECT_EQ(list.size, 200);
}

TEST_F(FFmpeg, FrameListFindsThePictureWhoseSpanHoldsThePosition) {
  TFrameList list;
  for (int64_t pts : {1000, 1010, 1020}) {
    AVFrame* f = frame(pts);
    list.Add(f); // the list keeps its own reference
    AVProc.av_frame_free(&f);
  }
  EXPECT_EQ(list.size, 3 * 384);
  struct { int64_t pts, found; } cases[] = {{1000, 1000}, {1005, 1000}, {1019, 1010}, {1029, 1020}, {1030, -1}, {0, -1}, {999, -1}};
  for (auto& c : cases) {
    AVFrame* f = list.GetItem(c.pts);
    EXPECT_EQ(f != nullptr ? f->pts : -1, c.found) << c.pts;
  }
  // A picture without a duration spans its own position only.
  AVFrame* f = frame(2000, 0);
  list.Add(f);
  AVProc.av_frame_free(&f);
  EXPECT_TRUE(list.ContainsKey(2000));
  EXPECT_FALSE(list.ContainsKey(2001));
  EXPECT_EQ(FrameCompare(list.GetItem(2000), 1990), -10);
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
    list.maxSize = c.maxSize;
    bool changed = list.Prune(c.preserve, c.force);
    EXPECT_EQ(keys(list), c.kept) << c.preserve << " " << c.maxSize;
    EXPECT_EQ(changed, c.kept.size() != 10);
    EXPECT_EQ(list.size, int64_t(c.kept.size()) * 100);
  }
  TPacketList empty;
  EXPECT_FALSE(empty.Prune(0, true));
  // The limit that starts at the largest value does not overflow when scaled.
  EXPECT_EQ(ScaleLimit(std::numeric_limits<int64_t>::max(), 4, 5), int64_t(7378697629483820645));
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
