#include "shell/ControlPanelLayout.h"

#include "platform/ui/Controls.h"

#include <algorithm>

void HSpace(std::initializer_list<TControl*> Controls, int Offset, int Top, const TControl* Span) {
  int total = 0;
  for (const TControl* c : Controls)
    if (c->Visible()) total += c->Width();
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

TControlColumn SpreadControlColumn(int Top, int Limit, const TControlGroupHeights& Heights) {
  int m = 0, k = 0;
  for (const std::optional<int>& h : Heights)
    if (h) {
      m += *h;
      ++k;
    }
  TControlColumn column;
  column.Gap = std::min((Limit - Top - m) / (k + 1), kMaxControlGap);
  const int e = Limit - (Top + m + 2 * column.Gap);
  const int e1 = e / 2, e2 = e - e1;
  // Each group keeps its own spacing above it, from the bottom of the visible group before it.
  const int spacing[kControlGroups] = {e1, e2, column.Gap};
  int bottom = Top;
  for (int i = 0; i < kControlGroups; ++i)
    if (Heights[size_t(i)]) {
      column.Tops[size_t(i)] = bottom + spacing[i];
      bottom = column.Tops[size_t(i)] + *Heights[size_t(i)];
    }
  column.Filled = bottom + column.Gap == Limit;
  return column;
}
