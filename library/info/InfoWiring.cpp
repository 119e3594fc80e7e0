// The information panels' wiring: their view made, and the handlers of the panels' actions, close buttons, the
// lists' information buttons and the web views set to it.
#include "foundation/files/SarnImageFiles.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/log/Log.h"
#include "library/LibraryHost.h"
#include "library/info/InfoView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/web/WebBrowser.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/options/OptionFollower.h"

std::unique_ptr<TInfoView> WireInfo(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library) {
  auto view = std::make_unique<TInfoView>(Form, program, host, library);
  TInfoView& v = *view;
  // Pages of the content tree reach the information views rewritten from memory.
  const auto inlinePages = [](TObject* Sender, const QString& URL, bool& Cancel) {
    if (GlobalImageFiles) GlobalImageFiles->InlineURL(static_cast<TWebBrowser*>(Sender), URL, Cancel);
  };
  // The information view shows What's New pages too, whose own links are commands.
  v.ItemView()->OnBeforeNavigate2 = [&host, inlinePages](TObject* Sender, const QString& URL, bool& Cancel) {
    if (host.FollowLink(URL))
      Cancel = true;
    else
      inlinePages(Sender, URL, Cancel);
  };
  v.PresentationView()->OnBeforeNavigate2 = inlinePages;
  Form.Named<TAction>(QStringLiteral("aViewInfo"))->OnExecute = [&v](TObject*) { v.aViewInfoExecute(); };
  Form.Named<TAction>(QStringLiteral("aViewHelp"))->OnExecute = [&v](TObject*) { v.aViewHelpExecute(); };
  Form.Named<TControl>(QStringLiteral("bCloseInfo"))->OnClick = [&v](TObject*) { v.bCloseInfoClick(); };
  auto* closePresInfo = Form.Named<TControl>(QStringLiteral("bClosePresInfo"));
  closePresInfo->OnClick = [&v](TObject*) { v.bClosePresInfoClick(); };
  // The other mouse buttons close the presentation's panel too.
  closePresInfo->OnMouseUp = [&v](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button != TMouseButton::mbLeft) v.bClosePresInfoClick();
  };
  auto* presInfo = Form.Named<TAction>(QStringLiteral("aViewPresInfo"));
  presInfo->OnExecute = [&v](TObject* s) { v.aViewPresInfoExecute(s); };
  // The lists' information buttons are clones of the template's: each runs the action for its list, except the
  // pressed one of the presentation shown, which closes the panel. The click keeps one handler throughout, as
  // the buttons change while it runs.
  auto* infoButton = Form.Named<TControl>(QStringLiteral("sibPresInfoVisibleInfo"));
  infoButton->SetAction(presInfo);
  infoButton->OnClick = [&v, presInfo](TObject* Sender) {
    TDragPanel* panel = nullptr;
    for (auto* c = dynamic_cast<TControl*>(Sender); c && !panel; c = c->Parent())
      panel = dynamic_cast<TDragPanel*>(c);
    if (panel && v.Presentation() && ElementOf(panel) == v.Presentation()) {
      v.aViewPresInfoExecute(Sender);
      return;
    }
    presInfo->SetActionComponent(dynamic_cast<TComponent*>(Sender));
    presInfo->Execute();
    presInfo->SetActionComponent(nullptr);
  };
  for (TPanel* panel : {v.ItemPanel(), v.PresentationPanel()})
    panel->OnResize = [panel](TObject*) {
      LogIf(llStartup, QStringLiteral("%1 size: %2x%3").arg(panel->Name()).arg(panel->Width()).arg(panel->Height()));
    };

  // The panels' sides follow their options.
  v.fInfoLocationOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("InfoLocation")}, [&v] { v.UpdateInfoLocation(true); });
  v.fPresInfoLocationOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("PresInfoLocation")}, [&v] { v.UpdateInfoLocation(false); });

  // The item shown: its information, and the presentation's panel again.
  v.fFollowItem.emplace(program.Content().Current().Changed(), [&v](const TItemChange& change) {
    if (!change.show) return;
    v.SetInfo();
    v.SetPresInfo(v.Presentation());
  });
  // The page shown: both panels show on the pages that have them. Wired after the lists, so heard after them: the
  // panels take their sides beside the list box the lists have shown for the page, and their refresh reads it.
  v.fFollowPage.emplace(program.PageChanged(), [&v](TRefreshItem, TRefreshItem) {
    v.CheckInfoVisible();
    v.CheckPresInfoVisible(v.PresInfoRequested());
  });
  return view;
}
