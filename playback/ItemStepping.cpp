/*
 * Maps the two sentinel indexes to a position, then steps one index from it.
 */
#include "playback/ItemStepping.h"

std::optional<int> PreviousItemIndex(int index, int count) {
  if (index == kNoCurrentItem)
    index = count; // the last child precedes
  else if (index == kItemNotInList)
    index = 0;
  // Index 0, or any index past count, has no previous item.
  if (index > 0 && index <= count) return index - 1;
  return std::nullopt;
}

std::optional<int> NextItemIndex(int index, int count, bool autoPlay) {
  if (count <= 0) return std::nullopt;
  if (index == kNoCurrentItem)
    index = -1; // the first child follows
  else if (index == kItemNotInList)
    index = count - 1;
  // The last index wraps to the first only in auto-play.
  if (index < count - 1) return index + 1;
  if (autoPlay) return 0;
  return std::nullopt;
}

QString SequenceProgress(int position, int min, int max) {
  // Position 5 over 3..7 reads 3/5.
  return QStringLiteral("%1/%2").arg(position - min + 1).arg(max - min + 1);
}
