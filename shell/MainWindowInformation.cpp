// The main window's information panels: when the item's and the presentation's panels show, their sides and
// heights, the pages they show (the item's page, help, the presentation's page) and their actions. Both views
// show the pages of the content tree rewritten from memory.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/web/WebBrowser.h"
#include "online/WhatsNewView.h"
#include "shell/InfoPanels.h"
#include "playback/ViewerView.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

bool OnItemPage(TRefreshItem page) {
  return page >= riMovies && page <= riPictures;
}

bool HasPage(const QString& file) {
  return GlobalImageFiles && !file.isEmpty() && GlobalImageFiles->FileExists(file);
}

bool TopOrBottom(const TControl* c) {
  return c->Align() == TAlign::alTop || c->Align() == TAlign::alBottom;
}

} // namespace

void TfVelmora::WMRefreshInfo(TMessage&) {
  if (spPresInfo->Visible())
    SetPresInfo(currentPresentationXML ? currentPresentationXML : Lists().currentInfoSequenceXML);
  SetInfo();
}

// --- Visibility, sides and heights.

void TfVelmora::CheckInfoVisible() {
  const bool visible = (OnItemPage(currentPage) && Named<TAction>(QStringLiteral("aViewInfo"))->Checked()) ||
                       Named<TAction>(QStringLiteral("aViewHelp"))->Checked();
  if (visible != spInfo->Visible()) {
    DeferUpdate(pArea);
    spInfo->SetVisible(visible);
    CheckInfoAlign(true);
    DeferUpdateEnd(pArea);
  }
  PostUnique(WM_RefreshInfo);
}

void TfVelmora::CheckPresInfoVisible(bool wanted) {
  DeferUpdate(pArea);
  spPresInfo->SetVisible(OnItemPage(currentPage) && wanted);
  CheckInfoAlign(false);
  if (!spPresInfo->Visible()) currentPresentationXML = nullptr;
  DeferUpdateEnd(pArea);
}

void TfVelmora::CheckInfoAlign(bool info) {
  // Side panels take their side before those above or below the page; on one side the presentation's panel
  // stands outermost.
  const TAlign presAlign = spPresInfo->Align(), infoAlign = spInfo->Align();
  spPresInfo->SetAlign(TAlign::alNone);
  spInfo->SetAlign(TAlign::alNone);
  // On one side the presentation's panel is placed strictly outside the item's and takes its side last: the
  // layout keeps the control that asked for it in front of an equal rival.
  if (presAlign == infoAlign) {
    switch (presAlign) {
    case TAlign::alTop:
      if (spInfo->Top() <= spPresInfo->Top()) spPresInfo->SetTop(spInfo->Top() - 1);
      break;
    case TAlign::alLeft:
      if (spInfo->Left() <= spPresInfo->Left()) spPresInfo->SetLeft(spInfo->Left() - 1);
      break;
    case TAlign::alBottom:
      if (spPresInfo->Top() + spPresInfo->Height() <= spInfo->Top() + spInfo->Height())
        spPresInfo->SetTop(spInfo->Top() + spInfo->Height() - spPresInfo->Height() + 1);
      break;
    case TAlign::alRight:
      if (spPresInfo->Left() + spPresInfo->Width() <= spInfo->Left() + spInfo->Width())
        spPresInfo->SetLeft(spInfo->Left() + spInfo->Width() - spPresInfo->Width() + 1);
      break;
    default:
      break;
    }
  }
  for (bool sides : {true, false})
    for (auto [panel, align] : {std::pair{spInfo, infoAlign}, std::pair{spPresInfo, presAlign}})
      if ((align == TAlign::alLeft || align == TAlign::alRight) == sides) panel->SetAlign(align);
  SetInfoAlign(spInfo, Named<TControl>(QStringLiteral("splitInfo")));
  SetInfoAlign(spPresInfo, Named<TControl>(QStringLiteral("splitPresInfo")));
  if (info)
    Named<TWinControl>(QStringLiteral("spGroupViewer"))->Realign();
  else
    PostUnique(WM_RefreshInfo);
  AdjustHeights();
}

