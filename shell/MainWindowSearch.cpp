// The search across the library: the search box starts a search a moment after the last keystroke, a worker
// matches the keywords, and the hits mark the lists and the feature-set tiles; the title bar then shows what
// was found, with links to the lists.
#include "shell/MainWindowSearch.h"

#include "foundation/log/Log.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "library/SearchHistory.h"
#include "library/SearchPattern.h"
#include "library/SearchSummary.h"
#include "library/SearchWalk.h"
#include "online/UsageStats.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QFontMetrics>

namespace {
constexpr TRefreshItems kSearchedLists = RefreshItemBit(riMovies) | RefreshItemBit(riPictures) |
                                         RefreshItemBit(riSequences) | RefreshItemBit(riPresentations) |
                                         RefreshItemBit(riFeatureSet);
constexpr int kSmallestTitleFont = 7;
} // namespace

TSearchFeature::TSearchFeature(TfVelmora& form)
    : fForm(form), fBox(form.Named<TSarnSearch>(QStringLiteral("ssSearch"))),
      fSummaryBox(form.Named<TSarnDropdownBox>(QStringLiteral("bddbSearchSummary"))), fRunner(form.Content()),
      fForgetGoing(form.Content().Removals(), [this](const TXMLGoing& going) { fResults.Forget(going); }) {
  fRunner.OnComplete = [this](const QString& text, const std::vector<TXMLElement*>& hits) {
    SearchComplete(text, hits);
  };
}

void TSearchFeature::ssSearchChange(TObject* Sender) {
  fRunner.Stop();
  fForm.tSearchDelay->SetEnabled(false);
  fForm.tSearchDelay->SetEnabled(Sender != nullptr);
}

void TSearchFeature::tSearchDelayTimer() {
  fForm.tSearchDelay->SetEnabled(false);
  const QString text = fBox->SearchText();
  LogIf(llSearch, QStringLiteral("SearchStart: \"%1\"").arg(text));
  // Nothing to look for: every item shows again, without a worker.
  if (text.isEmpty()) {
    fRunner.Stop();
    SearchComplete(text, {});
    return;
  }
  fRunner.Start(text, fForm.xlMain ? fForm.xlMain->Locale() : QString());
}

void TSearchFeature::ssSearchSearch() {
  // The box keeps the history; the window writes it with the settings.
  fForm.searchHistory.Clear();
  for (const QString& entry : fBox->SearchHistory())
    fForm.searchHistory.Add(entry);
  tSearchDelayTimer();
}

void TSearchFeature::ssSearchXButton() {
  ClearSummary();
}

// The summary goes and the page's title comes back.
void TSearchFeature::ClearSummary() {
  fSummary.clear();
  fComment.clear();
  fSummaryBox->SetDropdownData(QString());
  fSummaryBox->Hide();
  fForm.lTitle->Show();
  resetTitleCaption(tmDefault);
  fForm.spTitleResize(fForm.spTitle);
}

void TSearchFeature::ssSearchEnableSearch(bool on) {
  if (on || !fResults.Active()) return;
  fRunner.Stop();
  fResults.Clear();
  fComment.clear();
  fForm.searchActive = false;
  PostRefresh(kSearchedLists, false);
}

void TSearchFeature::ssSearchPartialSearch(const QString& needle, QStringList& result, int count) {
  const TSearchPattern pattern(needle);
  const TStringList& entries = fForm.Content().SearchCompleteList();
  for (int i = 0; i < entries.Count() && result.size() < count; ++i)
    if (pattern.Matches(entries[i])) result << entries[i];
}

void TSearchFeature::SearchComplete(const QString& text, const std::vector<TXMLElement*>& hits) {
  if (text.isEmpty()) {
    fResults.Clear();
    ClearSummary();
  } else {
    fResults.Set(hits);
  }
  fText = text;
  // The lists show the summary's comment when they are built for the search.
  if (fResults.Active()) getSearchSummary();
  fForm.searchActive = fResults.Active();
  FitLabelFontToWidth(fForm.defaultTitleFontSize);
  PostRefresh(kSearchedLists, fForm.searchActive);
}

void TSearchFeature::PostRefresh(TRefreshItems items, bool search) {
  // Only the lists that show; a list shown later is built for the search then.
  fForm.PostUnique(WM_RefreshAll, items, 1 | (search ? 2 : 0));
}

bool TSearchFeature::SearchSelect(TXMLElement* xml) const {
  return fResults.Selects(fForm.Content(), xml);
}

