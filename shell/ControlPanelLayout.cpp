#include "shell/ControlPanelLayout.h"

#include <algorithm>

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
