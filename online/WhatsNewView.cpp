// The main window's side of the "What's New" pages: the list, the confirmation in the settings, the menu of
// pages and the What's New window.
#include "online/WhatsNewView.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "online/OnlineHost.h"
#include "online/WhatsNewForm.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <algorithm>

namespace {

// This is the settings key that holds the confirmation text.
const QString kLastWhatsNew = QStringLiteral("LastWhatsNew");
// A left click this soon after the menu opened is taken as the click that closed it.
constexpr auto kMenuReopenGuard = std::chrono::milliseconds(100);

QChar TimeSeparator() {
  const QString separator = FormatSettings().TimeSeparator;
  // The first character of the user's time separator is used, or ':' when there is none.
  return separator.isEmpty() ? QChar(':') : separator[0];
}

} // namespace

TWhatsNewView::TWhatsNewView(TForm& Form, IProgramServices& program, IOnlineHost& host)
    : Form(Form), fProgram(program), fHost(host), aWhatsNew(Form.Named<TAction>(QStringLiteral("aWhatsNew"))),
      pmWhatsNew(Form.Named<TPopupMenu>(QStringLiteral("pmWhatsNew"))),
      bConfirmWhatsNew(Form.Named<TControl>(QStringLiteral("bConfirmWhatsNew"))),
      bWhatsNewMore(Form.Named<TControl>(QStringLiteral("bWhatsNewMore"))) {}

TWhatsNewView::~TWhatsNewView() {
  // The open form's destructor must not call back into a view that no longer exists.
  if (formWhatsNew) formWhatsNew->callbackDestroyed = nullptr;
}

QList<TWhatsNewPage> TWhatsNewView::getWhatsNewList() {
  const QString product = fProgram.Content().product;
  QList<TWhatsNewPage> pages;
  // Products are tried in order: the content's own, then "Velmora", then none (no product folder
  // at all).
  if (GlobalImageFiles)
    pages = FindWhatsNewPages(
        *GlobalImageFiles, [this](const QString& path) { return fProgram.Content().ExpandPath(path); },
        {product, QStringLiteral("Velmora"), QString()},
        fProgram.Options().GetStringValue(QStringLiteral("WhatsNewFileSpec")), fProgram.Translator()->Locale());
  if (LoggingEnabled) {
    QStringList paths;
    for (const TWhatsNewPage& page : pages)
      paths << page.path;
    LogLine(QStringLiteral("WhatsNew List (for %1) %2").arg(product, paths.join(';')));
  }
  return pages;
}

bool TWhatsNewView::WhatsNewConfirmed(uint32_t pageDate) {
  const QString stored = fProgram.Settings().GetString(kLastWhatsNew);
  const bool confirmed = ::WhatsNewConfirmed(stored, pageDate, TimeSeparator());
  // The check is evaluated a second time here to build the log line.
  if (LoggingEnabled) LogLine(WhatsNewConfirmedLogLine(stored, pageDate, TimeSeparator()));
  return confirmed;
}

void TWhatsNewView::CheckWhatsNew(TObject* Sender) {
  // Switched off, What's New has no menu entry either.
  if (!fProgram.Options().GetBooleanValue(QStringLiteral("ShowWhatsNew"))) {
    aWhatsNew->SetVisible(false);
    return;
  }
  QList<TWhatsNewPage> pages = getWhatsNewList();
  aWhatsNew->SetVisible(!pages.isEmpty());
  if (pages.isEmpty()) return;
  // One menu item per page, in list order; surplus items of an earlier list go.
  TMenuItem* menu = pmWhatsNew->Items();
  for (int i = 0; i < pages.size(); ++i) {
    // When i equals Count, the menu is one item short, so an item is appended.
    if (i == menu->Count()) menu->Add(new TMenuItem(&Form));
    TMenuItem* item = menu->Items(i);
    item->SetCaption(WhatsNewPageName(pages[i].path));
    // The tag is the page's index, read back below when the item is clicked.
    item->SetTag(i);
    item->OnClick = [this](TObject* s) { aWhatsNewExecute(s); };
  }
  while (menu->Count() > pages.size())
    menu->Delete(menu->Count() - 1);

  int show = -1;
  // A menu item or the action shows its tagged page. A null Sender, the start-up check, shows the
  // newest page only while it is unconfirmed. Any other Sender only refreshes the menu.
  if (dynamic_cast<TMenuItem*>(Sender) || Sender == aWhatsNew)
    show = int(static_cast<TComponent*>(Sender)->Tag());
  else if (!Sender && !WhatsNewConfirmed(pages[0].date))
    show = 0;
  if (show < 0) return;
  // A tag beyond the list is clamped; for example tag 5 with 3 pages shows page 2.
  show = std::clamp(show, 0, int(pages.size()) - 1);

  if (fProgram.Options().GetBooleanValue(QStringLiteral("WhatsNewInHelp"))) {
    // Help receives the chosen page first.
    pages.move(show, 0);
    fHost.ShowWhatsNewInHelp(pages);
  } else if (formWhatsNew) {
    formWhatsNew->UpdateContent(pages, true);
    formWhatsNew->BringWindowToFront(); // asked for again, it comes out from behind other windows
  } else {
    TRegConfig& settings = fProgram.Settings();
    formWhatsNew = new TfWhatsNew(&Form);
    // A page not yet confirmed opens at the bounds set below instead of the stored place.
    if (!WhatsNewConfirmed(pages[0].date)) settings.ClearLocation(formWhatsNew);
    formWhatsNew->SetSizeable(true);
    // The height is five sixths of the work area but at least 700: an area 1040 high gives 866,
    // and one 720 high gives 700. The window is centred on the main form.
    const int width = 850, height = std::max(Screen()->WorkAreaRect().height() * 5 / 6, 700);
    formWhatsNew->SetBounds(Form.Left() + (Form.Width() - width) / 2, Form.Top() + (Form.Height() - height) / 2, width,
                            height);
    formWhatsNew->rc = &settings;
    formWhatsNew->Xlator = fProgram.Translator();
    formWhatsNew->WNList = pages;
    formWhatsNew->displayThis = show;
    // In this window, confirming is left to the page's own links.
    formWhatsNew->hideConfirmButton = true;
    formWhatsNew->isConfirmed = WhatsNewConfirmed(pages[0].date);
    formWhatsNew->callbackConfirm = [this](uint32_t date) { ConfirmWhatsNew(date); };
    formWhatsNew->callbackLanguage = [this](const QString& locale, bool initial) {
      fHost.SetLanguage(locale, initial);
    };
    formWhatsNew->callbackDestroyed = [this](TObject* s) { WhatsNewDestroyed(s); };
    formWhatsNew->Show();
  }
}