bool TSearchFeature::getSearchSummary() {
  TContentStore& content = fForm.Content();
  TSearchSummaryInput in;
  in.hits = fResults.Hits();
  in.nilMovie = content.nilMovieXML;
  const bool withinSet = fForm.odMain->GetBooleanValue(QStringLiteral("SearchWithinFeature"));
  in.presentations =
      withinSet && !fForm.spFeatureSet->Visible() ? content.PresentationsXML : content.AllPresentationsXML;
  in.features = content.FeaturesXML;
  in.favoritesOnly = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"))->ButtonState() ==
                     TSarnImageButtonState::sibsDown;
  in.hasAnimations = fForm.Named<TAction>(QStringLiteral("aViewAnimations"))->Visible();
  in.hasPictures = fForm.Named<TAction>(QStringLiteral("aViewPictures"))->Visible();
  in.summaryTemplate = fForm.activeSearchSummaryTemplate;
  in.favoritesTemplate = fForm.activeSearchSummaryTemplatef;
  in.featureLabel = fForm.pFeatureSetName->Caption();
  in.isFavorite = [&content](TXMLElement* e) { return content.isFavorite(e); };
  in.xlate = [this](const QString& s) { return fForm.Xlate(s); };
  in.displayName = [&content](TXMLElement* e) { return content.DisplayNameFromXML(e); };
  const TSearchSummary s = BuildSearchSummary(in);
  fSummary = s.summary;
  fComment = s.comment;
  fSummaryBox->SetDropdownData(s.lines.join(QStringLiteral("\r\n")));
  return s.found;
}

void TSearchFeature::UpdateSearchCaption() {
  if (!fResults.Active()) {
    resetTitleCaption(tmDefault);
    return;
  }
  QString count = QStringLiteral("Search found %1").arg(fResults.Hits().size());
  if (fRunner.Running()) count += QStringLiteral(" [%1]").arg(fText);
  UsageStats().TrackString(count, false);
  getSearchSummary();
  fSummaryBox->SetCaption(fSummary);
  fSummaryBox->Show();
  fForm.spTitleResize(fForm.spTitle);
  fForm.lTitle->Hide();
  if (fForm.spFeatureSet->Visible()) TMainWindowHooks::Run(fForm.hooks.LayoutFeatureSets);
}

void TSearchFeature::ShowPage(const char* name) {
  auto* action = fForm.Named<TAction>(QString::fromLatin1(name));
  if (action == fForm.Named<TAction>(QStringLiteral("aViewPresentations"))) fForm.presentationMode = pmPresentations;
  action->SetChecked(true);
  action->SetTag(1);
  fForm.AdjustMainArea(action);
  action->SetTag(0);
}

void TSearchFeature::bddbSearchSummaryLinkCallback(const QString& link) {
  fSummaryBox->SetDropdown(false);
  QString name;
  auto favorites = [this](TSarnImageButtonState state) {
    auto* button = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"));
    button->SetButtonState(state);
    fForm.sibFavoriteControlClick(button);
  };
  switch (SummaryLinkTarget(
      link, fForm.pFeatureSetName->Caption(), [this](const QString& s) { return fForm.Xlate(s); }, name)) {
  case TSummaryLink::Animations:
    ShowPage("aViewAnimations");
    break;
  case TSummaryLink::Pictures:
    ShowPage("aViewPictures");
    break;
  case TSummaryLink::Presentations:
    ShowPage("aViewFeatureSet");
    break;
  case TSummaryLink::FavoritesOff:
    favorites(TSarnImageButtonState::sibsNormal);
    break;
  case TSummaryLink::FavoritesOn:
    favorites(TSarnImageButtonState::sibsDown);
    break;
  case TSummaryLink::FeatureSet: {
    TContentStore& content = fForm.Content();
    if (fForm.currentFeatureSetXML && content.DisplayNameFromXML(fForm.currentFeatureSetXML) == name) {
      if (fForm.currentPage != riPresentations) ShowPage("aViewPresentations");
    } else if (fForm.Named<TSarnDropdown>(QStringLiteral("sddFeatureName"))->items().IndexOf(name) >= 0) {
      TMainWindowHooks::Run(fForm.hooks.selectFeatureSet, name);
      ShowPage("aViewPresentations");
    }
    break;
  }
  }
}

