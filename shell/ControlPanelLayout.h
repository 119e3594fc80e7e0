// The arithmetic of the control panel on the right of the main window: its rows of buttons and badges (the
// rows of the UI kit), and the middle groups spread down the room between the top and bottom groups.
#pragma once

#include "uikit/controls/ControlRows.h"

#include <array>
#include <optional>

// The middle groups of the panel between Top (below the top groups) and Limit (above the bottom groups).
// The gap between groups is at most kMaxControlGap; what is left over goes half above the first group and
// half between the first and the second.
inline constexpr int kMaxControlGap = 40;

// The middle groups, top to bottom: the page buttons, the presentation controls, the play controls.
inline constexpr int kControlGroups = 3;
using TControlGroupHeights = std::array<std::optional<int>, kControlGroups>; // none: the group is hidden

struct TControlColumn {
  std::array<int, kControlGroups> Tops{}; // of the visible groups
  int Gap = 0;
  bool Filled = false; // the last group's bottom and a gap end exactly at Limit
};

TControlColumn SpreadControlColumn(int Top, int Limit, const TControlGroupHeights& Heights);
