// Sizes of the toolkit's standard parts (scroll bars, edges, check marks), under the numbers the rest of the
// program asks for them by. Values come from the running style; without a GUI they are the usual defaults.
#pragma once

#include <optional>

constexpr int SM_CXVSCROLL = 2;      // width of a vertical scroll bar
constexpr int SM_CYHSCROLL = 3;      // height of a horizontal scroll bar
constexpr int SM_CXEDGE = 45;        // width of a sunken edge
constexpr int SM_CXMENUCHECK = 71;   // width of a menu's check mark
constexpr int SM_CXFOCUSBORDER = 83; // width of the focus rectangle's side

// The size under the given number, or 0 for a number not listed above.
int GetSystemMetrics(int index);

// Tests pin a metric to a value, or give it back to the style with std::nullopt.
void OverrideSystemMetric(int index, std::optional<int> value);
