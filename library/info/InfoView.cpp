// The information panels: when the item's and the presentation's panels show, their sides and heights, the pages
// they show (the item's page, help, the presentation's page) and their actions. Both views show the pages of the
// content tree rewritten from memory.
#include "library/info/InfoView.h"

#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/files/AbsolutePaths.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/FeatureSetsView.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "library/LibraryHost.h"
#include "library/info/InfoPanels.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/web/WebBrowser.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

// Relies on the item pages lying between riMovies and riPictures in the enum's order.
bool OnItemPage(TRefreshItem page) {
  return page >= riMovies && page <= riPictures;
}

bool HasPage(const QString& file) {
  // With no image file service, or an empty name, there is no page.
  return GlobalImageFiles && !file.isEmpty() && GlobalImageFiles->FileExists(file);
}

bool TopOrBottom(const TControl* c) {
  return c->Align() == TAlign::alTop || c->Align() == TAlign::alBottom;
}

} // namespace

// The controls are looked up by name on the form. The removal subscription forgets the remembered
// presentation when the content removes it, so later refreshes never show a removed element.
TInfoView::TInfoView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library)
    : fProgram(program), fHost(host), fLibrary(library), fForm(Form),
      fInfo(Form.Named<TPanel>(QStringLiteral("spInfo"))), fPresInfo(Form.Named<TPanel>(QStringLiteral("spPresInfo"))),
      fInfoView(Form.Named<TWebBrowser>(QStringLiteral("wbInfo"))),
      fPresInfoView(Form.Named<TWebBrowser>(QStringLiteral("wbPresInfo"))),
      fInfoPage(Form.Named<TControl>(QStringLiteral("pInfo"))),
      fPresInfoPage(Form.Named<TControl>(QStringLiteral("pPresInfo"))),
      fSplitInfo(Form.Named<TControl>(QStringLiteral("splitInfo"))),
      fSplitPresInfo(Form.Named<TControl>(QStringLiteral("splitPresInfo"))),
      fInfoTitle(Form.Named<TControl>(QStringLiteral("lAnimationInfoTitle"))), fArea(program.MainArea()),
      fGroupViewer(Form.Named<TWinControl>(QStringLiteral("spGroupViewer"))),
      fFeatureSetPage(Form.Named<TWinControl>(QStringLiteral("spFeatureSet"))),
      fPresentations(Form.Named<TWinControl>(QStringLiteral("sbPresentations"))),
      fViewInfo(Form.Named<TAction>(QStringLiteral("aViewInfo"))),
      fViewHelp(Form.Named<TAction>(QStringLiteral("aViewHelp"))),
      fViewPresInfo(Form.Named<TAction>(QStringLiteral("aViewPresInfo"))),
      fForgetGoing(program.Content().Removals(), [this](const TXMLGoing& going) {
        if (going.Takes(fPresentation)) fPresentation = nullptr;
      }) {}

TInfoView::~TInfoView() = default;

void TInfoView::PostRefresh() {
  // Refreshing is deferred to the posted WM_RefreshInfo, which is handled in WMRefreshInfo.
  PostMessageUnique(fForm.Handle(), WM_RefreshInfo, 0, 0);
}

void TInfoView::WMRefreshInfo(TMessage&) {
  // The presentation's page is reloaded only while its panel shows.
  if (fPresInfo->Visible()) SetPresInfo(fPresentation);
  SetInfo();
}

// --- Visibility, sides and heights.

void TInfoView::CheckInfoVisible() {
  // Help keeps the item's panel visible on any page, while the item's information shows only on
  // the item pages.
  const bool visible = (OnItemPage(fProgram.CurrentPage()) && fViewInfo->Checked()) || fViewHelp->Checked();
  if (visible != fInfo->Visible()) {
    fProgram.DeferUpdates(fArea, true);
    fInfo->SetVisible(visible);
    CheckInfoAlign(true);
    fProgram.DeferUpdates(fArea, false);
  }
  // A refresh is posted even when the visibility did not change.
  PostRefresh();
}

