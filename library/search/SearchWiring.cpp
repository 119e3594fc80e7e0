// The search's wiring: its view made, and the handlers of the search box, its delay, the summary's links and the
// search command set to it.
#include "library/search/SearchHistory.h"
#include "content/ProgramServices.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnSearch.h"

std::unique_ptr<TSearchView> WireSearch(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library) {
  auto view = std::make_unique<TSearchView>(Form, program, host, library);
  TSearchView& s = *view;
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
  Form.Named<TTimer>(QStringLiteral("tSearchDelay"))->OnTimer = [&s](TObject*) { s.tSearchDelayTimer(); };
  Form.Named<TAction>(QStringLiteral("aSearch"))->OnExecute = [&s](TObject*) { s.aSearchExecute(); };
  // The page shown: the box shows on the lists', the albums' and the feature sets' pages.
  s.fFollowPage.emplace(program.PageChanged(), [&s](TRefreshItem page, TRefreshItem) {
    s.ShowOnPage((page >= riPresentations && page <= riAlbums) || page == riFeatureSet);
  });
  return view;
}
