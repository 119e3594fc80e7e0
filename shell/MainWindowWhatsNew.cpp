// The main window's side of the "What's New" pages: which pages there are, whether the newest is confirmed,
// showing them at start-up or on request (in the information panel or in their own window), the menu of
// pages, and the confirmation kept in the settings.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "online/WhatsNewForm.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Menus.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <algorithm>

namespace {

const QString kLastWhatsNew = QStringLiteral("LastWhatsNew");
constexpr auto kMenuReopenGuard = std::chrono::milliseconds(100);

QChar TimeSeparator() {
  const QString separator = FormatSettings().TimeSeparator;
  return separator.isEmpty() ? QChar(':') : separator[0];
}

} // namespace

QList<TWhatsNewPage> TfVelmora::getWhatsNewList() {
  QList<TWhatsNewPage> pages;
  if (GlobalImageFiles)
    pages = FindWhatsNewPages(
        *GlobalImageFiles, [this](const QString& path) { return Content().ExpandPath(path); },
        {CurrentProduct, QStringLiteral("Velmora"), QString()},
        odMain->GetStringValue(QStringLiteral("WhatsNewFileSpec")), xlMain->Locale());
  if (LoggingEnabled) {
    QStringList paths;
    for (const TWhatsNewPage& page : pages)
      paths << page.path;
    LogLine(QStringLiteral("WhatsNew List (for %1) %2").arg(CurrentProduct, paths.join(';')));
  }
  return pages;
}

bool TfVelmora::WhatsNewConfirmed(uint32_t pageDate) {
  const QString stored = rcMain->GetString(kLastWhatsNew);
  const bool confirmed = ::WhatsNewConfirmed(stored, pageDate, TimeSeparator());
  if (LoggingEnabled) LogLine(WhatsNewConfirmedLogLine(stored, pageDate, TimeSeparator()));
  return confirmed;
}

void TfVelmora::CheckWhatsNew(TObject* Sender) {
  auto* action = Named<TAction>(QStringLiteral("aWhatsNew"));
  // Switched off, What's New has no menu entry either.
  if (!odMain->GetBooleanValue(QStringLiteral("ShowWhatsNew"))) {
    action->SetVisible(false);
    return;
  }
  QList<TWhatsNewPage> pages = getWhatsNewList();
  action->SetVisible(!pages.isEmpty());
  if (pages.isEmpty()) return;
  // One menu item per page, in list order; surplus items of an earlier list go.
  TMenuItem* menu = Named<TPopupMenu>(QStringLiteral("pmWhatsNew"))->Items();
  for (int i = 0; i < pages.size(); ++i) {
    if (i == menu->Count()) menu->Add(new TMenuItem(this));
    TMenuItem* item = menu->Items(i);
    item->SetCaption(WhatsNewPageName(pages[i].path));
    item->SetTag(i);
    item->OnClick = [this](TObject* s) { aWhatsNewExecute(s); };
  }
  while (menu->Count() > pages.size())
    menu->Delete(menu->Count() - 1);

  int show = -1;
  if (dynamic_cast<TMenuItem*>(Sender) || Sender == action)
    show = int(static_cast<TComponent*>(Sender)->Tag());
  else if (!Sender && !WhatsNewConfirmed(pages[0].date))
    show = 0;
  if (show < 0) return;
  show = std::clamp(show, 0, int(pages.size()) - 1);

  if (odMain->GetBooleanValue(QStringLiteral("WhatsNewInHelp"))) {
    auto* help = Named<TAction>(QStringLiteral("aViewHelp"));
    help->SetChecked(true);
    pages.move(show, 0);
    aViewHelpExecute(help, pages);
  } else if (formWhatsNew) {
    formWhatsNew->UpdateContent(pages, true);
    formWhatsNew->BringWindowToFront(); // asked for again, it comes out from behind other windows
  } else {
    formWhatsNew = new TfWhatsNew(this);
    if (!WhatsNewConfirmed(pages[0].date)) rcMain->ClearLocation(formWhatsNew);
    formWhatsNew->SetSizeable(true);
    const int width = 850, height = std::max(Screen()->WorkAreaRect().height() * 5 / 6, 700);
    formWhatsNew->SetBounds(Left() + (Width() - width) / 2, Top() + (Height() - height) / 2, width, height);
    formWhatsNew->rc = rcMain;
    formWhatsNew->Xlator = xlMain;
    formWhatsNew->WNList = pages;
    formWhatsNew->displayThis = show;
    formWhatsNew->hideConfirmButton = true;
    formWhatsNew->isConfirmed = WhatsNewConfirmed(pages[0].date);
    formWhatsNew->callbackConfirm = [this](uint32_t date) { ConfirmWhatsNew(date); };
    formWhatsNew->callbackLanguage = [this](const QString& locale, bool initial) { setLanguage(locale, initial); };
    formWhatsNew->callbackDestroyed = [this](TObject* s) { WhatsNewDestroyed(s); };
    formWhatsNew->Show();
  }
}