void TInfoView::CheckPresInfoVisible(bool wanted) {
  fProgram.DeferUpdates(fArea, true);
  // Off the item pages, the panel hides whatever was wanted.
  fPresInfo->SetVisible(OnItemPage(fProgram.CurrentPage()) && wanted);
  CheckInfoAlign(false);
  fProgram.DeferUpdates(fArea, false);
}

void TInfoView::CheckInfoAlign(bool info) {
  // Side panels take their side before those above or below the page; on one side the presentation's panel
  // stands outermost.
  const TAlign presAlign = fPresInfo->Align(), infoAlign = fInfo->Align();
  fPresInfo->SetAlign(TAlign::alNone);
  // Both alignments are saved and cleared, so they can be given back in the chosen order below.
  fInfo->SetAlign(TAlign::alNone);
  // On one side the presentation's panel is placed strictly outside the item's and takes its side last: the
  // layout keeps the control that asked for it in front of an equal rival.
  if (presAlign == infoAlign) {
    switch (presAlign) {
    case TAlign::alTop:
      // For example, with both panels at the top and both at 0, the presentation's panel moves to
      // -1, so it lands above.
      if (fInfo->Top() <= fPresInfo->Top()) fPresInfo->SetTop(fInfo->Top() - 1);
      break;
    case TAlign::alLeft:
      if (fInfo->Left() <= fPresInfo->Left()) fPresInfo->SetLeft(fInfo->Left() - 1);
      break;
    case TAlign::alBottom:
      // The presentation's bottom edge ends one pixel below the item panel's bottom edge.
      if (fPresInfo->Top() + fPresInfo->Height() <= fInfo->Top() + fInfo->Height())
        fPresInfo->SetTop(fInfo->Top() + fInfo->Height() - fPresInfo->Height() + 1);
      break;
    case TAlign::alRight:
      if (fPresInfo->Left() + fPresInfo->Width() <= fInfo->Left() + fInfo->Width())
        fPresInfo->SetLeft(fInfo->Left() + fInfo->Width() - fPresInfo->Width() + 1);
      break;
    default:
      break;
    }
  }
  // Side panels are aligned in the first pass and the others in the second. Within a pass, the
  // item's panel goes before the presentation's.
  for (bool sides : {true, false})
    for (auto [panel, align] : {std::pair{fInfo, infoAlign}, std::pair{fPresInfo, presAlign}})
      if ((align == TAlign::alLeft || align == TAlign::alRight) == sides) panel->SetAlign(align);
  SetInfoAlign(fInfo, fSplitInfo);
  SetInfoAlign(fPresInfo, fSplitPresInfo);
  // A change to the item's panel realigns the group viewer at once. A change to the presentation's
  // panel posts a refresh instead.
  if (info)
    fGroupViewer->Realign();
  else
    PostRefresh();
  // Heights are corrected after every realignment.
  AdjustHeights();
}

void TInfoView::SetInfoAlign(TPanel* panel, TControl* splitter) {
  // The splitter keeps its thickness across whichever side it moves to.
  constexpr int thickness = 4;
  splitter->SetVisible(panel->Visible());
  splitter->SetParent(panel->Parent());
  // Placed one pixel into its panel's inner edge, then aligned: the layout orders by position, so the
  // splitter lands against its own panel, never behind the other one on the same side.
  switch (panel->Align()) {
  case TAlign::alTop:
    splitter->SetHeight(thickness);
    // For example, a top panel at 0 that is 200 high puts its splitter at 199.
    splitter->SetTop(panel->Top() + panel->Height() - 1);
    break;
  case TAlign::alBottom:
    splitter->SetHeight(thickness);
    splitter->SetTop(panel->Top() - 1);
    break;
  case TAlign::alLeft:
    splitter->SetWidth(thickness);
    splitter->SetLeft(panel->Left() + panel->Width() - 1);
    break;
  case TAlign::alRight:
    splitter->SetWidth(thickness);
    splitter->SetLeft(panel->Left() - 1);
    break;
  default:
    break;
  }
  // With alNone or any other alignment, the splitter takes it too, without a size set.
  splitter->SetAlign(panel->Align());
  panel->Realign();
}

