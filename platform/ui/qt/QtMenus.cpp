// Pop-up menus shown as toolkit menus, with the menu-loop notices of the pop-up list.
#include "platform/ui/Menus.h"

#include <QAction>
#include <QMenu>

namespace {

void Notify(unsigned Msg, WPARAM W, LPARAM L) {
  DeliverMessage(*PopupList(), Msg, W, L);
}

QString MenuText(const TMenuItem* item) {
  QString text = item->Caption();
  if (item->GetShortCut() != scNone) text += '\t' + ShortCutToText(item->GetShortCut());
  return text;
}

// Builds the toolkit menu for an item's sub-items; Chosen receives the item picked.
void Fill(QMenu* menu, TMenuItem* parent, TMenuItem*& chosen) {
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [menu] { Notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0); });
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu->addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(item->Caption());
      sub->setEnabled(item->Enabled());
      Fill(sub, item, chosen);
      continue;
    }
    QAction* action = menu->addAction(MenuText(item));
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checked() || item->AutoCheck() || item->RadioItem());
    action->setChecked(item->Checked());
    QObject::connect(action, &QAction::triggered, menu, [item, &chosen] { chosen = item; });
  }
}

} // namespace

void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  TMenuItem* chosen = nullptr;
  QMenu menu;
  // A click outside the menu only closes it, on every platform: the control under it (the button that opened
  // the menu) does not get it as well.
  menu.setAttribute(Qt::WA_NoMouseReplay);
  Fill(&menu, &fItems, chosen);
  QPoint at(X, Y);
  const int width = menu.sizeHint().width();
  if (fAlignment == TPopupAlignment::paRight) at.rx() -= width;
  if (fAlignment == TPopupAlignment::paCenter) at.rx() -= width / 2;
  Notify(WM_ENTERMENULOOP, 0, 0);
  menu.exec(at);
  Notify(WM_MENUSELECT, 0xFFFF0000u, 0);
  Notify(WM_EXITMENULOOP, 0, 0);
  if (chosen) chosen->Click();
}
