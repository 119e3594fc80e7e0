// What the search needs of the program: the content it walks, the options and texts, the lists refreshed for its
// results, a use counted, and the title bar and pages it changes.
#pragma once

#include "content/RefreshItems.h"

#include <QString>

class TContentStore;
class TOptionValues;

class ISearchHost {
public:
  virtual ~ISearchHost() = default;

  // The content searched and the completion list of its keywords.
  virtual TContentStore& Content() = 0;
  virtual TOptionValues& Options() = 0;
  // The text through the translator.
  virtual QString Xlate(const QString& text) const = 0;
  // The translator's locale, for the macros of the keyword texts.
  virtual QString Locale() const = 0;
  // One refresh of those of the lists that show is posted (a list shown later is built then); forResults: they
  // are built for the results.
  virtual void PostRefresh(TRefreshItems items, bool forResults) = 0;
  // The usage counters count the text.
  virtual void CountUse(const QString& text) = 0;
  // The title bar: the page's title back in place of the summary; laid out again for the summary shown; the
  // title's font fitted to its label again.
  virtual void ShowTitle() = 0;
  virtual void SummaryShown() = 0;
  virtual void FitTitle() = 0;
  // The page shown as its button shows it.
  virtual void ShowPage(TRefreshItem page) = 0;
  // The favourites filter set as its button would set it: on, only the favourites show.
  virtual void ShowFavorites(bool only) = 0;
  // The presentations of the feature set of that name shown.
  virtual void ShowFeatureSet(const QString& name) = 0;
};