void TInfoView::AdjustHeights() {
  TControl* page = nullptr;
  // The first page showing wins: the group viewer, then the host's viewer page, then the feature
  // set page. When none shows, nothing changes.
  for (TControl* c :
       {static_cast<TControl*>(fGroupViewer), fHost.ViewerPage(), static_cast<TControl*>(fFeatureSetPage)})
    if (c->Showing()) {
      page = c;
      break;
    }
  if (!page) return;
  TInfoHeights panels;
  // Only visible panels above or below the page are passed in, so side panels keep their heights.
  if (fInfo->Visible() && TopOrBottom(fInfo)) panels.info = fInfo->Height();
  if (fPresInfo->Visible() && TopOrBottom(fPresInfo)) panels.pres = fPresInfo->Height();
  const TInfoHeights heights = AdjustInfoHeights(page->Height(), fArea->Height(), panels);
  // A panel left unset in the result keeps its height.
  if (heights.info) fInfo->SetHeight(*heights.info);
  if (heights.pres) fPresInfo->SetHeight(*heights.pres);
}

// --- The pages.

QString TInfoView::GetPresInfoFilename(TXMLElement* element) {
  if (!element) return QString();
  TContentStore& c = fProgram.Content();
  const QString base = c.basePath;
  auto file = [&](bool localised) {
    // The localised variant realizes Text through the program's translator; the plain one passes
    // no translator.
    const QString text = c.Realize(QStringLiteral("Text"), element, localised ? fProgram.LookupTranslator() : nullptr);
    return c.ExpandPath(MakeAbsolutePath(base, text));
  };
  const QString localised = file(true);
  // The plain path is returned even when it does not exist, so callers check it with HasPage.
  if (HasPage(localised)) return localised;
  return file(false);
}

void TInfoView::NavigateInfo(TWebBrowser* browser, const QString& address) {
  fProgram.Debug(QStringLiteral("SetInfo: ") + address);
  try {
    // An empty address shows a blank page.
    browser->Navigate(address.isEmpty() ? QStringLiteral("about:blank") : address);
  } catch (const std::exception& e) {
    // A page that cannot be shown leaves the view as it was.
    fProgram.Debug(QStringLiteral("SetInfo failed: ") + QString::fromUtf8(e.what()));
  }
}

void TInfoView::EnableViewInfo(bool itemPlays) {
  // The action stays enabled while the panel shows, even when no item plays.
  fViewInfo->SetEnabled(itemPlays || fInfo->Visible());
}

void TInfoView::SetInfo() {
  // While help shows, the item's page is left alone, as it is while the page is hidden.
  if (!fInfoPage->Showing() || fShowingHelp) return;
  fInfoTitle->Show();
  fHost.WhatsNewPageShown(std::nullopt);
  TContentStore& content = fProgram.Content();
  TXMLElement* source = nullptr;
  // The nil movie has no page.
  if (TXMLElement* shown = content.Current().Shown();
      OnItemPage(fProgram.CurrentPage()) && shown && shown != content.nilMovieXML)
    source = content.LookupXML(shown);
  QString address = QStringLiteral("about:blank");
  // An item without Text gives an empty address, which is remembered apart from "about:blank";
  // NavigateInfo still blanks the view.
  if (source && source->GetAttribute(QStringLiteral("Text")).isEmpty()) {
    address.clear();
  } else if (source) {
    address = GetPresInfoFilename(source);
    if (!HasPage(address)) address = QStringLiteral("about:blank");
  }
  // The same page is not loaded again.
  if (SameFileOrURL(address, fLastInfoURL)) return;
  fLastInfoURL = address;
  NavigateInfo(fInfoView, address);
}

// The product's own help first, then the program's, then the plain one; in the locale's folder, else without.
// Without a help page the view empties rather than keep showing the item's page under the help button.
QString TInfoView::HelpPageAddress() {
  const QString base = fProgram.Content().basePath;
  // Six candidates are tried in order: three names, each with the locale replaced, then removed.
  for (const QString& product : {fProgram.Content().product, QStringLiteral("Velmora"), QString()}) {
    const QString path =
        MakeAbsolutePath(base, QStringLiteral("Help\\%locale\\%") + product + QStringLiteral("WelcomeAndHelp.html"));
    for (TExpandPathLocaleBehaviour locale : {eplbReplace, eplbRemove})
      if (const QString address = fProgram.Content().ExpandPath(path, locale); HasPage(address)) return address;
  }
  return QStringLiteral("about:blank");
}

