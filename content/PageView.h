// A page of the main area as the page switch sees it: its panel, and the notices that it stopped and became the
// page shown. The view that owns the page implements it; the shell keeps one table of them, page by page, and tells
// the view of the page it leaves and of the page it shows.
#pragma once

#include "content/RefreshItems.h"
#include "foundation/notice/Notice.h"

class TControl;

class IPageView {
public:
  virtual ~IPageView() = default;

  // The page's panel in the main area.
  virtual TControl* Page() const = 0;
  // The page stops being the one shown, the first notice of the switch away from it; next: the page shown instead.
  // A page with nothing to put away hears nothing.
  virtual void PageHidden(TRefreshItem /*next*/) {}
  // The page became the one shown, the last step of the switch; previous: the page shown before it (riNone: none,
  // or the page shown is laid out again where it stands).
  virtual void PageShown(TRefreshItem previous) = 0;
};

// The page switch's notice to whoever follows the page, not only its own: the page shown and the one before it,
// told once the panels show the page and before the page's own view hears PageShown.
using TPageNotice = TNotice<TRefreshItem /*page*/, TRefreshItem /*previous*/>;