void TfVelmora::aWhatsNewExecute(TObject* Sender) {
  CheckWhatsNew(Sender);
}

void TfVelmora::ConfirmWhatsNew(uint32_t pageDate) {
  if (pageDate == 0)
    ResetWhatsNew();
  else
    rcMain->SetString(kLastWhatsNew, WhatsNewConfirmationText(pageDate, TimeSeparator()));
}

void TfVelmora::ResetWhatsNew() {
  rcMain->SetSetting(kLastWhatsNew, QVariant());
}

void TfVelmora::WhatsNewDestroyed(TObject* Sender) {
  rcMain->SaveLocation(static_cast<TControl*>(Sender));
  formWhatsNew = nullptr;
}

void TfVelmora::bConfirmWhatsNewClick(TObject* Sender) {
  ConfirmWhatsNew(uint32_t(static_cast<TComponent*>(Sender)->Tag()));
  bCloseInfoClick(Sender);
}

bool TfVelmora::FollowWhatsNewLink(const QString& url) {
  auto* confirm = Named<TControl>(QStringLiteral("bConfirmWhatsNew"));
  const TWhatsNewLinkActions actions{[this, confirm](bool withdraw) {
                                       // The button's tag is the date of the What's New page shown; help has none.
                                       if (!infoShowingHelp || confirm->Tag() == 0) return;
                                       ConfirmWhatsNew(withdraw ? 0 : uint32_t(confirm->Tag()));
                                       bCloseInfoClick(confirm);
                                     },
                                     [this](const QString& locale) { setLanguage(locale, false); }};
  return FollowWhatsNewCommand(url, actions);
}

void TfVelmora::bWhatsNewMoreClick(TObject* Sender) {
  auto* button = static_cast<TControl*>(Sender);
  const QPoint at = button->ClientToScreen(QPoint(0, button->Height()));
  whatsNewMenuShown = std::chrono::steady_clock::now();
  Named<TPopupMenu>(QStringLiteral("pmWhatsNew"))->Popup(at.x(), at.y());
}

void TfVelmora::bWhatsNewMoreMouseDown(TObject* Sender, TMouseButton Button) {
  // The click that closed the menu must not open it again.
  if (Button == TMouseButton::mbLeft && std::chrono::steady_clock::now() - whatsNewMenuShown < kMenuReopenGuard)
    static_cast<TControl*>(Sender)->SetMouseCapture(false);
}

void WireWhatsNew(TfVelmora& Form) {
  Form.Named<TAction>(QStringLiteral("aWhatsNew"))->OnExecute = [&Form](TObject* s) { Form.aWhatsNewExecute(s); };
  auto* confirm = Form.Named<TControl>(QStringLiteral("bConfirmWhatsNew"));
  confirm->OnClick = [&Form](TObject* s) { Form.bConfirmWhatsNewClick(s); };
  auto* more = Form.Named<TControl>(QStringLiteral("bWhatsNewMore"));
  more->OnClick = [&Form](TObject* s) { Form.bWhatsNewMoreClick(s); };
  more->OnMouseDown = [&Form](TObject* s, TMouseButton b, TShiftState, int, int) { Form.bWhatsNewMoreMouseDown(s, b); };
  // A language switch shows the open window's pages again in the new language.
  Form.hooks.CheckWhatsNew = [&Form] {
    if (Form.formWhatsNew) Form.CheckWhatsNew(Form.Named<TAction>(QStringLiteral("aWhatsNew")));
  };
  Form.hooks.ResetWhatsNew = [&Form] { Form.ResetWhatsNew(); };
}
