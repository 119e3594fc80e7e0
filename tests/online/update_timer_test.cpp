// The automatic update check's schedule on a simulated timer and clock, and when the program hands the
// downloaded updates to the updater by itself.
#include "online/UpdateSchedule.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;

// A timer on a simulated clock: RunUntil advances the clock to each due tick and fires it.
class SimulatedTimer : public TUpdateTimer {
public:
  bool Enabled() const override { return enabled; }
  void Arm(int intervalMs) override {
    enabled = true;
    interval = intervalMs;
    due = now + intervalMs;
  }
  // Fires the ticks due up to the time given; returns the times at which they fired.
  std::vector<int64_t> RunUntil(int64_t until, const std::function<void()>& tick) {
    std::vector<int64_t> fired;
    while (enabled && due <= until) {
      now = due;
      due = now + interval;
      fired.push_back(now);
      tick();
    }
    now = until;
    return fired;
  }
  bool enabled = false;
  int interval = 0;
  int64_t now = 0, due = 0;
};

class UpdateTimer : public ::testing::Test {
protected:
  UpdateTimer() { timer.Arm(TUpdateSchedule::kFirstTickMs); } // the window enables it when shown

  TUpdateSchedule::THost Host() {
    TUpdateSchedule::THost host;
    host.Playing = [this] { return playing; };
    host.SendUsage = [this] { return sendUsage; };
    host.UsageAge = [this] { return double(timer.now - countingSince) / kDay; };
    host.UploadUsage = [this] {
      uploads.push_back(timer.now);
      countingSince = timer.now;
    };
    host.CheckUpdates = [this] {
      checks.push_back(timer.now);
      if (checkFails) schedule.StateChanged(usServerErrorRetry); // the client reports the failed check
    };
    return host;
  }
  std::vector<int64_t> Run(int64_t until) {
    return timer.RunUntil(until, [this] { schedule.Tick(); });
  }

  SimulatedTimer timer;
  TUpdateSchedule schedule{timer, Host()};
  bool playing = false, sendUsage = false, checkFails = false;
  int64_t countingSince = 0;
  std::vector<int64_t> checks, uploads;
};

using Times = std::vector<int64_t>;

} // namespace

TEST_F(UpdateTimer, FirstCheckAfterTwoSecondsThenDaily) {
  EXPECT_EQ(Run(2 * kDay + 2 * kSecond), Times({2 * kSecond, kDay + 2 * kSecond, 2 * kDay + 2 * kSecond}));
  EXPECT_EQ(checks, Times({2 * kSecond, kDay + 2 * kSecond, 2 * kDay + 2 * kSecond}));
}

TEST_F(UpdateTimer, WhileAMoviePlaysTheCheckWaitsAMinuteAgainAndAgain) {
  playing = true;
  EXPECT_EQ(Run(3 * kMinute), Times({2 * kSecond, kMinute + 2 * kSecond, 2 * kMinute + 2 * kSecond}));
  EXPECT_TRUE(checks.empty());
  EXPECT_TRUE(timer.enabled);
  playing = false;
  Run(4 * kMinute);
  EXPECT_EQ(checks, Times({3 * kMinute + 2 * kSecond}));
  EXPECT_EQ(timer.due, 3 * kMinute + 2 * kSecond + kDay);
}

TEST_F(UpdateTimer, EachFailedAutomaticCheckIsRepeatedAfterAnHour) {
  checkFails = true;
  Run(2 * kHour + 2 * kSecond);
  EXPECT_EQ(checks, Times({2 * kSecond, kHour + 2 * kSecond, 2 * kHour + 2 * kSecond}));
  EXPECT_EQ(timer.interval, TUpdateSchedule::kRetryMs) << "set to an hour, not toggled back to a day";
  checkFails = false;
  Run(3 * kHour + 2 * kSecond);
  EXPECT_EQ(timer.interval, TUpdateSchedule::kDayMs) << "a good check goes back to daily";
  EXPECT_EQ(timer.due, 3 * kHour + 2 * kSecond + kDay);

  // A failure the user's own check met while the timer was off changes nothing; nor does another state.
  timer.enabled = false;
  schedule.StateChanged(usServerErrorRetry);
  EXPECT_FALSE(timer.enabled);
  timer.Arm(TUpdateSchedule::kDayMs);
  for (TUpdateState other : {usServerError, usNoneAvailable, usCheckComplete}) {
    schedule.StateChanged(other);
    EXPECT_EQ(timer.interval, TUpdateSchedule::kDayMs) << other;
  }
}

TEST_F(UpdateTimer, TheUsageUploadComesWithTheCheckOnceItsSevenDaysAreFull) {
  sendUsage = true;
  countingSince = -6 * kDay;
  Run(2 * kDay + 2 * kSecond); // day 6 at the first tick, 7 at the second
  EXPECT_EQ(uploads, Times({kDay + 2 * kSecond}));
  EXPECT_EQ(checks.size(), 3u) << "the check comes with the upload";
  sendUsage = false;
  countingSince = -30 * kDay;
  Run(3 * kDay + 2 * kSecond);
  EXPECT_EQ(uploads.size(), 1u) << "with SendUsage off nothing is sent";
}

TEST(UpdateInstallMoment, AskDownloadClose) {
  const struct {
    const char* option;
    bool downloaded, closing;
  } cases[] = {{"Ask", false, false}, {"Download", true, false}, {"Close", false, true}, {"close", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(InstallsUpdatesAt(c.option, TInstallMoment::imDownloaded), c.downloaded) << c.option;
    EXPECT_EQ(InstallsUpdatesAt(c.option, TInstallMoment::imClosing), c.closing) << c.option;
  }
}