void TSearchFeature::resetTitleCaption(TTitleMode mode, const QString& overrideText) {
  TLabel* title = fForm.lTitle;
  if (mode == tmDefault && fForm.currentPage == riFeatureSet) mode = tmInstruction;
  QString text = fForm.Xlate(overrideText.isEmpty() ? fForm.PageTitles[fForm.currentPage] : overrideText);
  if (mode == tmHot) text += QStringLiteral("   [ \u2139 ]");
  title->SetTag(mode);
  TFont* font = title->Font();
  font->SetColor(mode == tmInstruction ? TColor(0x006FFE6F) : clWhite);
  font->SetStyle(mode == tmInstruction ? fsItalic : fsBold);
  title->SetCursor(mode == tmHot ? crHandPoint : crArrow);
  title->SetCaption(text);
  FitLabelFontToWidth(fForm.defaultTitleFontSize);
}

void TSearchFeature::FitLabelFontToWidth(int size) {
  TLabel* title = fForm.lTitle;
  const int room = title->Width() - title->Margins()->Left() - title->Margins()->Right();
  TFont* font = title->Font();
  font->SetSize(std::max(size, kSmallestTitleFont));
  while (font->Size() > kSmallestTitleFont && QFontMetrics(font->ToQFont()).horizontalAdvance(title->Caption()) > room)
    font->SetSize(font->Size() - 1);
}

void TSearchFeature::PrepareSearch(TXMLElementHolder* tree, TStringList& list) {
  const TContentStore& content = fForm.Content();
  for (TXMLElement* e : SearchableElements(tree)) {
    const QString keywords = content.Realize(QStringLiteral("SEARCH"), e, content.Host().Translator()).trimmed();
    for (const QString& part : QString(keywords).replace(u'\r', u' ').split(u';'))
      list.Add(part.trimmed());
  }
  for (int i = list.IndexOf(QString()); i >= 0; i = list.IndexOf(QString()))
    list.Delete(i);
}

void TSearchFeature::RestartSearch() {
  if (fResults.Active() && !fText.isEmpty()) fRunner.Start(fText, fForm.xlMain ? fForm.xlMain->Locale() : QString());
}

void TSearchFeature::Stop() {
  fRunner.Stop();
  fResults.Clear();
  fComment.clear();
  fForm.searchActive = false;
}

void TVelmoraHost::PrepareSearch(TXMLElementHolder* tree, TStringList& list) {
  fWindow.Search().PrepareSearch(tree, list);
}

void TVelmoraHost::RestartSearch() {
  fWindow.Search().RestartSearch();
}

// --- Wiring.

void WireSearch(TfVelmora& Form) {
  Form.fSearch = std::make_unique<TSearchFeature>(Form);
  TSearchFeature& s = Form.Search();
  auto* box = Form.Named<TSarnSearch>(QStringLiteral("ssSearch"));
  box->OnChange = [&s](TObject* Sender) { s.ssSearchChange(Sender); };
  box->OnSearch = [&s](TObject*) { s.ssSearchSearch(); };
  box->OnXButton = [&s](TObject*) { s.ssSearchXButton(); };
  box->OnEnableSearch = [&s](bool on) { s.ssSearchEnableSearch(on); };
  box->OnPartialSearch = [&s](const QString& needle, QStringList& result, int count) {
    s.ssSearchPartialSearch(needle, result, count);
  };
  box->SetHistoryLimit(kSearchHistoryLimit);
  Form.Named<TSarnDropdownBox>(QStringLiteral("bddbSearchSummary"))->OnLinkCallback = [&s](const QString& link) {
    s.bddbSearchSummaryLinkCallback(link);
  };
  Form.tSearchDelay->OnTimer = [&s](TObject*) { s.tSearchDelayTimer(); };
  Form.Named<TAction>(QStringLiteral("aSearch"))->OnExecute = [&Form, box](TObject*) {
    if (box->Visible() && box->CanFocus()) box->SetFocus();
  };
  Form.hooks.SearchSelect = [&s](TXMLElement* item) { return s.SearchSelect(item); };
  Form.hooks.SearchComment = [&s] { return s.Comment(); };
  Form.hooks.UpdateSearchCaption = [&s] { s.UpdateSearchCaption(); };
  Form.hooks.resetTitleCaption = [&s](int mode) { s.resetTitleCaption(TTitleMode(mode)); };
  Form.hooks.FitTitleFont = [&s](int size) { s.FitLabelFontToWidth(size); };
  Form.hooks.SetSearchHistory = [box](const QStringList& entries) { box->SetSearchHistory(entries); };
  Form.hooks.StopSearch = [&s] { s.Stop(); };
}
