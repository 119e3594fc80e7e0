// A caption with a drop-down button: a click on either opens the items as a scrolling list below the
// control, right-aligned with it; choosing a row makes it the caption and fires OnChange.
#pragma once

#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/ScrollingPopupMenu.h"

#include "platform/rtl/StringList.h"

class TSarnDropdown : public TSarnPanel {
public:
  explicit TSarnDropdown(TComponent* AOwner);
  ~TSarnDropdown() override;

  // The caption.
  const QString& Selected() const;
  void SetSelected(const QString& Value);
  const TStringList& items() const { return fItems; }
  void SetItems(const TStringList& Value) { fItems.Assign(Value); }
  bool itemsSorted() const { return fItems.Sorted(); }
  void SetItemsSorted(bool Value) { fItems.SetSorted(Value); }
  // The look of the selected row of the open list.
  TFont* HighlightFont() { return &fHighlightFont; }
  void SetHighlightFont(TFont* Value) { fHighlightFont.Assign(Value); }
  TColor HighlightColor() const { return fHighlightColor; }
  void SetHighlightColor(TColor Value) { fHighlightColor = Value; }
  TFont* MouseOverFont() { return &fMouseOverFont; }
  // The button's picture strip and its number of frames.
  TPicture* dropdownImage() { return DDButton->Pictures(); }
  void SetDropdownImage(TPicture* Value);
  int dropdownImageCount() const { return DDButton->ImageCount(); }
  void SetDropdownImageCount(int Value) { DDButton->SetImageCount(Value); }
  // The control whose client height limits the list; nil: the parent.
  TWinControl* dropdownParent() const { return fDropdownParent; }
  void SetDropdownParent(TWinControl* Value);
  TSarnImageButtonState ButtonState() const { return DDButton->ButtonState(); }
  void SetButtonState(TSarnImageButtonState Value) { DDButton->SetButtonState(Value); }
  TSarnImageButtonOver ButtonOver() const { return DDButton->ButtonOver(); }
  void SetButtonOver(TSarnImageButtonOver Value) { DDButton->SetButtonOver(Value); }
  TSarnImageButtonPressed ButtonPressed() const { return DDButton->ButtonPressed(); }
  void SetButtonPressed(TSarnImageButtonPressed Value) { DDButton->SetButtonPressed(Value); }

  TSarnImageButton* Button() const { return DDButton; }
  TLabel* CaptionLabel() const { return lUnselected; }
  // The list's menu, made at the first opening and reused; nil before.
  TScrollingPopupMenu* DropdownMenu() const { return DDPopupMenu; }

  int PreferredWidth();
  int PreferredHeight();
  // Opens the list; with the list open (the button down) or without a Sender it only raises the button,
  // the list closing by itself.
  void DDClick(TObject* Sender);

  void Resize() override;
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  TNotifyEvent OnChange;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TStringList fItems;
  TFont fHighlightFont, fMouseOverFont;
  TColor fHighlightColor = clHighlight;
  TWinControl* fDropdownParent = nullptr;
  TLabel* lUnselected;
  TLabel* lSelected = nullptr;
  TSarnImageButton* DDButton;
  TScrollingPopupMenu* DDPopupMenu = nullptr;
};
