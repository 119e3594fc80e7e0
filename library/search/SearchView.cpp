// The search across the library: the search box starts a search a moment after the last keystroke, a worker
// matches the keywords, and the hits mark the lists and the feature-set tiles; the title bar then shows what
// was found, with links to the lists.
#include "library/search/SearchView.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/xlate/Xlate.h"
#include "library/FeatureSetsView.h"
#include "library/Library.h"
#include "library/ListsView.h"
#include "library/search/SearchHistory.h"
#include "library/LibraryHost.h"
#include "library/search/SearchPattern.h"
#include "library/search/SearchSummary.h"
#include "library/search/SearchWalk.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/options/OptionValues.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {
// The lists that mark the hits.
constexpr TRefreshItems kSearchedLists = RefreshItemBit(riMovies) | RefreshItemBit(riPictures) |
                                         RefreshItemBit(riSequences) | RefreshItemBit(riPresentations) |
                                         RefreshItemBit(riFeatureSet);

// One refresh of those of the searched lists that show is posted (a list shown later is built then); forResults:
// they are built for the results.
void PostListsRefresh(IProgramServices& program, bool forResults) {
  // Bit 1 is always set; bit 2 marks a refresh that builds the lists for the results.
  program.PostUnique(WM_RefreshAll, kSearchedLists, 1 | (forResults ? 2 : 0));
}

// The translator's locale, for the macros of the keyword texts.
QString Locale(IProgramServices& program) {
  // Without a translator the locale is empty.
  const TXlate* xl = program.Translator();
  return xl ? xl->Locale() : QString();
}
} // namespace

