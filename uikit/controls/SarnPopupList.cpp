#include "uikit/controls/SarnPopupList.h"

#include "platform/ui/Forms.h"

#include <memory>

namespace {

// The notice for a menu message, or 0.
unsigned NoticeOf(const TMessage& Message) {
  switch (Message.Msg) {
  case WM_INITMENUPOPUP:
    return WM_PopupOpened;
  case WM_MENUSELECT:
    return Message.LParam == 0 && (Message.WParam >> 16) == 0xFFFF ? WM_MenuClosed : 0;
  case WM_ENTERMENULOOP:
    return WM_MenuLoopEntered;
  case WM_EXITMENULOOP:
    return WM_MenuLoopLeft;
  default:
    return 0;
  }
}

} // namespace

void TSarnPopupList::WndProc(TMessage& Message) {
  // With no window active (a window manager may not have given one back the keyboard yet), the main form hears it.
  if (const unsigned notice = NoticeOf(Message))
    if (TForm* form = Screen()->ActiveForm() ? Screen()->ActiveForm() : Application()->MainForm())
      SendMessage(form->Handle(), notice, Message.WParam, Message.LParam);
  TPopupList::WndProc(Message);
}

void TSarnPopupList::SetAdvancedPopupMenuFunctionality(bool TorF) {
  TPopupList* old = PopupList();
  if ((dynamic_cast<TSarnPopupList*>(old) != nullptr) == TorF) return;
  TPopupList* list = TorF ? new TSarnPopupList : new TPopupList;
  for (int i = 0; i < old->Count(); ++i)
    list->Add(old->Items(i));
  std::unique_ptr<TPopupList> replaced(ReplacePopupList(list));
}
