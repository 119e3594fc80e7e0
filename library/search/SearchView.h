// The search on the main window: the search box and the delay after its last keystroke, the worker that matches
// the keywords, the hits of the last search, and the summary in the title bar with its links.
#pragma once

#include "content/PageView.h"
#include "foundation/xml/XMLRemovals.h"
#include "library/search/SearchResults.h"
#include "library/search/SearchRunner.h"
#include "platform/rtl/StringList.h"

#include <QSize>
#include <QStringList>
#include <memory>

class ILibraryHost;
class IProgramServices;
class TAction;
class TForm;
class TLibrary;
class TObject;
class TPanel;
class TSarnDropdownBox;
class TSarnImageButton;
class TSarnSearch;
class TTimer;
class TXMLElementHolder;

class TSearchView {
public:
  TSearchView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);

  // The search box's events.
  void ssSearchChange(TObject* Sender);
  void tSearchDelayTimer();
  void ssSearchSearch();
  void ssSearchXButton();
  void ssSearchEnableSearch(bool on);
  void ssSearchPartialSearch(const QString& needle, QStringList& result, int count);
  void bddbSearchSummaryLinkCallback(const QString& link);
  // The search command: the box takes the focus when it can.
  void aSearchExecute();

  // The hits of the current search, on the main thread.
  void SearchComplete(const QString& text, const std::vector<TXMLElement*>& hits);
  // Whether the last search found the item (false while no search has results).
  bool SearchSelect(TXMLElement* xml) const;
  // A search has results: the lists show its hits only.
  bool Active() const { return fActive; }
  // The comment of the summary (empty while no search has results).
  const QString& Comment() const { return fComment; }
  // The summary of the results into summary and comment; false when nothing was found.
  bool getSearchSummary();
  // The title bar shows the summary of the results, or the page's title without results.
  void UpdateSearchCaption();
  // The search box's completions: the keywords of every searchable element of the content and the albums
  // (sorted, without regard to case, each once), built again when the searchable elements changed since (an
  // album's pictures listed, an album added or removed, anything freed).
  const TStringList& Completions();
  // The completions built now: after loading, so that the first keystroke finds them ready.
  void BuildCompletions();
  // The content changed under the results: the last search runs again.
  void RestartSearch();
  // Closing: the worker is stopped and waited for, the results and the completions go.
  void Stop();

  // The product and the settings allow the search box.
  bool Allowed() const { return fAllowed; }
  void SetAllowed(bool on) { fAllowed = on; }
  // The box's history as the settings keep it (taken from the box at each search).
  const QStringList& History() const { return fHistory; }
  void SetSearchHistory(const QStringList& entries);
  // The history kept between runs among the options.
  void ReadSettings();
  void WriteSettings();
  // The summary's texts, for all items and with the favourites only: "%0:d" animations, "%1:d" pictures and "%2:d"
  // presentations found, "%3:d" to "%5:d" those among them that are no favourites.
  void SetSummaryTemplates(const QString& all, const QString& favorites);

  // --- In the title bar (SearchTitleBar.cpp).
  // The box shows on a page that has it while the search is allowed; the summary goes with it.
  void ShowOnPage(bool pageHasSearch);
  // A search has results, the box shows and the summary has a text; the summary shown or hidden; it shows.
  bool SummaryWanted() const;
  void ShowSummary(bool on);
  bool SummaryVisible() const;
  // The box at left, width wide, in a title bar titleHeight tall; the summary keeps to its top and height.
  void PlaceBox(int left, int width, int titleHeight);
  // No summary shows, or it leaves the title at least 20 pixels beside it.
  bool TitleFitsBesideSummary() const;
  // A showing summary takes the width its text asks beside a title of that size and font size, left of the box;
  // its drop-down's texts take its caption's size.
  void FitSummary(QSize title, int titleFontSize);
  // The box moves one level up, keeping its place on the screen (repainted when asked).
  void LiftBox(bool repaint);
  // The view's ear for the page shown, subscribed in its wiring.
  std::optional<TPageNotice::TListener> fFollowPage;

private:
  void ClearSummary();
  // The presentations of the feature set of that name shown.
  void ShowFeatureSet(const QString& name);
  // The keywords of the tree's searchable elements added to the list.
  void AddKeywords(TXMLElementHolder* tree, TStringList& list) const;

  IProgramServices& fProgram;
  ILibraryHost& fHost;
  TLibrary& fLibrary;
  TSarnSearch* fBox;
  TSarnDropdownBox* fSummaryBox;
  TTimer* fDelay;
  TSarnImageButton* fFavorites;
  TAction *fViewAnimations, *fViewPictures;
  TPanel *fFeatureSetPage, *fFeatureSetName;
  TSearchRunner fRunner;
  TSearchResults fResults;
  bool fActive = false, fAllowed = false;
  QString fSummary, fComment;
  // The text of the search whose results are held.
  QString fText;
  QString fSummaryTemplate, fFavoritesTemplate;
  QStringList fHistory;
  TStringList fCompletions;
  int fCompletionsAt = -1; // the content's change count they were built at
  TXMLRemovals::TListener fForgetGoing;
};

// Makes the search's view into the room and sets the handlers of the search box, its delay, the summary's links and
// the search command.
std::unique_ptr<TSearchView> WireSearch(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
