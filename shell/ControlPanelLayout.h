// The arithmetic of the control panel on the right of the main window: rows of buttons centred across a
// span, badges centred on their buttons, and the middle groups spread down the room between the top and
// bottom groups.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>

class TControl;

// The visible ones of Controls side by side in order, from Offset plus half the room Span's width leaves
// them, at Top.
void HSpace(std::initializer_list<TControl*> Controls, int Offset, int Top, const TControl* Span);

// When Anchor is visible: Controls centred on one another (within the largest width and height among them)
// at Anchor's top-left.
void AlignTo(std::initializer_list<TControl*> Controls, const TControl* Anchor);
// The same in Anchor's top-right corner, inside it.
void AlignToTopRight(std::initializer_list<TControl*> Controls, const TControl* Anchor);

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
