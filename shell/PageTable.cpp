#include "shell/PageTable.h"

void TPageTable::Set(TRefreshItem page, std::unique_ptr<IPageView> view) {
  fViews[page] = view.get();
  fKept.push_back(std::move(view));
}
