// What the search needs of the program beyond its services: the title bar laid out for its summary and the other
// lists' controls it changes.
#pragma once

#include <QString>

class ISearchHost {
public:
  virtual ~ISearchHost() = default;

  // The title bar laid out again for the summary shown.
  virtual void SummaryShown() = 0;
  // The favourites filter set as its button would set it: on, only the favourites show.
  virtual void ShowFavorites(bool only) = 0;
  // The presentations of the feature set of that name shown.
  virtual void ShowFeatureSet(const QString& name) = 0;
};
