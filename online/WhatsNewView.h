// The main window's side of the "What's New" pages: which pages there are, whether the newest is confirmed,
// showing them at start-up or on request (in the information panel or in their own window), the menu of pages,
// and the confirmation kept in the settings.
#pragma once

#include "online/WhatsNew.h"
#include "platform/ui/Controls.h"

#include <chrono>
#include <cstdint>
#include <memory>

class IOnlineHost;
class IProgramServices;
class TAction;
class TForm;
class TObject;
class TPopupMenu;
class TfWhatsNew;

class TWhatsNewView {
public:
  TWhatsNewView(TForm& Form, IProgramServices& program, IOnlineHost& host);
  // A What's New window still open lets go of the view: it goes with the window's components, after the settings
  // it would write to.
  ~TWhatsNewView();

  // The What's New window while it is open; made on demand, owned by the main window.
  TfWhatsNew* Window() const { return formWhatsNew; }
  // The pages of the current product, else the program's, else the plain ones; newest first.
  QList<TWhatsNewPage> getWhatsNewList();
  bool WhatsNewConfirmed(uint32_t pageDate);
  // Sender: nil at start-up (the newest page when it is not confirmed), else a menu item or aWhatsNew.
  void CheckWhatsNew(TObject* Sender);
  void aWhatsNewExecute(TObject* Sender);
  // The language changed: the action's caption is translated again, and the open window shows its pages again in
  // the new language.
  void LanguageChanged();
  void ConfirmWhatsNew(uint32_t pageDate); // 0 withdraws the confirmation
  void ResetWhatsNew();
  void WhatsNewDestroyed(TObject* Sender);
  void bConfirmWhatsNewClick(TObject* Sender);
  // A link of the program's own scheme followed in the information panel: acts as in the What's New window
  // while a What's New page shows there. True when the link was such a command.
  bool FollowWhatsNewLink(const QString& url);
  // The information panel shows the What's New page of that date, else help or an item's page: the confirmation
  // carries the page's date (0 without a page) and hides; "more" shows on a page while the menu holds pages.
  void PageShown(std::optional<uint32_t> pageDate);
  void bWhatsNewMoreClick(TObject* Sender);
  void bWhatsNewMoreMouseDown(TObject* Sender, TMouseButton Button);
  // The window closes: an open What's New window goes (it forgets itself as it goes).
  void Close();

private:
  TForm& Form;
  IProgramServices& fProgram;
  IOnlineHost& fHost;
  TAction* aWhatsNew;
  TPopupMenu* pmWhatsNew;
  TControl *bConfirmWhatsNew, *bWhatsNewMore;
  TfWhatsNew* formWhatsNew = nullptr;
  std::chrono::steady_clock::time_point whatsNewMenuShown; // when the "..." button last opened the menu
};

// Makes the What's New view and wires its action, the information panel's buttons of its pages.
std::unique_ptr<TWhatsNewView> WireWhatsNew(TForm& Form, IProgramServices& program, IOnlineHost& host);
