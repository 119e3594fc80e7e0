// What the search needs of the program beyond its services: the title bar and the other lists' controls it
// changes.
#pragma once

#include <QString>

class ISearchHost {
public:
  virtual ~ISearchHost() = default;

  // The title bar: the page's title back in place of the summary; laid out again for the summary shown; the
  // title's font fitted to its label again.
  virtual void ShowTitle() = 0;
  virtual void SummaryShown() = 0;
  virtual void FitTitle() = 0;
  // The favourites filter set as its button would set it: on, only the favourites show.
  virtual void ShowFavorites(bool only) = 0;
  // The presentations of the feature set of that name shown.
  virtual void ShowFeatureSet(const QString& name) = 0;
};
