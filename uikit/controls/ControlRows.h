// Controls set in a row centred across a span, and controls centred on one another over an anchor (a badge and
// its number on a button).
#pragma once

#include <initializer_list>

class TControl;

// The visible ones of Controls side by side in order, from Offset plus half the room Span's width leaves
// them, at Top.
void HSpace(std::initializer_list<TControl*> Controls, int Offset, int Top, const TControl* Span);

// When Anchor is visible: Controls centred on one another (within the largest width and height among them)
// at Anchor's top-left.
void AlignTo(std::initializer_list<TControl*> Controls, const TControl* Anchor);
// The same in Anchor's top-right corner, inside it.
void AlignToTopRight(std::initializer_list<TControl*> Controls, const TControl* Anchor);
