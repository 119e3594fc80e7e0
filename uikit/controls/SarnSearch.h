// The search field: a drawn rounded box with an edit, a search button and a clear button, a list of
// partial matches that drops below it while typing, and a search history. The box knows nothing of
// what is searched: its owner supplies the partial matches (OnPartialSearch), carries out the search
// (OnSearch) and is told when searching starts and ends (OnEnableSearch). While the list is open a
// message hook closes it on a mouse press anywhere else.
#pragma once

#include "uikit/controls/CaptionBox.h"
#include "uikit/controls/PressElsewhereHook.h"
#include "uikit/controls/SarnImageButton.h"

#include "platform/ui/StdCtrls.h"

#include <QStringList>

using TProcTorF = std::function<void(bool TorF)>;
// Fills Result with at most Count entries that begin with (or hold) Needle.
using TProcPartialList = std::function<void(const QString& Needle, QStringList& Result, int Count)>;

// Moves Text to Index in List: an entry equal to it without regard to case goes first; Text is
// then inserted at Index, or at the end when Index is beyond the list.
void AddToRecentList(int Index, const QString& Text, QStringList& List);

class TSarnSearch;

// The list of partial matches; it underlines the typed text in each entry.
class TSarnSearchDropdown : public TListBox {
public:
  explicit TSarnSearchDropdown(TComponent* AOwner);
  ~TSarnSearchDropdown() override;
  TBrush* SelectedBrush() { return &fSelectedBrush; }
  // Its colour is the selected entry's text colour.
  TPen* SelectedPen() { return &fSelectedPen; }
  QPoint TextOffset() const { return fTextOffset; }
  const QString& HighlightText() const { return fHighlightText; }
  void SetHighlightText(const QString& Value);
  // Draws an entry; OnDrawItem is set to it, and another handler may take its place.
  void DrawItem(int Index, const QRect& Rect, TOwnerDrawState State);

private:
  friend class TSarnSearch;
  TSarnSearch* fSearch = nullptr;
  TBrush fSelectedBrush;
  TPen fSelectedPen;
  QPoint fTextOffset{2, 0};
  QString fHighlightText;
};

class TSarnSearch : public TCaptionBox {
public:
  explicit TSarnSearch(TComponent* AOwner);
  ~TSarnSearch() override;

  TFont* ListFont() { return myDropdown->Font(); }
  TColor ListColor() const { return myDropdown->Color(); }
  void SetListColor(TColor Value) { myDropdown->SetColor(Value); }
  TBrush* ListSelectedBrush() { return myDropdown->SelectedBrush(); }
  TPen* ListSelectedPen() { return myDropdown->SelectedPen(); }
  // The search button's and the clear button's picture strips and frame counts.
  void SetButtonImage(TPicture* Value);
  void SetButtonImageCount(int Value);
  void SetXImage(TPicture* Value);
  void SetXImageCount(int Value);
  const QString& XHint() const { return fXHint; }
  void SetXHint(const QString& Value);
  int DropDownCount() const { return fDropDownCount; }
  void SetDropDownCount(int Value) { fDropDownCount = Value; }
  // Entries kept in the history, the latest first; 0: no limit.
  int HistoryLimit() const { return fHistoryLimit; }
  void SetHistoryLimit(int Value) { fHistoryLimit = Value; }
  const QStringList& SearchHistory() const { return fSearchHistory; }
  void SetSearchHistory(const QStringList& Value) { fSearchHistory = Value; }
  QString SearchText() const { return myEdit->Text(); }
  void SetSearchText(const QString& Value) { myEdit->SetText(Value); }
  const QString& TextHint() const { return myEdit->TextHint(); }
  void SetTextHint(const QString& Value) { myEdit->SetTextHint(Value); }
  bool isOpaque() const { return (ControlStyle() & csOpaque) != 0; }
  void SetIsOpaque(bool Value);

  // Searching is on: the clear button shows.
  bool SearchActive() const { return myXButton && myXButton->Visible(); }
  // Ends an active search (OnEnableSearch(false), the edit emptied, the list closed) or starts one
  // (the edit focused, OnEnableSearch(true)); then the clear button shows when Value is true.
  void SetSearchActive(bool Value);
  // The latest search first in the history, once, within HistoryLimit.
  void RememberLastSearch();

  TEdit* Edit() const { return myEdit; }
  TSarnSearchDropdown* Dropdown() const { return myDropdown; }
  TSarnImageButton* SearchButton() const { return myButton; }
  TSarnImageButton* XButton() const { return myXButton; }

  TProcTorF OnEnableSearch;
  TProcPartialList OnPartialSearch;
  TNotifyEvent OnChange, OnSearch, OnXButton;

  void SetParent(TWinControl* AParent) override;
  void SetFocus() override;
  void Loaded() override;
  void Resize() override;

protected:
  void VisibleChanged() override;
  int ButtonAreaWidth() const override;

private:
  friend class TSarnSearchDropdown;
  TSarnImageButton* NewButton(bool Visible);
  TSarnImageButton* MakeButton();
  TSarnImageButton* MakeXButton();
  void SetButtonPicture(TSarnImageButton* Button, TPicture* Value);
  void SetButtonFrames(TSarnImageButton* Button, int Count);
  void EditEnter();
  void EditKeyDown(TVirtualKey& Key, TShiftState Shift);
  void EditKeyUp(TVirtualKey& Key, TShiftState Shift);
  void RefreshPartialList();
  void MoveSelection(int Index, bool Relative);
  void PerformSearch();
  void ShowDropdown(bool Show);
  void PlaceDropdown();
  bool IsOwnWindow(HWND Window) const;

  QStringList fSearchHistory;
  int fHistoryLimit = 0;
  int fDropDownCount = 8;
  TPressElsewhereHook fHook;
  QString fXHint;
  TEdit* myEdit = nullptr;
  TSarnImageButton* myButton = nullptr;
  TSarnImageButton* myXButton = nullptr;
  TSarnSearchDropdown* myDropdown = nullptr;
};
