// A page whose showing is the window's own glue between its parts (the albums with the picture cache, the session
// pages, the debug page): its panel, and the window's steps when it is shown.
#pragma once

#include "content/PageView.h"

#include <functional>
#include <utility>

class TShellPage : public IPageView {
public:
  TShellPage(TControl* page, std::function<void()> shown) : fPage(page), fShown(std::move(shown)) {}

  TControl* Page() const override { return fPage; }
  void PageShown(TRefreshItem) override { fShown(); }

private:
  TControl* fPage;
  std::function<void()> fShown;
};
