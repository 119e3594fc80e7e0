// The standard controls: labels, buttons, editors, check boxes, radio buttons, combo and list
// boxes, and the scroll box.
#pragma once

#include "platform/ui/ExtCtrls.h"

#include <QStringList>

class QWidget;

enum class TLabelLayout { tlTop, tlCenter, tlBottom };
enum class TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
enum class TBorderStyle { bsNone, bsSingle };

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* AOwner);
  VELMORA_CLONEABLE(TLabel)
  void CopyFrom(const TComponent* Source) override;

  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);
  TLabelLayout Layout() const { return fLayout; }
  void SetLayout(TLabelLayout Value);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value);
  TEllipsisPosition EllipsisPosition() const { return fEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition Value);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value);
  // The text flags of the label's settings (alignment, word wrap, prefix, ellipsis).
  unsigned DrawTextFlags() const;
  // Sizes an auto-size label to its text (keeping its width when it wraps).
  void AdjustBounds();
  void Loaded() override;

protected:
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;
  // Paints the label onto C: its own canvas in Paint, another one for a label drawn elsewhere.
  void PaintLabel(TCanvas* C);
  // Draws or measures (DT_CALCRECT in Flags) the caption in Rect on C.
  virtual void DrawLabelText(TCanvas* C, QRect& Rect, unsigned Flags);
  void DoDrawText(QRect& Rect, unsigned Flags) { DrawLabelText(Canvas(), Rect, Flags); }

private:
  bool fAutoSize = true, fWordWrap = false, fShowAccelChar = true, fTransparent = false;
  TLabelLayout fLayout = TLabelLayout::tlTop;
  TAlignment fAlignment = TAlignment::taLeftJustify;
  TEllipsisPosition fEllipsisPosition = TEllipsisPosition::epNone;
};

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* AOwner);
  VELMORA_CLONEABLE(TButton)
  void CopyFrom(const TComponent* Source) override;
  // Enter on the form clicks the default button, Escape the cancel button.
  bool Default() const { return fDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return fCancel; }
  void SetCancel(bool Value) { fCancel = Value; }
  // Clicking sets the form's ModalResult to this when it is not mrNone.
  int ModalResult() const { return fModalResult; }
  void SetModalResult(int Value) { fModalResult = Value; }
  void Click() override;
  // CM_DIALOGKEY: Enter clicks a default button, Escape a cancel button.
  void WndProc(TMessage& Message) override;

protected:
  void TextChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  bool fDefault = false, fCancel = false;
  int fModalResult = 0;
};

// An editor: keeps the bare keys it types from the form's shortcuts.
class TCustomEdit : public TWinControl {
public:
  using TWinControl::TWinControl;
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool Value);
  // bsNone: the text alone, without the edit's frame.
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool WantsKey(TVirtualKey Key, TShiftState Shift) const override;
  void CopyFrom(const TComponent* Source) override;
  TNotifyEvent OnChange;

protected:
  // The widget's text changed (typing or SetText).
  void EditChanged(const QString& NewText);
  // Color fills the editing area; the font's colour is the text's.
  void ColorChanged() override;
  void FontChanged() override;
  void TextChanged() override;
  virtual void WsSetEditText() = 0;
  virtual void WsSetReadOnly() = 0;
  virtual void WsSetBorderStyle() = 0;

private:
  bool fReadOnly = false;
  bool fFromWidget = false;
  TBorderStyle fBorderStyle = TBorderStyle::bsSingle;
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* AOwner);
  VELMORA_CLONEABLE(TEdit)
  void CopyFrom(const TComponent* Source) override;
  // The grey cue shown while the edit is empty.
  const QString& TextHint() const { return fTextHint; }
  void SetTextHint(const QString& Value);
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int Value);
  void SelectAll();
  // The selection: where it starts (the caret when nothing is selected) and how many characters it holds.
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int Start, int Length);

protected:
  void WsSetEditText() override;
  void WsSetReadOnly() override;
  void WsSetBorderStyle() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  QString fTextHint;
  int fMaxLength = 0;
  int fSelStart = 0, fSelLength = 0; // while there is no widget
};

class TMemo : public TCustomEdit {
public:
  explicit TMemo(TComponent* AOwner);
  VELMORA_CLONEABLE(TMemo)
  void CopyFrom(const TComponent* Source) override;
  QStringList Lines() const;
  void SetLines(const QStringList& Value);
  // A line added at the end, the last line, and the last line changed (the first line when there is none),
  // each as SetLines would leave the lines; the widget takes only that line, so that a log of n lines costs
  // as much as its text, not n times it.
  void AddLine(const QString& Line);
  QString LastLine() const;
  void ReplaceLastLine(const QString& Line);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // Selects the whole text: what is typed next replaces it.
  void SelectAll();
  bool WantsKey(TVirtualKey Key, TShiftState Shift) const override;

protected:
  void WsSetEditText() override;
  void WsSetReadOnly() override;
  void WsSetBorderStyle() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  // The text from the lines' start on is replaced by Line (a new line when start is past the end).
  void replaceFrom(qsizetype Start, const QString& Line);
  bool fWordWrap = true;
  TScrollStyle fScrollBars = TScrollStyle::ssVertical;
  bool fWidgetFollows = false; // the widget is being told of a change the control made
};

