// A page of the main area as the page switch sees it: its panel, and the notice that it became the page shown.
// The view that owns the page implements it; the shell keeps one table of them, page by page, and tells the view
// of the page it shows.
#pragma once

#include "content/RefreshItems.h"

class TControl;

class IPageView {
public:
  virtual ~IPageView() = default;

  // The page's panel in the main area.
  virtual TControl* Page() const = 0;
  // The page became the one shown, the last step of the switch; previous: the page shown before it (riNone: none,
  // or the page shown is laid out again where it stands).
  virtual void PageShown(TRefreshItem previous) = 0;
};
