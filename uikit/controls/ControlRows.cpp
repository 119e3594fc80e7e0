/*
 * Places controls by their own sizes: HSpace sets the visible ones in a row centred across a span,
 * and AlignTo and AlignToTopRight share AlignAt to centre controls over one of an anchor's top
 * corners.
 */
#include "uikit/controls/ControlRows.h"

#include "platform/ui/Controls.h"

#include <algorithm>

void HSpace(std::initializer_list<TControl*> Controls, int Offset, int Top, const TControl* Span) {
  int total = 0;
  for (const TControl* c : Controls)
    if (c->Visible()) total += c->Width();
  // Offset plus half the span's spare width: a span 200 wide with visible controls 40 and 60 wide
  // starts at Offset+50; the start falls below Offset when they are wider than the span.
  int x = Offset + (Span->Width() - total) / 2;
  for (TControl* c : Controls)
    if (c->Visible()) {
      c->SetBounds(x, Top, c->Width(), c->Height());
      x += c->Width();
    }
}

namespace {
void AlignAt(std::initializer_list<TControl*> Controls, const TControl* Anchor, bool right) {
  if (!Anchor->Visible()) return;
  int width = 0, height = 0;
  for (const TControl* c : Controls) {
    width = std::max(width, c->Width());
    height = std::max(height, c->Height());
  }
  // The common box's right edge meets the anchor's right edge; unlike HSpace, hidden controls
  // still count toward the box and are moved.
  const int left = right ? Anchor->Left() + Anchor->Width() - width : Anchor->Left();
  for (TControl* c : Controls)
    c->SetBounds(left + (width - c->Width()) / 2, Anchor->Top() + (height - c->Height()) / 2, c->Width(), c->Height());
}
} // namespace

void AlignTo(std::initializer_list<TControl*> Controls, const TControl* Anchor) {
  AlignAt(Controls, Anchor, false);
}

void AlignToTopRight(std::initializer_list<TControl*> Controls, const TControl* Anchor) {
  AlignAt(Controls, Anchor, true);
}