class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* AOwner);
  VELMORA_CLONEABLE(TCheckBox)
  void CopyFrom(const TComponent* Source) override;
  bool Checked() const { return fChecked; }
  // Fires OnClick when the state changes, as a user's click does.
  virtual void SetChecked(bool Value);

protected:
  void TextChanged() override;
  void WsSetChecked();
  bool fChecked = false;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
};

// Checking one radio button unchecks the others of the same parent.
class TRadioButton : public TCheckBox {
public:
  using TCheckBox::TCheckBox;
  VELMORA_CLONEABLE(TRadioButton)
  void SetChecked(bool Value) override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* AOwner);
  VELMORA_CLONEABLE(TComboBox)
  void CopyFrom(const TComponent* Source) override;
  const QStringList& Items() const { return fItems; }
  void SetItems(const QStringList& Value);
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int Value);
  TComboBoxStyle Style() const { return fStyle; }
  void SetStyle(TComboBoxStyle Value);
  bool WantsKey(TVirtualKey Key, TShiftState Shift) const override;
  TNotifyEvent OnChange, OnSelect;

protected:
  void TextChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  QStringList fItems;
  int fItemIndex = -1;
  TComboBoxStyle fStyle = TComboBoxStyle::csDropDown;
  bool fSyncing = false;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using TOwnerDrawState = unsigned;
constexpr TOwnerDrawState odSelected = 1, odFocused = 2, odDisabled = 4;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, QRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

class TListBox : public TWinControl {
public:
  explicit TListBox(TComponent* AOwner);
  VELMORA_CLONEABLE(TListBox)
  void CopyFrom(const TComponent* Source) override;
  const QStringList& Items() const { return fItems; }
  void SetItems(const QStringList& Value);
  void AddItem(const QString& Item);
  void Clear() { SetItems({}); }
  int Count() const { return static_cast<int>(fItems.size()); }
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int Value);
  TListBoxStyle Style() const { return fStyle; }
  void SetStyle(TListBoxStyle Value);
  // bsNone: the rows reach the list's edges.
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Row height of standard and fixed owner-drawn lists (variable ones ask OnMeasureItem).
  int ItemHeight() const { return fItemHeight; }
  void SetItemHeight(int Value);
  // The row at a client point, or -1.
  int ItemAtPos(const QPoint& Pos) const;
  QRect ItemRect(int Index) const;
  // Open on the list while OnDrawItem runs.
  TCanvas* Canvas() { return &fCanvas; }
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  TNotifyEvent OnChange;
  int RowHeight(int Index);

protected:
  // Color fills the rows; the font's colour is the text's.
  void ColorChanged() override;
  void FontChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  QStringList fItems;
  int fItemIndex = -1;
  TListBoxStyle fStyle = TListBoxStyle::lbStandard;
  TBorderStyle fBorderStyle = TBorderStyle::bsSingle;
  int fItemHeight = 16;
  TCanvas fCanvas;
  bool fSyncing = false;
};

// A container whose children may reach beyond its client area, scrolled by bars, the wheel and
// WM_VSCROLL / WM_HSCROLL (SB_LINEUP, SB_LINEDOWN).
class TScrollBox : public TWinControl {
public:
  explicit TScrollBox(TComponent* AOwner);
  VELMORA_CLONEABLE(TScrollBox)
  void CopyFrom(const TComponent* Source) override;
  int VertScrollPosition() const;
  void SetVertScrollPosition(int Value);
  int HorzScrollPosition() const;
  void SetHorzScrollPosition(int Value);
  // Whether each bar shows: the children reach beyond the client area in its direction.
  bool VertScrollBarVisible() const;
  bool HorzScrollBarVisible() const;
  // Pixels one line of WM_VSCROLL / WM_HSCROLL moves.
  int Increment() const { return fIncrement; }
  void SetIncrement(int Value) { fIncrement = Value; }
  void ScrollInView(TControl* AControl);
  void WndProc(TMessage& Message) override;

protected:
  void AlignControls(TControl* AControl, QRect& Rect) override;
  // A colour of its own (not the parent's) fills the scrolled area.
  void ColorChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* ClientWidget() const override;
  QWidget* CreateWidget() override;
  int fIncrement = 8;
};
