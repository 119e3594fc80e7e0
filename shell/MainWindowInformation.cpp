// The main window's information panels: when the item's and the presentation's panels show, their sides and
// heights, the pages they show (the item's page, help, the presentation's page) and their actions. Both views
// show the pages of the content tree rewritten from memory.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/web/WebBrowser.h"
#include "shell/InfoPanels.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

bool OnItemPage(TRefreshItem page) {
  return page >= riMovies && page <= riPictures;
}

bool TopOrBottom(const TControl* c) {
  return c->Align() == TAlign::alTop || c->Align() == TAlign::alBottom;
}

} // namespace

void TfVelmora::WMRefreshInfo(TMessage&) {
  if (spPresInfo->Visible()) SetPresInfo(currentPresentationXML ? currentPresentationXML : currentInfoSequenceXML);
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
  if (presAlign == infoAlign) {
    switch (presAlign) {
    case TAlign::alTop:
      if (spInfo->Top() <= spPresInfo->Top()) spPresInfo->SetTop(spInfo->Top());
      break;
    case TAlign::alLeft:
      if (spInfo->Left() <= spPresInfo->Left()) spPresInfo->SetLeft(spInfo->Left());
      break;
    case TAlign::alBottom:
      if (spPresInfo->Top() < spInfo->Top()) spInfo->SetTop(spPresInfo->Top() + 1);
      break;
    case TAlign::alRight:
      if (spPresInfo->Left() < spInfo->Left()) spInfo->SetLeft(spPresInfo->Left() + 1);
      break;
    default:
      break;
    }
  }
  for (bool sides : {true, false})
    for (auto [panel, align] : {std::pair{spPresInfo, presAlign}, std::pair{spInfo, infoAlign}})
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
  splitter->SetVisible(panel->Visible());
  splitter->SetParent(panel->Parent());
  splitter->SetAlign(panel->Align());
  switch (panel->Align()) {
  case TAlign::alTop:
    splitter->SetTop(panel->Top() + panel->Height());
    break;
  case TAlign::alBottom:
    splitter->SetTop(panel->Top() - 1);
    break;
  case TAlign::alLeft:
    splitter->SetLeft(panel->Left() + panel->Width());
    break;
  case TAlign::alRight:
    splitter->SetLeft(panel->Left() - 1);
    break;
  default:
    break;
  }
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
  if (GlobalImageFiles && GlobalImageFiles->FileExists(localised)) return localised;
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
    if (!GlobalImageFiles || !GlobalImageFiles->FileExists(address)) address = QStringLiteral("about:blank");
  }
  if (SameFileOrURL(address, lastInfoURL)) return;
  lastInfoURL = address;
  NavigateInfo(wbInfo, address);
}

void TfVelmora::SetHelp(const QList<TWhatsNewPage>& pages) {
  if (!Named<TControl>(QStringLiteral("pInfo"))->Showing()) return;
  Named<TControl>(QStringLiteral("lAnimationInfoTitle"))->Hide();
  auto* more = Named<TControl>(QStringLiteral("bWhatsNewMore"));
  more->Hide();
  QString address;
  if (!pages.isEmpty()) {
    address = pages.first().path;
    Named<TControl>(QStringLiteral("bConfirmWhatsNew"))->SetTag(pages.first().date);
    more->SetVisible(Named<TPopupMenu>(QStringLiteral("pmWhatsNew"))->Items()->Count() > 0);
    goto found;
  }
  // The product's own help first, then the program's, then the plain one; in the locale's folder, else without.
  for (const QString& product : {CurrentProduct, QStringLiteral("Velmora"), QString()}) {
    const QString path = MakeAbsolutePath(Paths().basePath, QStringLiteral("Help\\%locale\\%") + product +
                                                                QStringLiteral("WelcomeAndHelp.html"));
    for (TExpandPathLocaleBehaviour locale : {eplbReplace, eplbRemove}) {
      address = Content().ExpandPath(path, locale);
      if (GlobalImageFiles && GlobalImageFiles->FileExists(address)) goto found;
    }
  }
found:
  Named<TControl>(QStringLiteral("bConfirmWhatsNew"))->Hide();
  if (!SameFileOrURL(wbInfo->LocationURL(), address)) NavigateInfo(wbInfo, address);
}

void TfVelmora::SetPresInfo(TXMLElement* element) {
  if (!Named<TControl>(QStringLiteral("pPresInfo"))->Showing() || !element) return;
  if (element->Name() != QStringLiteral("SEQUENCE") && element->Name() != QStringLiteral("PRESENTATION")) return;
  const QString file = GetPresInfoFilename(element);
  if (!GlobalImageFiles || file.isEmpty() || !GlobalImageFiles->FileExists(file)) {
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
  if (spMovies->Visible()) TMainWindowHooks::Run(hooks.RedrawMovieFrame);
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
  TMainWindowHooks::Run(hooks.CheckButtonEnabling);
  if (spMovies->Visible()) TMainWindowHooks::Run(hooks.RedrawMovieFrame);
}

void TfVelmora::bClosePresInfoClick(TObject*) {
  CheckPresInfoVisible(false);
  requestedPresInfo = false;
  if (spMovies->Visible()) TMainWindowHooks::Run(hooks.RedrawMovieFrame);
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
  Form.wbInfo->OnBeforeNavigate2 = inlinePages;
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
  Form.Named<TControl>(QStringLiteral("bClosePresInfo"))->OnClick = [&Form](TObject* s) {
    Form.bClosePresInfoClick(s);
  };
  for (TPanel* panel : {Form.spInfo, Form.spPresInfo})
    panel->OnResize = [&Form, panel](TObject*) {
      LogIf(llStartup, QStringLiteral("%1 size: %2x%3").arg(panel->Name()).arg(panel->Width()).arg(panel->Height()));
    };
}
