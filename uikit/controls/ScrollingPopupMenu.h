// A pop-up menu whose items can show as a borderless, scrolling list drawn after two label templates
// (ordinary and selected rows) instead of the toolkit's menu.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

enum class TScrollingPopupMode { pmStandard, pmCustom };

class TScrollingMenuItem : public TMenuItem {
public:
  using TMenuItem::TMenuItem;
};

class TScrollingPopupForm;

class TScrollingPopupMenu : public TPopupMenu {
public:
  explicit TScrollingPopupMenu(TComponent* AOwner);

  // The form the list belongs to.
  TForm* ScrollingPopupForm() const { return fScrollingPopupForm; }
  void SetScrollingPopupForm(TForm* Value);
  TScrollingPopupMode ScrollingPopupMode() const { return fScrollingPopupMode; }
  void SetScrollingPopupMode(TScrollingPopupMode Value) { fScrollingPopupMode = Value; }
  // The most rows the list shows at once.
  int ScrollingPopupCount() const { return fScrollingPopupCount; }
  void SetScrollingPopupCount(int Value) { fScrollingPopupCount = Value; }
  // The height the list's rows may take; the list shows at least one row.
  int ScrollingHeight() const { return fScrollingHeight; }
  void SetScrollingHeight(int Value) { fScrollingHeight = Value; }

  // The toolkit's menu at a screen point (in either mode).
  void PopupNormal(int X, int Y, TPopupAlignment Alignment);
  // Shows the items as a list form at a screen point: X is its left edge, right edge or centre by
  // Alignment. The form frees itself once it closed, whether a row was clicked or not.
  TScrollingPopupForm* PopupStyled(int X, int Y, TLabel* ALabel, TLabel* ASelectedLabel, TPopupAlignment Alignment);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TForm* fScrollingPopupForm = nullptr;
  TScrollingPopupMode fScrollingPopupMode = TScrollingPopupMode::pmStandard;
  int fScrollingPopupCount = 5;
  int fScrollingHeight = 0;
};

// The list form: a pop-up window holding an owner-drawn list of the menu's items inside a thin frame. When it closes (a
// click on a row or outside, Enter, Escape) it announces "ScrollingPopupClose" and frees itself.
class TScrollingPopupForm : public TForm {
public:
  TScrollingPopupForm(TScrollingPopupMenu* Menu, TLabel* ALabel, TLabel* ASelectedLabel);

  TListBox* ListBox() const { return fListBox; }
  // Sizes the list for the menu's items and shows the form with its top-left corner at (Left, Top),
  // moved left by its width (paRight) or half of it (paCenter).
  void Show(TPopupAlignment Alignment);

  void WndProc(TMessage& Message) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A frame in the ordinary rows' text colour around the list.
  void Paint() override;

private:
  void ApplyTemplate(TLabel* Template);
  QRect MeasureRow(int Index);
  void DrawRow(int Index, QRect Rect, TOwnerDrawState State);
  void ListKeyDown(TVirtualKey& Key);
  void SelectRowAt(int X, int Y);
  // Closes the form, then clicks the selected row's item when there is one.
  void Choose();

  TScrollingPopupMenu* fMenu;
  TLabel* fLabelTemplate;
  TLabel* fSelectedLabelTemplate;
  TListBox* fListBox;
  unsigned fTextFlags = 0;
};
