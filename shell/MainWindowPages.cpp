// The page switch of the main area: one page at a time (the viewer, the lists, the albums, the session pages,
// the feature sets, the debug page), chosen by the view actions; the page left learns it was left, those who follow
// the page hear of it and set up their own controls, and the page's view learns that it was shown.
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/SarnImageButton.h"

namespace {

// The page a view action stands for, from the action's table; riNone for none.
TRefreshItem PageOf(const TfVelmora& Form, const TObject* action) {
  for (int i = 0; i < kRefreshItemCount; ++i)
    if (action && Form.pages.Action(TRefreshItem(i)) == action) return TRefreshItem(i);
  return riNone;
}

} // namespace

TRefreshItem TfVelmora::NextAvailablePage(TRefreshItem aim) const {
  // One round from the aim on; when every page's action is hidden the aim stays.
  int page = aim < riMovies ? riMovies : aim;
  for (int step = 0; step < kRefreshItemCount - 1; ++step) {
    const int candidate = (page - 1 + step) % (kRefreshItemCount - 1) + 1;
    if (TAction* action = pages.Action(TRefreshItem(candidate)); action && action->Visible())
      return TRefreshItem(candidate);
  }
  return TRefreshItem(page);
}

void TfVelmora::AdjustMainArea(TObject* Sender) {
  auto* viewNone = Named<TAction>(QStringLiteral("aViewNone"));
  auto* viewPresentations = Named<TAction>(QStringLiteral("aViewPresentations"));
  auto* viewFeatureSet = Named<TAction>(QStringLiteral("aViewFeatureSet"));
  const auto* senderComponent = dynamic_cast<const TComponent*>(Sender);
  const intptr_t senderTag = senderComponent ? senderComponent->Tag() : 0;
  auto debug = [this](const char* text, TRefreshItem page) {
    if (debugMode >= 1) Debug(QString::fromLatin1(text) + pages.Title(page));
  };
  const TRefreshItem left = currentPage; // the page shown until now, whatever the steps below make of currentPage
  // 1-4: the target.
  if (Sender != viewNone) EnableAutoPlay(false);
  // Back with nowhere to go back to goes to the main screen.
  TObject* target = Sender != Named<TAction>(QStringLiteral("aViewBack")) ? Sender : backSender ? backSender : viewNone;
  if (Sender == viewNone && (currentPage == riPresentations || currentPage == riAnimations ||
                             currentPage == riPictures || currentPage == riFeatureSet))
    backSender = pages.Action(currentPage);
  if (Sender == viewFeatureSet) {
    presentationMode = currentPage == riFeatureSet ? pmPresentations : pmFeatureSet;
    currentPage = riNone;
    target = viewPresentations;
  }
  if (target == viewPresentations && senderTag == 0 && presentationMode == pmFeatureSet) target = viewFeatureSet;
  // 5-7: the page. A name being edited ends, dropping what was typed, before its panel may hide: the panel taking
  // the focus from the editor would keep the typed name.
  DeferUpdate(pArea);
  Presentations().EndInPlaceEdit();
  const TRefreshItem aim = PageOf(*this, target) == riNone ? riMovies : PageOf(*this, target);
  debug("AdjustMainArea Aim: ", aim);
  TRefreshItem page = NextAvailablePage(aim);
  const bool featureSets = Content().FeaturesXML && Content().FeaturesXML->GetFirstElementByName(cv::FEATURE);
  if (page == riFeatureSet && !featureSets) page = riPresentations;
  // 8: the toggle back and the panels.
  if (auto* action = dynamic_cast<TAction*>(target)) {
    if (page == currentPage && senderTag == 0) {
      debug("AdjustMainArea Reset: ", page);
      action->SetChecked(false);
      if (TControl* panel = pages.Panel(page); page != riMovies && panel) panel->Hide();
      page = riMovies;
    }
    auto guarded = [&](const char* what, const QString& detail, auto&& step) {
      try {
        step();
      } catch (const std::exception& e) {
        Debug(QStringLiteral("AdjustMainArea %1 (%2) Exception: %3")
                  .arg(QString::fromLatin1(what), detail, QString::fromUtf8(e.what())));
      }
    };
    TControl* const shown = pages.Panel(page);
    if (shown) guarded("Make Visible", pages.Title(page), [&] { shown->Show(); });
    for (int i = 0; i < kRefreshItemCount; ++i)
      if (TControl* panel = pages.Panel(TRefreshItem(i)); panel && panel != shown)
        guarded("Make Invisible", pages.Title(TRefreshItem(i)), [&] { panel->Hide(); });
  }
  // 9: the presentation mode decides between presentations and feature sets; without feature sets there is
  // no feature-set page to show.
  if (page == riPresentations || page == riFeatureSet)
    page = presentationMode == pmFeatureSet && featureSets ? riFeatureSet : riPresentations;
  debug("AdjustMainArea Go: ", page);
  const TRefreshItem previous = currentPage;
  if (IPageView* leaving = pages.View(left); leaving && left != page) leaving->PageHidden(page);
  currentPage = page;
  // 10-12: the page buttons and the session bar. The bar stays with the shell, which also lays the viewer's tracker
  // out when the bar is resized.
  for (int i = 0; i < kRefreshItemCount; ++i)
    if (TSarnImageButton* button = pages.Button(TRefreshItem(i)))
      button->SetButtonState(i == page ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  Named<TControl>(QStringLiteral("spSessionBar"))->SetVisible(page == riSessionLog);
  // 13-16: those who follow the page set up their controls for it, each view its own.
  pageChanged.Tell(page, previous);
  // The main screen names the item it shows (also one shown while another page showed); every other page its
  // title. After the notice: the search summary takes the title's place only where the search's box shows.
  if (page == riMovies)
    UpdateItemTitle();
  else
    resetTitleCaption(tmDefault);
  ShowTitleOrSearchSummary();
  // 17-18: the page learns it was shown.
  DeferUpdateEnd(pArea);
  debug("AdjustMainArea Pre-EndDoc: ", page);
  if (IPageView* view = pages.View(page)) view->PageShown(previous);
  debug("AdjustMainArea Post-EndDock: ", page);
  Debug(QStringLiteral("AdjustMainArea End"));
}

void TfVelmora::ShowPage(TRefreshItem page) {
  // The presentations asked for show themselves, not the feature sets that share their action; the feature sets'
  // action alternates between the two itself.
  if (page == riPresentations) presentationMode = pmPresentations;
  TAction* action = pages.Action(page);
  action->SetChecked(true);
  action->SetTag(1); // shown, not toggled back to the main screen
  AdjustMainArea(action);
  action->SetTag(0);
}

// --- Wiring.

void WireChrome(TfVelmora& Form) {
  // Back goes to the page before; the pages' own actions are wired with their rows (FillPageTables).
  Form.Named<TAction>(QStringLiteral("aViewBack"))->OnExecute = [&Form](TObject* Sender) {
    Form.AdjustMainArea(Sender);
  };
}
