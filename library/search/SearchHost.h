// What the search needs of the window beyond its services: the title bar laid out for its summary and the
// presentations page.
#pragma once

class ISearchHost {
public:
  virtual ~ISearchHost() = default;

  // The title bar laid out again for the summary shown, the title hidden.
  virtual void MakeWayForSummary() = 0;
  // The window in presentation mode on the presentations page: the presentations of the feature set chosen.
  virtual void ShowPresentations() = 0;
};