// Controls are found on the form by name. fForgetGoing listens to the content's removals so that
// removed elements drop out of the held results.
TSearchView::TSearchView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library)
    : fProgram(program), fHost(host), fLibrary(library), fBox(Form.Named<TSarnSearch>(QStringLiteral("ssSearch"))),
      fSummaryBox(Form.Named<TSarnDropdownBox>(QStringLiteral("bddbSearchSummary"))),
      fDelay(Form.Named<TTimer>(QStringLiteral("tSearchDelay"))),
      fFavorites(Form.Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"))),
      fViewAnimations(Form.Named<TAction>(QStringLiteral("aViewAnimations"))),
      fViewPictures(Form.Named<TAction>(QStringLiteral("aViewPictures"))),
      fFeatureSetPage(Form.Named<TPanel>(QStringLiteral("spFeatureSet"))),
      fFeatureSetName(Form.Named<TPanel>(QStringLiteral("pFeatureSetName"))), fRunner(program.Content()),
      fForgetGoing(program.Content().Removals(), [this](const TXMLGoing& going) { fResults.Forget(going); }) {
  // Every finished run of the worker goes through SearchComplete, which updates the results, the
  // summary and the lists.
  fRunner.OnComplete = [this](const QString& text, const std::vector<TXMLElement*>& hits) {
    SearchComplete(text, hits);
  };
}

void TSearchView::ssSearchChange(TObject* Sender) {
  // Each keystroke stops the running search. Turning the timer off and on restarts its delay, and
  // a null Sender leaves it off.
  fRunner.Stop();
  fDelay->SetEnabled(false);
  fDelay->SetEnabled(Sender != nullptr);
}

void TSearchView::tSearchDelayTimer() {
  // The timer fires once per delay.
  fDelay->SetEnabled(false);
  const QString text = fBox->SearchText();
  LogIf(llSearch, QStringLiteral("SearchStart: \"%1\"").arg(text));
  // Nothing to look for: every item shows again, without a worker.
  if (text.isEmpty()) {
    fRunner.Stop();
    SearchComplete(text, {});
    return;
  }
  // The locale is passed for the %LOCALE% macros in the keywords.
  fRunner.Start(text, Locale(fProgram));
}

void TSearchView::ssSearchSearch() {
  // The box keeps the history; the window writes it with the settings.
  fHistory = fBox->SearchHistory();
  // Enter runs the search at once instead of waiting for the delay.
  tSearchDelayTimer();
}

void TSearchView::ssSearchXButton() {
  // The X button clears only the summary here.
  ClearSummary();
}

void TSearchView::aSearchExecute() {
  if (fBox->Visible() && fBox->CanFocus()) fBox->SetFocus();
}

// The summary goes and the page's title comes back.
void TSearchView::ClearSummary() {
  // The drop-down data is emptied as well, so a later Show can't display old lines.
  fSummary.clear();
  fComment.clear();
  fSummaryBox->SetDropdownData(QString());
  fSummaryBox->Hide();
  fProgram.ShowTitle();
}

void TSearchView::ssSearchEnableSearch(bool on) {
  // Acts only when the search is turned off while results are held.
  if (on || !fResults.Active()) return;
  fRunner.Stop();
  fResults.Clear();
  fComment.clear();
  fActive = false;
  // The lists are refreshed without the results flag, so they show every item again.
  PostListsRefresh(fProgram, false);
}

void TSearchView::ssSearchPartialSearch(const QString& needle, QStringList& result, int count) {
  const TSearchPattern pattern(needle);
  const TStringList& entries = Completions();
  // Stops at count matches. The completions are sorted, so the suggestions come in that order;
  // Completions() rebuilds them first if the content changed.
  for (int i = 0; i < entries.Count() && result.size() < count; ++i)
    if (pattern.Matches(entries[i])) result << entries[i];
}

void TSearchView::SearchComplete(const QString& text, const std::vector<TXMLElement*>& hits) {
  // Empty text clears the results and the summary, and the page's title comes back; otherwise the
  // hits replace the held results.
  if (text.isEmpty()) {
    fResults.Clear();
    ClearSummary();
  } else {
    fResults.Set(hits);
  }
  fText = text;
  // The lists show the summary's comment when they are built for the search.
  if (fResults.Active()) getSearchSummary();
  fActive = fResults.Active();
  fProgram.FitTitle();
  // The refresh is posted last, after fActive and the comment are set, so the lists built for it
  // see both.
  PostListsRefresh(fProgram, fActive);
}

bool TSearchView::SearchSelect(TXMLElement* xml) const {
  return fResults.Selects(fProgram.Content(), xml);
}

bool TSearchView::getSearchSummary() {
  TContentStore& content = fProgram.Content();
  TSearchSummaryInput in;
  in.hits = fResults.Hits();
  in.nilMovie = content.nilMovieXML;
  // Built fresh for each summary from the current animation and picture groups.
  in.listed = ListedItems({content.MovieGroupsXML, content.ImageGroupsXML});
  const bool withinSet = fProgram.Options().GetBooleanValue(QStringLiteral("SearchWithinFeature"));
  // With the SearchWithinFeature option on and the feature-set page hidden, only PresentationsXML
  // is counted; otherwise all presentations are.
  in.presentations = withinSet && !fFeatureSetPage->Visible() ? content.PresentationsXML : content.AllPresentationsXML;
  in.features = content.FeaturesXML;
  // The favourites filter is on while its button is down.
  in.favoritesOnly = fFavorites->ButtonState() == TSarnImageButtonState::sibsDown;
  in.hasAnimations = fViewAnimations->Visible();
  in.hasPictures = fViewPictures->Visible();
  in.summaryTemplate = fSummaryTemplate;
  in.favoritesTemplate = fFavoritesTemplate;
  // The same caption is used by SummaryLinkTarget, so the presentations line's link can be
  // recognised.
  in.featureLabel = fFeatureSetName->Caption();
  // These lambdas capture the content and this by reference, and are used only during
  // BuildSearchSummary.
  in.isFavorite = [&content](TXMLElement* e) { return content.isFavorite(e); };
  in.xlate = [this](const QString& s) { return fProgram.Xlate(s); };
  in.displayName = [&content](TXMLElement* e) { return content.DisplayNameFromXML(e); };
  const TSearchSummary s = BuildSearchSummary(in);
  fSummary = s.summary;
  fComment = s.comment;
  // The drop-down data takes the mark-up lines joined by CR LF.
  fSummaryBox->SetDropdownData(s.lines.join(QStringLiteral("\r\n")));
  return s.found;
}

void TSearchView::UpdateSearchCaption() {
  if (!fResults.Active()) {
    fProgram.ShowTitle();
    return;
  }
  // While the worker still runs, the searched text is shown in brackets after the count.
  QString count = QStringLiteral("Search found %1").arg(fResults.Hits().size());
  if (fRunner.Running()) count += QStringLiteral(" [%1]").arg(fText);
  fProgram.CountUse(count, nullptr);
  // Rebuilt on each call, so the summary follows changes to the favourites filter and the lists'
  // visibility.
  getSearchSummary();
  fSummaryBox->SetCaption(fSummary);
  fSummaryBox->Show();
  fHost.MakeWayForSummary();
  // The sets' tiles on show say how many hits each holds.
  if (fFeatureSetPage->Visible()) fLibrary.FeatureSets().BuildTiles();
}

void TSearchView::bddbSearchSummaryLinkCallback(const QString& link) {
  // The drop-down closes before the page changes.
  fSummaryBox->SetDropdown(false);
  QString name;
  // The same translator as the summary's, so the translated names compare equal.
  switch (SummaryLinkTarget(
      link, fFeatureSetName->Caption(), [this](const QString& s) { return fProgram.Xlate(s); }, name)) {
  case TSummaryLink::Animations:
    fProgram.ShowPage(riAnimations);
    break;
  case TSummaryLink::Pictures:
    fProgram.ShowPage(riPictures);
    break;
  case TSummaryLink::Presentations:
    fProgram.ShowPage(riFeatureSet);
    break;
  case TSummaryLink::FavoritesOff:
    fLibrary.Lists().ShowFavoritesOnly(false);
    break;
  case TSummaryLink::FavoritesOn:
    fLibrary.Lists().ShowFavoritesOnly(true);
    break;
  case TSummaryLink::FeatureSet:
    ShowFeatureSet(name);
    break;
  }
}

void TSearchView::ShowFeatureSet(const QString& name) {
  TFeatureSetsView& sets = fLibrary.FeatureSets();
  // When the current set already has that name, only the presentations page is brought up if
  // needed. An unlisted name does nothing.
  if (TXMLElement* set = sets.Current(); set && fProgram.Content().DisplayNameFromXML(set) == name) {
    if (fProgram.CurrentPage() != riPresentations) fHost.ShowPresentations();
  } else if (sets.ListsSet(name)) {
    sets.selectFeatureSet(name);
    fHost.ShowPresentations();
  }
}

const TStringList& TSearchView::Completions() {
  // Cached by the content's change count; -1 forces a rebuild.
  if (fCompletionsAt != fProgram.Content().changeCount) BuildCompletions();
  return fCompletions;
}

void TSearchView::BuildCompletions() {
  TContentStore& content = fProgram.Content();
  // The completions know every picture of the albums listed so far, also those no tile has shown yet.
  content.Albums().MakeListedPictures();
  fCompletions.Clear();
  // Set before any Add, so duplicates are dropped while adding.
  fCompletions.SetCaseSensitive(false);
  fCompletions.SetDuplicates(TStringList::dupIgnore);
  fCompletions.SetSorted(true);
  AddKeywords(content.mainXML.get(), fCompletions);
  AddKeywords(content.AlbumsXML, fCompletions);
  // Stamped after building, so Completions reuses the list until the next change.
  fCompletionsAt = content.changeCount;
}

void TSearchView::AddKeywords(TXMLElementHolder* tree, TStringList& list) const {
  const TContentStore& content = fProgram.Content();
  for (TXMLElement* e : SearchableElements(tree)) {
    // The SEARCH text is realized per element and split at ";" after carriage returns become
    // blanks; each part is trimmed.
    const QString keywords = content.Realize(QStringLiteral("SEARCH"), e, fProgram.LookupTranslator()).trimmed();
    for (const QString& part : QString(keywords).replace(u'\r', u' ').split(u';'))
      list.Add(part.trimmed());
  }
  // Parts left empty by ";;" or a trailing ";" are removed afterwards.
  for (int i = list.IndexOf(QString()); i >= 0; i = list.IndexOf(QString()))
    list.Delete(i);
}

void TSearchView::RestartSearch() {
  // Runs again only when results are held for a non-empty text.
  if (fResults.Active() && !fText.isEmpty()) fRunner.Start(fText, Locale(fProgram));
}

void TSearchView::Stop() {
  fRunner.Stop();
  fResults.Clear();
  fComment.clear();
  fActive = false;
  fCompletions.Clear();
  // -1 makes the next Completions call rebuild.
  fCompletionsAt = -1;
}

void TSearchView::SetSearchHistory(const QStringList& entries) {
  // Kept for the settings and pushed to the box.
  fHistory = entries;
  fBox->SetSearchHistory(entries);
}

void TSearchView::ReadSettings() {
  // The history is read from the SearchHistory option.
  SetSearchHistory(DecodeSearchHistory(fProgram.Options().GetStringValue(QStringLiteral("SearchHistory"))));
}

// Written back to the same option from the history kept at the last search.
void TSearchView::WriteSettings() {
  fProgram.Options().SetStringValue(QStringLiteral("SearchHistory"), EncodeSearchHistory(fHistory));
}

// The templates are used at the next getSearchSummary.
void TSearchView::SetSummaryTemplates(const QString& all, const QString& favorites) {
  fSummaryTemplate = all;
  fFavoritesTemplate = favorites;
}