void TWhatsNewView::aWhatsNewExecute(TObject* Sender) {
  CheckWhatsNew(Sender);
}

void TWhatsNewView::LanguageChanged() {
  aWhatsNew->SetCaption(fProgram.Xlate(QStringLiteral("Welcome to Velmora...")));
  // An open window is refreshed with the action as Sender, so its tag picks the page.
  if (formWhatsNew) CheckWhatsNew(aWhatsNew);
}

void TWhatsNewView::ConfirmWhatsNew(uint32_t pageDate) {
  // A page date of 0 withdraws the confirmation instead of storing one.
  if (pageDate == 0)
    ResetWhatsNew();
  else
    fProgram.Settings().SetString(kLastWhatsNew, WhatsNewConfirmationText(pageDate, TimeSeparator()));
}

void TWhatsNewView::ResetWhatsNew() {
  // An empty value clears the stored confirmation, so no page counts as confirmed.
  fProgram.Settings().SetSetting(kLastWhatsNew, QVariant());
}

void TWhatsNewView::WhatsNewDestroyed(TObject* Sender) {
  // The Sender is the form being destroyed; its place is saved before the pointer is cleared.
  fProgram.Settings().SaveLocation(static_cast<TControl*>(Sender));
  formWhatsNew = nullptr;
}

void TWhatsNewView::bConfirmWhatsNewClick(TObject* Sender) {
  // The tag holds the date PageShown stored, or 0 for a page that is not a What's New page.
  ConfirmWhatsNew(uint32_t(static_cast<TComponent*>(Sender)->Tag()));
  fHost.CloseInfo(Sender);
}

bool TWhatsNewView::FollowWhatsNewLink(const QString& url) {
  const TWhatsNewLinkActions actions{[this](bool withdraw) {
                                       // The button's tag is the date of the What's New page shown; help has none.
                                       if (!fHost.InfoShowingHelp() || bConfirmWhatsNew->Tag() == 0) return;
                                       ConfirmWhatsNew(withdraw ? 0 : uint32_t(bConfirmWhatsNew->Tag()));
                                       fHost.CloseInfo(bConfirmWhatsNew);
                                     },
                                     [this](const QString& locale) { fHost.SetLanguage(locale, false); }};
  return FollowWhatsNewCommand(url, actions);
}

void TWhatsNewView::PageShown(std::optional<uint32_t> pageDate) {
  bWhatsNewMore->Hide();
  // A shown page that is not a What's New page leaves the tag at 0. The "more" button appears only
  // for a What's New page and only when the menu has items; the confirm button is hidden either
  // way.
  bConfirmWhatsNew->SetTag(pageDate.value_or(0));
  if (pageDate) bWhatsNewMore->SetVisible(pmWhatsNew->Items()->Count() > 0);
  bConfirmWhatsNew->Hide();
}

void TWhatsNewView::bWhatsNewMoreClick(TObject* Sender) {
  auto* button = static_cast<TControl*>(Sender);
  const QPoint at = button->ClientToScreen(QPoint(0, button->Height()));
  whatsNewMenuShown = std::chrono::steady_clock::now();
  pmWhatsNew->Popup(at.x(), at.y());
}

void TWhatsNewView::bWhatsNewMoreMouseDown(TObject* Sender, TMouseButton Button) {
  // The click that closed the menu must not open it again.
  if (Button == TMouseButton::mbLeft && std::chrono::steady_clock::now() - whatsNewMenuShown < kMenuReopenGuard)
    static_cast<TControl*>(Sender)->SetMouseCapture(false);
}

void TWhatsNewView::Close() {
  if (formWhatsNew) Free(formWhatsNew); // it forgets itself as it goes
}