void TInfoView::SetHelp(const TInfoHelpPage& page) {
  if (!fInfoPage->Showing()) return;
  fInfoTitle->Hide();
  // An empty address means help. Otherwise the page is What's New, and the host gets its date.
  const bool help = page.address.isEmpty();
  fHost.WhatsNewPageShown(help ? std::nullopt : std::optional<uint32_t>(page.date));
  const QString address = help ? HelpPageAddress() : page.address;
  // The address is compared with the browser's actual location, not with fLastInfoURL.
  if (!SameFileOrURL(fInfoView->LocationURL(), address)) NavigateInfo(fInfoView, address);
}

void TInfoView::SetPresInfo(TXMLElement* element) {
  if (!fPresInfoPage->Showing() || !element) return;
  // Only sequences and presentations have a presentation page.
  if (element->Name() != QStringLiteral("SEQUENCE") && element->Name() != QStringLiteral("PRESENTATION")) return;
  const QString file = GetPresInfoFilename(element);
  // Without a page, the panel hides and the remembered presentation stays as it was.
  if (!HasPage(file)) {
    fPresInfo->Hide();
    CheckInfoAlign(false);
    return;
  }
  if (!SameFileOrURL(file, fLastPresInfoURL)) {
    fProgram.Debug(QStringLiteral("OldPresInfo: ") + fPresInfoView->LocationURL());
    fProgram.Debug(QStringLiteral("SetPresInfo: ") + file);
    fLastPresInfoURL = file;
    fPresInfoView->Navigate(file);
  }
  // The presentation is remembered even when its page was already shown. Feature sets hear of it
  // only while the presentations list is visible.
  fPresentation = element;
  if (fPresentations->Visible()) fLibrary.FeatureSets().PresentationShown(element);
}

// --- The actions and buttons.

void TInfoView::aViewInfoExecute() {
  fProgram.DeferUpdates(fArea, true);
  CheckInfoVisible();
  if (fViewInfo->Checked()) {
    // Checking the item's information turns help off, and runs the help action so its state
    // follows.
    if (fViewHelp->Checked()) {
      fViewHelp->SetChecked(false);
      aViewHelpExecute();
    }
    SetInfo();
  }
  fProgram.DeferUpdates(fArea, false);
  // Redrawn after the deferred updates end, so the viewer sees the final room.
  fHost.RedrawViewer(false);
}

void TInfoView::aViewHelpExecute(const TInfoHelpPage& page) {
  fProgram.DeferUpdates(fArea, true);
  CheckInfoVisible();
  fShowingHelp = fViewHelp->Checked();
  if (fShowingHelp) {
    SetHelp(page);
    // Cleared so that SetInfo loads the item's page again once help closes.
    fLastInfoURL.clear();
    // Esc is added only once.
    if (!fViewHelp->SecondaryShortCuts().contains(QStringLiteral("Esc")))
      fViewHelp->SecondaryShortCuts() << QStringLiteral("Esc");
  } else {
    fViewHelp->SecondaryShortCuts().clear();
    SetInfo();
  }
  fProgram.DeferUpdates(fArea, false);
}

void TInfoView::ToggleItemInfo() {
  fViewInfo->SetChecked(!fViewInfo->Checked());
  // The check is flipped by hand and OnExecute is called directly, when one is set.
  if (fViewInfo->OnExecute) fViewInfo->OnExecute(fViewInfo);
}

void TInfoView::ShowHelp(const TInfoHelpPage& page) {
  fViewHelp->SetChecked(true);
  aViewHelpExecute(page);
}

void TInfoView::bCloseInfoClick() {
  if (fInfoView->CanFocus()) fInfoView->SetFocus();
  fViewHelp->SetChecked(false);
  fViewHelp->SecondaryShortCuts().clear(); // Esc is the play controls' again
  fShowingHelp = false;
  fViewInfo->SetEnabled(true);
  fViewInfo->SetChecked(true);
  // Redrawn with its buttons, after the panel hid.
  fViewInfo->Execute(); // its automatic check turns it off, so the panel hides
  fHost.RedrawViewer(true);
}

