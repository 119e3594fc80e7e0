// The search's feature object on the main window: the search box's handlers, the worker that matches the
// keywords, the hits of the last search, and the summary in the title bar with its links.
#pragma once

#include "library/SearchResults.h"
#include "library/SearchRunner.h"
#include "shell/MainWindow.h"

class TSarnSearch;
class TSarnDropdownBox;
class TStringList;

class TSearchFeature {
public:
  explicit TSearchFeature(TfVelmora& form);

  // The search box's events.
  void ssSearchChange(TObject* Sender);
  void tSearchDelayTimer();
  void ssSearchSearch();
  void ssSearchXButton();
  void ssSearchEnableSearch(bool on);
  void ssSearchPartialSearch(const QString& needle, QStringList& result, int count);
  void bddbSearchSummaryLinkCallback(const QString& link);
  // The hits of the current search, on the main thread.
  void SearchComplete(const QString& text, const std::vector<TXMLElement*>& hits);
  bool SearchSelect(TXMLElement* xml) const;
  // The summary of the results into summary and comment; false when nothing was found.
  bool getSearchSummary();
  void UpdateSearchCaption();
  void resetTitleCaption(TTitleMode mode, const QString& overrideText = QString());
  // The title's font from size down to 7 until the title fits its label.
  void FitLabelFontToWidth(int size);
  // The completion list: the keywords of the tree's searchable elements.
  void PrepareSearch(TXMLElementHolder* tree, TStringList& list);
  // The content changed under the results: the last search runs again.
  void RestartSearch();
  // Closing: the worker is stopped and waited for, the results go.
  void Stop();
  const QString& Comment() const { return fComment; }

private:
  void ClearSummary();
  void PostRefresh(TRefreshItems items, bool search);
  void ShowPage(const char* action);

  TfVelmora& fForm;
  TSarnSearch* fBox;
  TSarnDropdownBox* fSummaryBox;
  TSearchRunner fRunner;
  TSearchResults fResults;
  QString fSummary, fComment;
  // The text of the search whose results are held.
  QString fText;
  TXMLRemovals::TListener fForgetGoing;
};
