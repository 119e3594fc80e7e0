// Auto-play of a list: how often an animation plays and how long a picture stays (the item's COUNT), and
// the skipping of items with a count of 0, which ends auto-play once every item of the list was skipped.
#pragma once

#include <QString>

// Without a COUNT an animation plays once and a picture stays five seconds.
constexpr int kDefaultRepeats = 1, kDefaultPictureSeconds = 5;
// The auto-play settings on a presentation's tiles change an item's COUNT one step at a time within these.
constexpr int kAutoPlaySettingMin = 1, kAutoPlaySettingMax = 10;

// An item's COUNT as a decimal number; missing or not a number gives fallback.
int AutoPlayCount(const QString& count, int fallback);
// How often an animation plays: its COUNT, 1 without one.
int AutoPlayRepeats(const QString& count);
// How long a picture stays, in ms: its COUNT in seconds (5 without one), kept within 1 s to an hour.
int AutoPlayPictureMs(const QString& count);
// The count the auto-play settings show for an item: an animation's repeats or a picture's seconds.
int AutoPlaySettingCount(const QString& count, bool animation);
// The count after one step (+1 or -1) of the settings' buttons, kept within their range.
int StepAutoPlaySetting(int count, int step);

enum class TAutoPlayStep { Show, Skip, End };

// The first item skipped in a run of skipped items: met again, the whole list was skipped.
class TAutoPlaySkipper {
public:
  // The step for item (identified by its address) with its COUNT; outside auto-play every item shows.
  TAutoPlayStep Decide(const void* item, const QString& count, bool autoPlay);
  // The item remembered, nothing when none is; forgotten before it is freed (another item could take its place).
  const void* FirstSkipped() const { return fFirstSkipped; }
  void Forget() { fFirstSkipped = nullptr; }

private:
  const void* fFirstSkipped = nullptr;
};
