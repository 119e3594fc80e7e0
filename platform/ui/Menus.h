// Pop-up menus: items built at run time, sub-menus, popping up at a screen point, and the
// process-wide pop-up list that hears of every menu loop.
#pragma once

#include "platform/ui/Actions.h"
#include "platform/ui/Messages.h"

#include <QList>
#include <QString>

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const QString& Caption() const { return fCaption; }
  void SetCaption(const QString& Value) { fCaption = Value; }
  bool IsLine() const { return fCaption == QLatin1String("-"); }
  bool Checked() const { return fChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value) { fEnabled = Value; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value) { fVisible = Value; }
  bool RadioItem() const { return fRadioItem; }
  void SetRadioItem(bool Value) { fRadioItem = Value; }
  bool AutoCheck() const { return fAutoCheck; }
  void SetAutoCheck(bool Value) { fAutoCheck = Value; }
  int GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int Value) { fGroupIndex = Value; }
  TShortCut GetShortCut() const { return fShortCut; }
  void SetShortCut(TShortCut Value) { fShortCut = Value; }
  const QString& Hint() const { return fHint; }
  void SetHint(const QString& Value) { fHint = Value; }
  TBasicAction* Action() const { return fActionLink.Action(); }
  void SetAction(TBasicAction* Value) { fActionLink.SetAction(Value); }

  // Sub-items: a menu item with items is a sub-menu. Items belong to their parent item's list;
  // who frees them is their owner.
  int Count() const { return static_cast<int>(fItems.size()); }
  TMenuItem* Items(int Index) const { return fItems.at(Index); }
  TMenuItem* Parent() const { return fParent; }
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  void Delete(int Index) { delete fItems.at(Index); }
  void Clear();
  int IndexOf(TMenuItem* Item) const { return static_cast<int>(fItems.indexOf(Item)); }

  // Runs OnClick, or else the linked action; AutoCheck items toggle first.
  virtual void Click();
  TNotifyEvent OnClick;

private:
  void ActionChange(TBasicAction* Sender, TActionChanges Changed);

  QString fCaption, fHint;
  bool fChecked = false, fEnabled = true, fVisible = true, fRadioItem = false, fAutoCheck = false;
  int fGroupIndex = 0;
  TShortCut fShortCut = scNone;
  TMenuItem* fParent = nullptr;
  QList<TMenuItem*> fItems;
  TActionLink fActionLink;
};

enum class TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  TMenuItem* Items() { return &fItems; }
  TPopupAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TPopupAlignment Value) { fAlignment = Value; }
  bool AutoPopup() const { return fAutoPopup; }
  void SetAutoPopup(bool Value) { fAutoPopup = Value; }
  TComponent* PopupComponent() const { return fPopupComponent; }
  // Linked with the menu, which forgets it when it is freed.
  void SetPopupComponent(TComponent* Value) {
    fPopupComponent = Value;
    if (Value) Value->FreeNotification(this);
  }

  // Shows the menu at a screen point and returns when it closed; a chosen item runs then.
  virtual void Popup(int X, int Y);
  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TMenuItem fItems;
  TPopupAlignment fAlignment = TPopupAlignment::paLeft;
  bool fAutoPopup = true;
  TComponent* fPopupComponent = nullptr;
};

// Every pop-up menu registers here. Its window procedure hears of each menu loop:
// WM_ENTERMENULOOP, WM_INITMENUPOPUP for each (sub-)menu opened, WM_MENUSELECT with
// wParam 0xFFFF0000 and lParam 0 when the menu closed, then WM_EXITMENULOOP.
class TPopupList : public IMessageTarget {
public:
  void WndProc(TMessage& Message) override;
  int Count() const { return static_cast<int>(fMenus.size()); }
  TPopupMenu* Items(int Index) const { return fMenus.at(Index); }
  void Add(TPopupMenu* Menu) { fMenus.append(Menu); }
  void Remove(TPopupMenu* Menu) { fMenus.removeAll(Menu); }

private:
  QList<TPopupMenu*> fMenus;
};

TPopupList* PopupList();
// Puts a new list in place (it takes over nothing by itself; the caller moves the menus) and
// returns the old one, which the caller frees.
TPopupList* ReplacePopupList(TPopupList* NewList);
