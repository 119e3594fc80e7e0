// What the search needs of the window beyond its services: the title bar and the presentations page.
#pragma once

class ISearchHost {
public:
  virtual ~ISearchHost() = default;

  // The title bar: the page's title back in place of the summary; laid out again for the summary shown, the
  // title hidden; the title's font fitted to its label again.
  virtual void ShowTitle() = 0;
  virtual void MakeWayForSummary() = 0;
  virtual void FitTitle() = 0;
  // The window in presentation mode on the presentations page: the presentations of the feature set chosen.
  virtual void ShowPresentations() = 0;
};
