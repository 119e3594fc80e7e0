// The "What's New" window: a borderless, sizeable page viewer that frees itself when closed. It shows one page
// of its list through the file tree, a chooser when there are several, and acts on the program's own links
// ("GotIt" confirms the page, "UnGetIt" withdraws the confirmation, "Language=" switches the language).
#pragma once

#include "online/WhatsNew.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/FormDrag.h"

#include <functional>

class TRegConfig;
class TSarnImageButton;
class TSarnLabel;
class TSarnPanel;
class TWebBrowser;
class TXlate;

class TfWhatsNew : public TForm {
public:
  explicit TfWhatsNew(TComponent* AOwner);
  ~TfWhatsNew() override;

  // Set before showing.
  bool Sizeable() const { return fSizeable; }
  void SetSizeable(bool Value);
  bool hideConfirmButton = false;
  QList<TWhatsNewPage> WNList; // newest first
  int displayThis = 0;         // the index of the page shown
  bool isConfirmed = false;
  TRegConfig* rc = nullptr; // keeps the window's place
  TXlate* Xlator = nullptr;
  std::function<void(uint32_t pageDate)> callbackConfirm; // 0 withdraws the confirmation
  std::function<void(const QString& locale, bool initial)> callbackLanguage;
  std::function<void(TObject* Sender)> callbackDestroyed;
  QString lastPage; // the page last loaded

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormResize(TObject* Sender);
  // Shows the list: its title, the chooser and, with redisplay, the page.
  void UpdateContent(const QList<TWhatsNewPage>& list, bool redisplay);
  void cbWhatsNewChange(TObject* Sender);
  // Confirms the page shown (or, withdrawing, every confirmation) and closes.
  void bConfirmWhatsNewClick(bool withdraw);
  void wbWhatsNewBeforeNavigate2(TObject* Sender, const QString& URL, bool& Cancel);

  TSarnPanel* spWhatsNew;
  TSarnLabel* lTitle;
  TShape* sDivider;
  TWebBrowser* wbWhatsNew;
  TComboBox* cbWhatsNew;
  TButton *bClose, *bConfirmWhatsNew;
  TSarnImageButton* sibSizeCorner;

private:
  // The window takes the height its page needs, up to the tallest it may be: the height it was given or the user
  // sized it to. A short page leaves no empty area under it; a long one scrolls.
  void fitToPage();
  bool fSizeable = false;
  int fTallest = 0;
  TFormDrag fDrag{*this};
};