void TInfoView::bClosePresInfoClick() {
  CheckPresInfoVisible(false);
  // The request is dropped, so restoring later does not reopen the panel.
  fRequestedPresInfo = false;
  AdjustPresInfoButtons(fPresentations);
  fHost.RedrawViewer(false);
}

void TInfoView::aViewPresInfoExecute(TObject* Sender) {
  fProgram.DeferUpdates(fArea, true);
  bool wanted = false;
  // Only an action as Sender asks for the panel; any other Sender, null included, hides it.
  if (auto* action = dynamic_cast<TBasicAction*>(Sender)) {
    // The list whose button ran the action becomes the current one and names the presentation to show.
    if (action->ActionComponent()) fLibrary.Lists().ClickToActivatePanel(action->ActionComponent());
    wanted = true;
  }
  CheckPresInfoVisible(wanted);
  if (fPresInfo->Visible()) {
    SetPresInfo(fPresentation);
    // The shown presentation is scrolled into view in the lists.
    fLibrary.Lists().ScrollInView(fPresentation);
  }
  // The request follows the outcome, so it stays false off the item pages.
  fRequestedPresInfo = fPresInfo->Visible();
  AdjustPresInfoButtons(fPresentations);
  fProgram.DeferUpdates(fArea, false);
}

void TInfoView::AdjustPresInfoButtons(TWinControl* box) {
  for (TDragPanel* panel : GroupPanels(box)) {
    // Each group panel's button is found by name fragment inside its info area; panels without one
    // are skipped.
    auto* button = panel->InfoArea() ? dynamic_cast<TSarnImageButton*>(GetSubControlByNameFragment(
                                           panel->InfoArea(), QStringLiteral("sibPresInfoVisibleInfo")))
                                     : nullptr;
    if (!button) continue;
    TXMLElement* element = ElementOf(panel);
    const bool page = element && HasPage(GetPresInfoFilename(element));
    // The action is enabled once any group has a page, and is not disabled here.
    if (page) fViewPresInfo->SetEnabled(true);
    button->SetEnabled(page);
    // Pressed only for the presentation shown, because Presentation() is null while the panel
    // hides.
    button->SetDown(page && element == Presentation());
  }
}

void TInfoView::ChoosePresentation(TXMLElement* presentation) {
  // While the panel shows, the current choice is kept; while it hides, the given presentation
  // replaces it.
  if (!Presentation()) fPresentation = presentation;
}

void TInfoView::PresentationsListRebuilt(TWinControl* box) {
  // The remembered presentation is kept when it is still listed; otherwise the first listed one is
  // used, or null for an empty list.
  ChoosePresentation(SequenceInfoXML(fPresentation));
  AdjustPresInfoButtons(box);
}

TXMLElement* TInfoView::SequenceInfoXML(TXMLElement* current) const {
  TXMLElement* first = nullptr;
  // Panels without an element are passed over.
  for (TDragPanel* panel : GroupPanels(fPresentations))
    if (TXMLElement* element = ElementOf(panel)) {
      if (element == current) return current;
      if (!first) first = element;
    }
  return first;
}

// --- State.

TXMLElement* TInfoView::Presentation() const {
  // While hidden, null is returned, but the presentation stays remembered.
  return fPresInfo->Visible() ? fPresentation : nullptr;
}

void TInfoView::RestorePresInfo(bool requested, TXMLElement* presentation) {
  fRequestedPresInfo = requested;
  fPresInfo->SetVisible(requested);
  // CheckPresInfoVisible may hide the panel again off the item pages.
  CheckPresInfoVisible(requested);
  if (presentation) {
    fPresentation = presentation;
    SetPresInfo(presentation);
  } else {
    // Without a presentation, the panel closes and the request is dropped.
    bClosePresInfoClick();
  }
}

void TInfoView::FreeViews() {
  Free(fInfoView);
  // The pointers are nulled after freeing, so later tests see no view.
  fInfoView = nullptr;
  Free(fPresInfoView);
  fPresInfoView = nullptr;
}