void TfVelmora::SetInfoAlign(TPanel* panel, TControl* splitter) {
  // The splitter keeps its thickness across whichever side it moves to.
  constexpr int thickness = 4;
  splitter->SetVisible(panel->Visible());
  splitter->SetParent(panel->Parent());
  // Placed one pixel into its panel's inner edge, then aligned: the layout orders by position, so the
  // splitter lands against its own panel, never behind the other one on the same side.
  switch (panel->Align()) {
  case TAlign::alTop:
    splitter->SetHeight(thickness);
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
  splitter->SetAlign(panel->Align());
  panel->Realign();
}

void TfVelmora::AdjustHeights() {
  TControl* page = nullptr;
  for (const char* name : {"spGroupViewer", "spMovies", "spFeatureSet"})
    if (auto* c = Named<TControl>(QString::fromLatin1(name)); c->Showing()) {
      page = c;
      break;
    }
  if (!page) return;
  TInfoHeights panels;
  if (spInfo->Visible() && TopOrBottom(spInfo)) panels.info = spInfo->Height();
  if (spPresInfo->Visible() && TopOrBottom(spPresInfo)) panels.pres = spPresInfo->Height();
  const TInfoHeights heights = AdjustInfoHeights(page->Height(), pArea->Height(), panels);
  if (heights.info) spInfo->SetHeight(*heights.info);
  if (heights.pres) spPresInfo->SetHeight(*heights.pres);
}

void TfVelmora::UpdateInfoLocation(TPanel* panel, const QString& option, const QString& value, bool info) {
  DeferUpdate(pArea);
  const bool side = panel->Align() == TAlign::alLeft || panel->Align() == TAlign::alRight;
  const int width = side ? panel->Width() : rcMain->GetInteger(value);
  const int height = side ? rcMain->GetInteger(value + QStringLiteral("V")) : panel->Height();
  const QString location = odMain->GetStringValue(option);
  const struct {
    const char* text;
    TAlign align;
  } sides[] = {
      {"Left", TAlign::alLeft}, {"Right", TAlign::alRight}, {"Top", TAlign::alTop}, {"Bottom", TAlign::alBottom}};
  for (const auto& s : sides)
    if (location == QLatin1String(s.text)) panel->SetAlign(s.align);
  if (panel->Align() == TAlign::alLeft || panel->Align() == TAlign::alRight)
    panel->SetWidth(width);
  else
    panel->SetHeight(height);
  CheckInfoAlign(info);
  TrackControlEvent(panel);
  DeferUpdateEnd(pArea);
}

// --- The pages.

QString TfVelmora::GetPresInfoFilename(TXMLElement* element) {
  if (!element) return QString();
  TContentStore& c = Content();
  auto file = [&](bool localised) {
    const QString text = localised ? c.Realize(QStringLiteral("Text"), element, fHost->Translator())
                                   : c.Realize(QStringLiteral("Text"), element, nullptr);
    return c.ExpandPath(MakeAbsolutePath(Paths().basePath, text));
  };
  const QString localised = file(true);
  if (HasPage(localised)) return localised;
  return file(false);
}

void TfVelmora::NavigateInfo(TWebBrowser* browser, const QString& address) {
  Debug(QStringLiteral("SetInfo: ") + address);
  try {
    browser->Navigate(address.isEmpty() ? QStringLiteral("about:blank") : address);
  } catch (const std::exception& e) {
    // A page that cannot be shown leaves the view as it was.
    Debug(QStringLiteral("SetInfo failed: ") + QString::fromUtf8(e.what()));
  }
}

void TfVelmora::SetInfo() {
  auto* info = Named<TControl>(QStringLiteral("pInfo"));
  if (!info->Showing() || infoShowingHelp) return;
  Named<TControl>(QStringLiteral("lAnimationInfoTitle"))->Show();
  Named<TControl>(QStringLiteral("bConfirmWhatsNew"))->Hide();
  Named<TControl>(QStringLiteral("bWhatsNewMore"))->Hide();
  TXMLElement* source = nullptr;
  if (OnItemPage(currentPage) && lastDisplayedMovieXML && lastDisplayedMovieXML != Content().nilMovieXML)
    source = Content().LookupXML(lastDisplayedMovieXML);
  QString address = QStringLiteral("about:blank");
  if (source && source->GetAttribute(QStringLiteral("Text")).isEmpty()) {
    address.clear();
  } else if (source) {
    address = GetPresInfoFilename(source);
    if (!HasPage(address)) address = QStringLiteral("about:blank");
  }
  if (SameFileOrURL(address, lastInfoURL)) return;
  lastInfoURL = address;
  NavigateInfo(wbInfo, address);
}

// The product's own help first, then the program's, then the plain one; in the locale's folder, else without.
// Without a help page the view empties rather than keep showing the item's page under the help button.
QString TfVelmora::HelpPageAddress() {
  for (const QString& product : {CurrentProduct, QStringLiteral("Velmora"), QString()}) {
    const QString path = MakeAbsolutePath(Paths().basePath, QStringLiteral("Help\\%locale\\%") + product +
                                                                QStringLiteral("WelcomeAndHelp.html"));
    for (TExpandPathLocaleBehaviour locale : {eplbReplace, eplbRemove})
      if (const QString address = Content().ExpandPath(path, locale); HasPage(address)) return address;
  }
  return QStringLiteral("about:blank");
}

void TfVelmora::SetHelp(const QList<TWhatsNewPage>& pages) {
  if (!Named<TControl>(QStringLiteral("pInfo"))->Showing()) return;
  Named<TControl>(QStringLiteral("lAnimationInfoTitle"))->Hide();
  auto* more = Named<TControl>(QStringLiteral("bWhatsNewMore"));
  more->Hide();
  auto* confirm = Named<TControl>(QStringLiteral("bConfirmWhatsNew"));
  // The tag is the date of the What's New page shown; 0 (no page date is) for help.
  confirm->SetTag(pages.isEmpty() ? 0 : pages.first().date);
  if (!pages.isEmpty()) more->SetVisible(Named<TPopupMenu>(QStringLiteral("pmWhatsNew"))->Items()->Count() > 0);
  const QString address = pages.isEmpty() ? HelpPageAddress() : pages.first().path;
  confirm->Hide();
  if (!SameFileOrURL(wbInfo->LocationURL(), address)) NavigateInfo(wbInfo, address);
}

void TfVelmora::SetPresInfo(TXMLElement* element) {
  if (!Named<TControl>(QStringLiteral("pPresInfo"))->Showing() || !element) return;
  if (element->Name() != QStringLiteral("SEQUENCE") && element->Name() != QStringLiteral("PRESENTATION")) return;
  const QString file = GetPresInfoFilename(element);
  if (!HasPage(file)) {
    spPresInfo->Hide();
    CheckInfoAlign(false);
    currentPresentationXML = nullptr;
    return;
  }
  if (!SameFileOrURL(file, lastPresInfoURL)) {
    Debug(QStringLiteral("OldPresInfo: ") + wbPresInfo->LocationURL());
    Debug(QStringLiteral("SetPresInfo: ") + file);
    lastPresInfoURL = file;
    wbPresInfo->Navigate(file);
  }
  currentPresentationXML = element;
  if (Named<TControl>(QStringLiteral("sbPresentations"))->Visible() && currentFeatureSetXML)
    if (TXMLElement* notes = Content().XMLFromParallel(Content().userNotesXML, currentFeatureSetXML, true, 0))
      notes->SetAttribute(QStringLiteral("SEQUENCE"), element->GetAttribute(QStringLiteral("Name")));
}

// --- The actions and buttons.

void TfVelmora::aViewInfoExecute(TObject*) {
  DeferUpdate(pArea);
  CheckInfoVisible();
  if (Named<TAction>(QStringLiteral("aViewInfo"))->Checked()) {
    if (auto* help = Named<TAction>(QStringLiteral("aViewHelp")); help->Checked()) {
      help->SetChecked(false);
      aViewHelpExecute(help);
    }
    SetInfo();
  }
  DeferUpdateEnd(pArea);
  if (spMovies->Visible()) Viewer().RedrawMovieFrame();
}

void TfVelmora::aViewHelpExecute(TObject*, const QList<TWhatsNewPage>& pages) {
  DeferUpdate(pArea);
  CheckInfoVisible();
  auto* help = Named<TAction>(QStringLiteral("aViewHelp"));
  infoShowingHelp = help->Checked();
  if (infoShowingHelp) {
    SetHelp(pages);
    lastInfoURL.clear();
    if (!help->SecondaryShortCuts().contains(QStringLiteral("Esc")))
      help->SecondaryShortCuts() << QStringLiteral("Esc");
  } else {
    help->SecondaryShortCuts().clear();
    SetInfo();
  }
  DeferUpdateEnd(pArea);
}

void TfVelmora::bCloseInfoClick(TObject*) {
  if (wbInfo->CanFocus()) wbInfo->SetFocus();
  Named<TAction>(QStringLiteral("aViewHelp"))->SetChecked(false);
  infoShowingHelp = false;
  auto* info = Named<TAction>(QStringLiteral("aViewInfo"));
  info->SetEnabled(true);
  info->SetChecked(true);
  info->Execute(); // its automatic check turns it off, so the panel hides
  Viewer().CheckButtonEnabling();
  if (spMovies->Visible()) Viewer().RedrawMovieFrame();
}

void TfVelmora::bClosePresInfoClick(TObject*) {
  CheckPresInfoVisible(false);
  requestedPresInfo = false;
  AdjustPresInfoButtons(Named<TWinControl>(QStringLiteral("sbPresentations")));
  if (spMovies->Visible()) Viewer().RedrawMovieFrame();
}

void TfVelmora::aViewPresInfoExecute(TObject* Sender) {
  DeferUpdate(pArea);
  bool wanted = false;
  if (auto* action = dynamic_cast<TBasicAction*>(Sender)) {
    // The list whose button ran the action becomes the current one and names the presentation to show.
    if (action->ActionComponent()) Lists().ClickToActivatePanel(action->ActionComponent());
    wanted = true;
  }
  CheckPresInfoVisible(wanted);
  if (spPresInfo->Visible()) {
    SetPresInfo(Lists().currentInfoSequenceXML);
    Lists().ScrollInView(Lists().currentInfoSequenceXML);
  }
  requestedPresInfo = spPresInfo->Visible();
  AdjustPresInfoButtons(Named<TWinControl>(QStringLiteral("sbPresentations")));
  DeferUpdateEnd(pArea);
}

void TfVelmora::AdjustPresInfoButtons(TWinControl* box) {
  for (TDragPanel* panel : GroupPanels(box)) {
    auto* button = panel->InfoArea() ? dynamic_cast<TSarnImageButton*>(GetSubControlByNameFragment(
                                           panel->InfoArea(), QStringLiteral("sibPresInfoVisibleInfo")))
                                     : nullptr;
    if (!button) continue;
    TXMLElement* element = ElementOf(panel);
    const bool page = element && HasPage(GetPresInfoFilename(element));
    if (page) Named<TAction>(QStringLiteral("aViewPresInfo"))->SetEnabled(true);
    button->SetEnabled(page);
    button->SetDown(page && element == currentPresentationXML);
  }
}

void TfVelmora::CheckSequenceInfoXML() {
  TXMLElement* first = nullptr;
  for (TDragPanel* panel : GroupPanels(Named<TWinControl>(QStringLiteral("sbPresentations"))))
    if (TXMLElement* element = ElementOf(panel)) {
      if (element == Lists().currentInfoSequenceXML) return;
      if (!first) first = element;
    }
  Lists().currentInfoSequenceXML = first;
}

// --- Wiring.

void WireInformation(TfVelmora& Form) {
  Form.spInfo = Form.Named<TPanel>(QStringLiteral("spInfo"));
  Form.spPresInfo = Form.Named<TPanel>(QStringLiteral("spPresInfo"));
  Form.wbInfo = Form.Named<TWebBrowser>(QStringLiteral("wbInfo"));
  Form.wbPresInfo = Form.Named<TWebBrowser>(QStringLiteral("wbPresInfo"));
  // Pages of the content tree reach the information views rewritten from memory.
  const auto inlinePages = [](TObject* Sender, const QString& URL, bool& Cancel) {
    if (GlobalImageFiles) GlobalImageFiles->InlineURL(static_cast<TWebBrowser*>(Sender), URL, Cancel);
  };
  // The information view shows What's New pages too, whose own links are commands.
  Form.wbInfo->OnBeforeNavigate2 = [&Form, inlinePages](TObject* Sender, const QString& URL, bool& Cancel) {
    if (Form.WhatsNew().FollowWhatsNewLink(URL))
      Cancel = true;
    else
      inlinePages(Sender, URL, Cancel);
  };
  Form.wbPresInfo->OnBeforeNavigate2 = inlinePages;
  Form.SetMessageHandler(WM_RefreshInfo, &TfVelmora::WMRefreshInfo);

  TMainWindowHooks& h = Form.hooks;
  h.CheckInfoVisible = [&Form] { Form.CheckInfoVisible(); };
  h.CheckPresInfoVisible = [&Form](bool wanted) { Form.CheckPresInfoVisible(wanted); };
  h.SetPresInfo = [&Form](TXMLElement* element) { Form.SetPresInfo(element); };
  h.ClosePresInfo = [&Form] { Form.bClosePresInfoClick(nullptr); };
  h.ViewInfoExecute = [&Form] { Form.aViewInfoExecute(nullptr); };
  h.ViewHelpExecute = [&Form] { Form.aViewHelpExecute(nullptr); };
  h.UpdateInfoLocation = [&Form] {
    Form.UpdateInfoLocation(Form.spInfo, QStringLiteral("InfoLocation"), QStringLiteral("SplitInfo"), true);
  };
  h.UpdatePresInfoLocation = [&Form] {
    Form.UpdateInfoLocation(Form.spPresInfo, QStringLiteral("PresInfoLocation"), QStringLiteral("SplitPresInfo"),
                            false);
  };
  Form.Named<TAction>(QStringLiteral("aViewInfo"))->OnExecute = [&Form](TObject* s) { Form.aViewInfoExecute(s); };
  Form.Named<TAction>(QStringLiteral("aViewHelp"))->OnExecute = [&Form](TObject* s) { Form.aViewHelpExecute(s); };
  Form.Named<TControl>(QStringLiteral("bCloseInfo"))->OnClick = [&Form](TObject* s) { Form.bCloseInfoClick(s); };
  auto* closePresInfo = Form.Named<TControl>(QStringLiteral("bClosePresInfo"));
  closePresInfo->OnClick = [&Form](TObject* s) { Form.bClosePresInfoClick(s); };
  // The other mouse buttons close the presentation's panel too.
  closePresInfo->OnMouseUp = [&Form](TObject* s, TMouseButton button, TShiftState, int, int) {
    if (button != TMouseButton::mbLeft) Form.bClosePresInfoClick(s);
  };
  auto* presInfo = Form.Named<TAction>(QStringLiteral("aViewPresInfo"));
  presInfo->OnExecute = [&Form](TObject* s) { Form.aViewPresInfoExecute(s); };
  // The lists' information buttons are clones of the template's: each runs the action for its list, except the
  // pressed one of the presentation shown, which closes the panel. The click keeps one handler throughout, as
  // the buttons change while it runs.
  auto* infoButton = Form.Named<TControl>(QStringLiteral("sibPresInfoVisibleInfo"));
  infoButton->SetAction(presInfo);
  infoButton->OnClick = [&Form, presInfo](TObject* Sender) {
    TDragPanel* panel = nullptr;
    for (auto* c = dynamic_cast<TControl*>(Sender); c && !panel; c = c->Parent())
      panel = dynamic_cast<TDragPanel*>(c);
    if (panel && Form.currentPresentationXML && ElementOf(panel) == Form.currentPresentationXML) {
      Form.aViewPresInfoExecute(Sender);
      return;
    }
    presInfo->SetActionComponent(dynamic_cast<TComponent*>(Sender));
    presInfo->Execute();
    presInfo->SetActionComponent(nullptr);
  };
  Form.Named<TAction>(QStringLiteral("aViewUserGuide"))->OnExecute = [&Form](TObject* s) {
    Form.aViewUserGuideExecute(s);
  };
  for (TPanel* panel : {Form.spInfo, Form.spPresInfo})
    panel->OnResize = [&Form, panel](TObject*) {
      LogIf(llStartup, QStringLiteral("%1 size: %2x%3").arg(panel->Name()).arg(panel->Width()).arg(panel->Height()));
    };
}
