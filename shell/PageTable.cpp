/*
 * Fills and reads one row per page in a fixed array indexed by the page; views handed to Keep live
 * as long as the table, so rows may point at them.
 */
#include "shell/PageTable.h"

#include <algorithm>

void TPageTable::Set(TRefreshItem page, TPageRow row) {
  // A title set earlier survives a later Set, whatever title the new row carries.
  if (!fRows[page].title.isEmpty()) row.title = fRows[page].title;
  fRows[page] = std::move(row);
}

IPageView& TPageTable::Keep(std::unique_ptr<IPageView> view) {
  fKept.push_back(std::move(view));
  return *fKept.back();
}

std::vector<TControl*> TPageTable::Panels() const {
  std::vector<TControl*> panels;
  for (int i = 0; i < kRefreshItemCount; ++i)
    if (TControl* panel = Panel(TRefreshItem(i));
        panel && std::find(panels.begin(), panels.end(), panel) == panels.end())
      panels.push_back(panel);
  return panels;
}
