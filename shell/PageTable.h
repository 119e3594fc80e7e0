// The pages of the main area, page by page: the view that owns each (none for riNone and for the user's
// presentations, which have no page of their own). The window fills it once, when it is made; the page switch
// shows a page's panel and tells its view that it was shown.
#pragma once

#include "content/PageView.h"

#include <array>
#include <memory>
#include <vector>

class TPageTable {
public:
  // The page's view; one handed over is kept by the table.
  void Set(TRefreshItem page, IPageView& view) { fViews[page] = &view; }
  void Set(TRefreshItem page, std::unique_ptr<IPageView> view);
  // The page's view, and its panel; none for a page without a view.
  IPageView* View(TRefreshItem page) const { return fViews[page]; }
  TControl* Panel(TRefreshItem page) const { return fViews[page] ? fViews[page]->Page() : nullptr; }

private:
  std::array<IPageView*, kRefreshItemCount> fViews{};
  std::vector<std::unique_ptr<IPageView>> fKept;
};
