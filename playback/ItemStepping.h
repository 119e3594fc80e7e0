// Previous and next item of the current list, by index, and the progress label of the list tracker.
#pragma once

#include <QString>
#include <optional>

// Where the current item stands in its list of count children.
constexpr int kNoCurrentItem = -2; // there is no current item
constexpr int kItemNotInList = -1; // neither it nor a child like it is in the list

// The index of the item to show, or none.
std::optional<int> PreviousItemIndex(int index, int count);
// In auto-play the last item is followed by the first.
std::optional<int> NextItemIndex(int index, int count, bool autoPlay);
// "position/count" of a tracker over min..max.
QString SequenceProgress(int position, int min, int max);
