/*
 * Turns an item's COUNT text into animation repeats, picture times in ms and the values the
 * settings show and step. TAutoPlaySkipper decides for each item in turn whether it shows, is
 * skipped for a count of 0, or ends auto-play when the first skipped item comes round again.
 */
#include "content/AutoPlay.h"

#include <algorithm>

int AutoPlayCount(const QString& count, int fallback) {
  bool ok = false;
  const int n = count.trimmed().toInt(&ok, 10);
  return ok ? n : fallback;
}

int AutoPlayRepeats(const QString& count) {
  return AutoPlayCount(count, kDefaultRepeats);
}

int AutoPlayPictureMs(const QString& count) {
  // A count that is not a number gives 5000 ms, "0" is raised to 1000 and "7200" is lowered to
  // 3600000.
  return std::clamp(AutoPlayCount(count, kDefaultPictureSeconds), 1, 3600) * 1000;
}

int AutoPlaySettingCount(const QString& count, bool animation) {
  return AutoPlayCount(count, animation ? kDefaultRepeats : kDefaultPictureSeconds);
}

int StepAutoPlaySetting(int count, int step) {
  return std::max(kAutoPlaySettingMin, std::min(kAutoPlaySettingMax, count + step));
}

TAutoPlayStep TAutoPlaySkipper::Decide(const void* item, const QString& count, bool autoPlay) {
  if (autoPlay) {
    if (!fFirstSkipped)
      fFirstSkipped = item;
    else if (fFirstSkipped == item) {
      fFirstSkipped = nullptr;
      return TAutoPlayStep::End;
    }
    // A missing count falls back to 1 here, so only a count of 0 skips, and the remembered item
    // stays.
    if (AutoPlayCount(count, 1) == 0) return TAutoPlayStep::Skip;
  }
  // A shown item ends the run of skipped items, so the next skip starts a new run.
  fFirstSkipped = nullptr;
  return TAutoPlayStep::Show;
}
