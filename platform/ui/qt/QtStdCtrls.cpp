// The toolkit widgets behind the standard controls, and the signals that bring their state back.
#include "platform/ui/StdCtrls.h"
#include "platform/ui/qt/WidgetHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <algorithm>

// ---- TButton ----

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  fNativeClick = true;
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

QWidget* TButton::CreateWidget() {
  auto* w = new TWidgetHost<QPushButton>(this);
  w->setText(Caption());
  w->setDefault(fDefault);
  // A click from the toolkit reaches the control's Click only through RunGuarded, like the other
  // widget signals handled here.
  QObject::connect(w, &QPushButton::clicked, w, [this] { RunGuarded(this, [this] { Click(); }); });
  return w;
}

void TButton::TextChanged() {
  // Besides the caption, this applies the default flag again, so a default set after the widget
  // was made reaches it here.
  if (auto* w = WidgetOf<QPushButton>(this)) {
    w->setText(Caption());
    w->setDefault(fDefault);
  }
}

// ---- Colours of the editing controls ----

namespace {

// The toolkit draws edits and lists itself: their colour fills the editing area, the font's colour is the text's.
void WsSetTextColors(QWidget* Widget, TControl* Control) {
  // Callers pass WidgetOf, which can be null before the widget exists; then nothing is done, and
  // CreateWidget applies the colours later.
  if (!Widget) return;
  QPalette palette = Widget->palette();
  palette.setColor(QPalette::Base, ToQColor(Control->Color()));
  const QColor text = ToQColor(Control->Font()->Color());
  palette.setColor(QPalette::Text, text);
  // Placeholder text takes the font's colour at alpha 128 of 255, so a hint shows at about half
  // strength against the same background.
  palette.setColor(QPalette::PlaceholderText, QColor(text.red(), text.green(), text.blue(), 128));
  Widget->setPalette(palette);
}

} // namespace

// The palette is built from both the control's colour and its font's colour, so a change to either
// one rebuilds both roles.
void TCustomEdit::ColorChanged() {
  TWinControl::ColorChanged();
  WsSetTextColors(WidgetOf(this), this);
}

void TCustomEdit::FontChanged() {
  TWinControl::FontChanged();
  WsSetTextColors(WidgetOf(this), this);
}

void TListBox::ColorChanged() {
  TWinControl::ColorChanged();
  WsSetTextColors(WidgetOf(this), this);
}

void TListBox::FontChanged() {
  TWinControl::FontChanged();
  WsSetTextColors(WidgetOf(this), this);
}

// ---- TEdit ----

namespace {

// A frameless edit is a flat field of its colour: it fills all of itself, so that what changes in it (its caret
// blinking) is painted again in the edit alone, not in what lies behind it.
void setFrame(QLineEdit* w, TBorderStyle style) {
  // Only bsSingle draws a frame and only bsNone fills its background; any other style gets
  // neither.
  w->setFrame(style == TBorderStyle::bsSingle);
  w->setAutoFillBackground(style == TBorderStyle::bsNone);
}

} // namespace

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

QWidget* TEdit::CreateWidget() {
  auto* w = new TWidgetHost<QLineEdit>(this);
  WsSetTextColors(w, this);
  setFrame(w, BorderStyle());
  w->setText(Text());
  w->setPlaceholderText(fTextHint);
  w->setReadOnly(ReadOnly());
  // A length of zero or less leaves the widget's own limit in place.
  if (fMaxLength > 0) w->setMaxLength(fMaxLength);
  // textEdited fires only for the user's typing, not for setText, so WsSetEditText writing Text
  // back cannot loop into EditChanged.
  QObject::connect(w, &QLineEdit::textEdited, w,
                   [this](const QString& t) { RunGuarded(this, [&] { EditChanged(t); }); });
  return w;
}

void TEdit::WsSetEditText() {
  // setText is skipped when the widget already shows Text, so the caret and selection are not
  // reset by a no-op update.
  if (auto* w = WidgetOf<QLineEdit>(this); w && w->text() != Text()) w->setText(Text());
}

void TEdit::WsSetReadOnly() {
  if (auto* w = WidgetOf<QLineEdit>(this)) w->setReadOnly(ReadOnly());
}

void TEdit::SetTextHint(const QString& Value) {
  fTextHint = Value;
  if (auto* w = WidgetOf<QLineEdit>(this)) w->setPlaceholderText(Value);
}

void TEdit::SetMaxLength(int Value) {
  fMaxLength = Value;
  // Unlike CreateWidget, a value of zero or less here replaces any earlier limit with 32767, while
  // fMaxLength keeps the value as given.
  if (auto* w = WidgetOf<QLineEdit>(this)) w->setMaxLength(Value > 0 ? Value : 32767);
}

void TEdit::WsSetBorderStyle() {
  if (auto* w = WidgetOf<QLineEdit>(this)) setFrame(w, BorderStyle());
}

// For "abc" this is SetSelection(0, 3).
void TEdit::SelectAll() { SetSelection(0, static_cast<int>(Text().size())); }

int TEdit::SelStart() const {
  // With a selection this gives its start, otherwise the caret position; without a widget it gives
  // the last value stored by SetSelection.
  if (auto* w = WidgetOf<QLineEdit>(this)) return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
  return fSelStart;
}

int TEdit::SelLength() const {
  // Counted in UTF-16 units, as the selected text's size.
  if (auto* w = WidgetOf<QLineEdit>(this)) return static_cast<int>(w->selectedText().size());
  return fSelLength;
}

void TEdit::SetSelection(int Start, int Length) {
  const int size = static_cast<int>(Text().size());
  // Start is clamped first, so size - fSelStart is never negative and the second clamp always has
  // a valid range. With "hello" (size 5), SetSelection(3, 10) gives start 3 and length 2, and
  // SetSelection(-2, 4) gives start 0 and length 4.
  fSelStart = std::clamp(Start, 0, size);
  fSelLength = std::clamp(Length, 0, size - fSelStart);
  if (auto* w = WidgetOf<QLineEdit>(this)) {
    // A length of zero moves only the caret, rather than setting an empty selection.
    if (fSelLength > 0)
      w->setSelection(fSelStart, fSelLength);
    else
      w->setCursorPosition(fSelStart);
  }
}

// ---- TMemo ----

namespace {

void WsSetScrollBars(QPlainTextEdit* w, TScrollStyle style) {
  // Only the vertical bar follows the style: any style but ssNone shows it as needed, and the
  // horizontal bar keeps the widget's default.
  w->setVerticalScrollBarPolicy(style == TScrollStyle::ssNone ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

} // namespace

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
}

QWidget* TMemo::CreateWidget() {
  auto* w = new TWidgetHost<QPlainTextEdit>(this);
  WsSetTextColors(w, this);
  w->setPlainText(Text());
  w->setReadOnly(ReadOnly());
  w->setLineWrapMode(fWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  WsSetScrollBars(w, fScrollBars);
  WsSetBorderStyle();
  // textChanged also fires for setPlainText and for replaceFrom's cursor edits. fWidgetFollows
  // filters out replaceFrom's edits, and the comparison with Text filters out WsSetEditText's
  // write-back.
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w] {
    if (!fWidgetFollows && w->toPlainText() != Text()) RunGuarded(this, [&] { EditChanged(w->toPlainText()); });
  });
  return w;
}

void TMemo::WsSetEditText() {
  if (auto* w = WidgetOf<QPlainTextEdit>(this); w && w->toPlainText() != Text()) w->setPlainText(Text());
}

void TMemo::WsSetReadOnly() {
  if (auto* w = WidgetOf<QPlainTextEdit>(this)) w->setReadOnly(ReadOnly());
}

void TMemo::WsSetBorderStyle() {
  if (auto* w = WidgetOf<QPlainTextEdit>(this))
    w->setFrameShape(BorderStyle() == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// Empty text gives an empty list rather than one empty line; "a\nb" gives ["a", "b"], and a
// trailing '\n' gives a last empty line.
QStringList TMemo::Lines() const { return Text().isEmpty() ? QStringList() : Text().split('\n'); }

void TMemo::SetLines(const QStringList& Value) { SetText(Value.join('\n')); }

// Start lies past the end for any non-empty text, so replaceFrom adds a line break first. With
// "ab" (size 2), Start is 3 and the text becomes "ab\n" + Line. With empty text, Start is 0 and no
// break is added.
void TMemo::AddLine(const QString& Line) { replaceFrom(Text().isEmpty() ? 0 : Text().size() + 1, Line); }

// With no '\n', lastIndexOf gives -1 and mid(0) is the whole text.
QString TMemo::LastLine() const { return Text().mid(Text().lastIndexOf('\n') + 1); }

// Everything after the last '\n' is replaced, or the whole text when there is none.
void TMemo::ReplaceLastLine(const QString& Line) { replaceFrom(Text().lastIndexOf('\n') + 1, Line); }

void TMemo::replaceFrom(qsizetype Start, const QString& Line) {
  QString& text = TextInPlace();
  // Start beyond the text's size means "append a new line"; otherwise the text is cut at Start and
  // Line replaces the tail.
  const bool newLine = Start > text.size();
  if (newLine)
    text += '\n';
  else
    text.truncate(Start);
  text += Line;
  if (auto* w = WidgetOf<QPlainTextEdit>(this)) {
    // For this scope the textChanged handler ignores the widget's changes, since the model text is
    // already updated; the flag is restored on exit.
    const QScopedValueRollback following(fWidgetFollows, true);
    QScrollBar* bar = w->verticalScrollBar();
    // Taken before the insertion, because adding text raises the maximum.
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(w->document());
    cursor.movePosition(QTextCursor::End);
    // The widget side assumes Start is either past the end or the start of the last line, as both
    // callers give it. A new block matches the added '\n'; otherwise the last block is selected
    // and then overwritten.
    if (newLine)
      cursor.insertBlock();
    else
      cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Line);
    if (atEnd) bar->setValue(bar->maximum()); // a log followed to its end stays there
  }
  // OnChange is raised once, whether or not a widget exists.
  if (OnChange) OnChange(this);
}

void TMemo::SelectAll() {
  // HandleNeeded makes the widget first, so the WidgetOf result below is not null.
  HandleNeeded();
  WidgetOf<QPlainTextEdit>(this)->selectAll();
}

void TMemo::SetWordWrap(bool Value) {
  fWordWrap = Value;
  if (auto* w = WidgetOf<QPlainTextEdit>(this))
    w->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  fScrollBars = Value;
  if (auto* w = WidgetOf<QPlainTextEdit>(this)) WsSetScrollBars(w, Value);
}

// ---- TCheckBox, TRadioButton ----

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  fNativeClick = true;
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

QWidget* TCheckBox::CreateWidget() {
  auto* w = new TWidgetHost<QCheckBox>(this);
  w->setText(Caption());
  w->setChecked(fChecked);
  // clicked reports the button's new state, which the model takes through SetChecked.
  QObject::connect(w, &QCheckBox::clicked, w, [this](bool on) { RunGuarded(this, [&] { SetChecked(on); }); });
  return w;
}

QWidget* TRadioButton::CreateWidget() {
  auto* w = new TWidgetHost<QRadioButton>(this);
  w->setText(Caption());
  w->setAutoExclusive(false); // the model unchecks the siblings
  w->setChecked(fChecked);
  // Whatever state the widget reports, a click asks the model for checked.
  QObject::connect(w, &QRadioButton::clicked, w, [this](bool) { RunGuarded(this, [&] { SetChecked(true); }); });
  return w;
}

void TCheckBox::TextChanged() {
  // The cast to QAbstractButton serves both the QCheckBox and the QRadioButton widgets made above.
  if (auto* w = WidgetOf<QAbstractButton>(this)) w->setText(Caption());
}

void TCheckBox::WsSetChecked() {
  if (auto* w = WidgetOf<QAbstractButton>(this)) w->setChecked(fChecked);
}

// ---- TComboBox ----

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
}

QWidget* TComboBox::CreateWidget() {
  auto* w = new TWidgetHost<QComboBox>(this);
  // activated fires only for a choice the user makes; OnSelect runs after the index and text have
  // been updated.
  QObject::connect(w, &QComboBox::activated, w, [this](int index) {
    if (fSyncing) return;
    RunGuarded(this, [&] {
      SetItemIndex(index);
      if (OnSelect) OnSelect(this);
    });
  });
  // editTextChanged also fires for setEditText inside WsSync. The fSyncing check and the equality
  // test keep it from feeding SetText back into a loop.
  QObject::connect(w, &QComboBox::editTextChanged, w, [this](const QString& t) {
    if (fSyncing || t == Text()) return;
    RunGuarded(this, [&] { SetText(t); });
  });
  return w;
}

void TComboBox::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSync();
}

void TComboBox::WsSync() {
  auto* w = WidgetOf<QComboBox>(this);
  if (!w) return;
  fSyncing = true;
  // Only csDropDown gets an editable field; the other styles choose from the list alone.
  w->setEditable(fStyle == TComboBoxStyle::csDropDown);
  // The items are cleared and re-added only when the count differs or any item's text differs. An
  // unchanged list keeps its widget items.
  if (w->count() != fItems.size() || [&] {
        for (int i = 0; i < fItems.size(); ++i)
          if (w->itemText(i) != fItems[i]) return true;
        return false;
      }()) {
    w->clear();
    w->addItems(fItems);
  }
  // An index of -1 leaves no item current.
  w->setCurrentIndex(fItemIndex);
  // Only an editable box shows free text, so only there is the edit text brought in line with
  // Text.
  if (w->isEditable() && w->currentText() != Text()) w->setEditText(Text());
  fSyncing = false;
}

void TComboBox::SetItems(const QStringList& Value) {
  fItems = Value;
  // An index past the new end is dropped: index 4 with a new list of 3 items becomes -1.
  if (fItemIndex >= fItems.size()) fItemIndex = -1;
  WsSync();
}

void TComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= fItems.size()) Value = -1;
  fItemIndex = Value;
  // With no item chosen, csDropDownList clears the text, while the other styles keep whatever text
  // was typed.
  SetText(Value >= 0 ? fItems[Value] : (fStyle == TComboBoxStyle::csDropDownList ? QString() : Text()));
  WsSync();
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  fStyle = Value;
  WsSync();
}

void TComboBox::TextChanged() {
  WsSync();
  // OnChange is held back while a sync is under way.
  if (!fSyncing && OnChange) OnChange(this);
}

// ---- TListBox ----

namespace {

using TListWidget = TWidgetHost<QListWidget>;

// The list box of its widget; nothing once the list box is gone (its widget outlives it until the toolkit deletes
// it later, and may still lay out or paint its rows meanwhile).
TListBox* ListOf(const TListWidget* Widget) {
  return static_cast<TListBox*>(Widget->Control());
}

// Lets the list's owner draw and measure its rows.
class TListDelegate : public QStyledItemDelegate {
public:
  explicit TListDelegate(TListWidget* Widget) : fWidget(Widget) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TListBox* list = ListOf(fWidget);
    // Standard painting is used when the list box is gone, when the style is lbStandard, or when
    // there is no OnDrawItem handler.
    if (!list || list->Style() == TListBoxStyle::lbStandard || !list->OnDrawItem) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    TOwnerDrawState state = 0;
    if (option.state & QStyle::State_Selected) state |= odSelected;
    if (option.state & QStyle::State_HasFocus) state |= odFocused;
    if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
    RunGuarded(list, [&] {
      // The canvas font is reset to the list's font before each row, so a font one row's handler
      // changed does not carry into the next row.
      PaintThroughCanvas(*list->Canvas(), *painter, [&] {
        list->Canvas()->Font()->Assign(list->Font());
        list->OnDrawItem(list, index.row(), option.rect, state);
      });
    });
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Every row's height comes from RowHeight, so standard rows also get fItemHeight.
    if (TListBox* list = ListOf(fWidget)) s.setHeight(list->RowHeight(index.row()));
    return s;
  }

private:
  TListWidget* fWidget;
};

// The mouse lands on the list's viewport: the list box hears it as its own, in its own coordinates.
class TViewportMouse : public QObject {
public:
  explicit TViewportMouse(TListWidget* Widget) : QObject(Widget), fWidget(Widget) {}

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    // Only the mouse: the viewport's own end (while the list widget is being freed) sends other events here.
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick)
      return false;
    TListBox* list = ListOf(fWidget);
    if (!list) return false;
    auto* e = static_cast<QMouseEvent*>(Event);
    // The viewport sits inside the list's frame, so the position is moved into the list widget's
    // own coordinates before the control sees it.
    QMouseEvent moved(type, fWidget->viewport()->mapTo(fWidget, e->position()), e->globalPosition(), e->button(),
                      e->buttons(), e->modifiers());
    bool handled = false;
    RunGuarded(list, [&] { handled = TWidgetAccess::WidgetEvent(list, &moved); });
    // A handled event is kept from the viewport's own handling.
    return handled;
  }

private:
  TListWidget* fWidget;
};

} // namespace

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

int TListBox::RowHeight(int Index) {
  int h = fItemHeight;
  // For variable rows, OnMeasureItem starts from fItemHeight and may change it per row.
  if (fStyle == TListBoxStyle::lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, Index, h);
  return h;
}

QWidget* TListBox::CreateWidget() {
  auto* w = new TListWidget(this);
  WsSetTextColors(w, this);
  w->setItemDelegate(new TListDelegate(w));
  // Non-uniform sizes make the view ask sizeHint for each row, which variable heights need.
  w->setUniformItemSizes(false);
  w->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // TViewportMouse takes the list widget as its QObject parent, so it is deleted with the widget.
  w->viewport()->installEventFilter(new TViewportMouse(w));
  if (fBorderStyle == TBorderStyle::bsNone) w->setFrameShape(QFrame::NoFrame);
  QObject::connect(w, &QListWidget::currentRowChanged, w, [this, w](int row) {
    // The handler does nothing once the list box is gone, during a sync, or when the row is
    // already current. It sets fItemIndex directly, without SetItemIndex.
    if (!ListOf(w) || fSyncing || row == fItemIndex) return;
    fItemIndex = row;
    if (OnChange) RunGuarded(this, [&] { OnChange(this); });
  });
  return w;
}

void TListBox::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  // Besides the base class's handling, this applies the text colours again to the new widget.
  ColorChanged();
  WsSync();
}

void TListBox::WsSync() {
  auto* w = WidgetOf<QListWidget>(this);
  if (!w) return;
  fSyncing = true;
  // The whole list is rebuilt, so every row is measured again; SetStyle and SetItemHeight rely on
  // this to apply new heights.
  w->clear();
  w->addItems(fItems);
  w->setCurrentRow(fItemIndex);
  fSyncing = false;
}

void TListBox::SetItems(const QStringList& Value) {
  fItems = Value;
  // As in the combo box, an index past the new end becomes -1.
  if (fItemIndex >= fItems.size()) fItemIndex = -1;
  WsSync();
}

void TListBox::AddItem(const QString& Item) {
  // The row is appended without a rebuild, so the current row and scroll position stay as they
  // are.
  fItems << Item;
  if (auto* w = WidgetOf<QListWidget>(this)) w->addItem(Item);
}

void TListBox::SetItemIndex(int Value) {
  fItemIndex = Value >= -1 && Value < fItems.size() ? Value : -1;
  if (auto* w = WidgetOf<QListWidget>(this)) {
    fSyncing = true;
    w->setCurrentRow(fItemIndex);
    fSyncing = false;
  }
}

void TListBox::SetStyle(TListBoxStyle Value) {
  fStyle = Value;
  WsSync();
}

void TListBox::SetBorderStyle(TBorderStyle Value) {
  fBorderStyle = Value;
  if (auto* w = WidgetOf<QListWidget>(this))
    w->setFrameShape(Value == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TListBox::SetItemHeight(int Value) {
  // Heights are kept at least 1, so a value of 0 becomes 1.
  fItemHeight = std::max(Value, 1);
  WsSync();
}

int TListBox::ItemAtPos(const QPoint& Pos) const {
  auto* w = WidgetOf<QListWidget>(this);
  if (!w) return -1;
  // Pos is in the list widget's coordinates and is mapped into the viewport's, the reverse of the
  // mapping done for mouse events.
  const QModelIndex index = w->indexAt(w->viewport()->mapFrom(w, Pos));
  return index.isValid() ? index.row() : -1;
}

QRect TListBox::ItemRect(int Index) const {
  auto* w = WidgetOf<QListWidget>(this);
  if (!w || Index < 0 || Index >= w->count()) return QRect();
  const QRect r = w->visualItemRect(w->item(Index));
  // visualItemRect is relative to the viewport, so the rectangle is shifted back by the viewport's
  // offset inside the frame.
  return r.translated(w->viewport()->pos());
}

// ---- TScrollBox ----

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

namespace {
// A scroll box's colour of its own fills the view around its scrolled area.
void FillViewport(QScrollArea* w, TColor color) {
  QPalette palette = w->viewport()->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  w->viewport()->setPalette(palette);
  // Without auto-fill, the palette colour would not be painted behind the content.
  w->viewport()->setAutoFillBackground(true);
}
} // namespace

QWidget* TScrollBox::CreateWidget() {
  auto* w = new TWidgetHost<QScrollArea>(this);
  // A colour set before the widget existed.
  if (!ParentColor()) FillViewport(w, Color());
  w->setFrameShape(QFrame::NoFrame);
  // The content widget is transparent so the viewport's colour shows through. It is not resized
  // with the view, because AlignControls sets its size.
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  w->setWidget(content);
  w->setWidgetResizable(false);
  // Bar movements come back as WM_VSCROLL or WM_HSCROLL messages, which WndProc below ends without
  // passing on.
  QObject::connect(w->verticalScrollBar(), &QScrollBar::valueChanged, w, [this] { Perform(WM_VSCROLL, 0xFFFF, 0); });
  QObject::connect(w->horizontalScrollBar(), &QScrollBar::valueChanged, w,
                   [this] { Perform(WM_HSCROLL, 0xFFFF, 0); });
  return w;
}

QWidget* TScrollBox::ClientWidget() const {
  auto* w = WidgetOf<QScrollArea>(this);
  return w ? w->widget() : nullptr;
}

void TScrollBox::AlignControls(TControl* AControl, QRect& Rect) {
  auto* w = WidgetOf<QScrollArea>(this);
  // Before the widget exists, the children are aligned as in any other windowed control.
  if (!w) {
    TWinControl::AlignControls(AControl, Rect);
    return;
  }
  // The scrolled area spans every visible child.
  const auto extentOfChildren = [this] {
    // The extent starts at the origin, and QRect's right and bottom are inclusive, hence the +1. A
    // child at (10, 10) of size 50x20 gives a size of 60x30.
    QRect extent(0, 0, 0, 0);
    for (int i = 0; i < ControlCount(); ++i)
      if (Controls(i)->Visible()) extent = extent.united(Controls(i)->BoundsRect());
    return QSize(extent.right() + 1, extent.bottom() + 1);
  };
  // This is the view's size with no scroll bars shown.
  const QSize full = w->maximumViewportSize();
  const int barWidth = w->verticalScrollBar()->sizeHint().width();
  const int barHeight = w->horizontalScrollBar()->sizeHint().height();
  QRect within = Rect;
  TWinControl::AlignControls(AControl, within);
  QSize needed = extentOfChildren();
  // Children that reach below the view are aligned again beside the vertical bar: aligned to the width the
  // bar takes its room from, they would reach under it and call for a horizontal bar as well.
  if (needed.height() > full.height() && Rect.right() >= full.width() - barWidth) {
    within = Rect;
    within.setRight(full.width() - barWidth - 1);
    TWinControl::AlignControls(AControl, within);
    needed = extentOfChildren();
  }
  Rect = within;
  // It fills the view that is left once the bars the children need are in; filling the view of the moment
  // would keep a bar that is no longer needed (or bring in one that is not).
  bool vertical = needed.height() > full.height();
  const bool horizontal = needed.width() > full.width() - (vertical ? barWidth : 0);
  vertical = needed.height() > full.height() - (horizontal ? barHeight : 0);
  // The content is at least as large as the view left by the bars, so it fills it even when the
  // children need less.
  w->widget()->resize(std::max(needed.width(), full.width() - (vertical ? barWidth : 0)),
                      std::max(needed.height(), full.height() - (horizontal ? barHeight : 0)));
}

void TScrollBox::ColorChanged() {
  TWinControl::ColorChanged();
  auto* w = WidgetOf<QScrollArea>(this);
  // A colour taken from the parent leaves the viewport as it is.
  if (w && !ParentColor()) FillViewport(w, Color());
}

int TScrollBox::VertScrollPosition() const {
  auto* w = WidgetOf<QScrollArea>(this);
  return w ? w->verticalScrollBar()->value() : 0;
}

void TScrollBox::SetVertScrollPosition(int Value) {
  if (auto* w = WidgetOf<QScrollArea>(this)) w->verticalScrollBar()->setValue(Value);
}

int TScrollBox::HorzScrollPosition() const {
  auto* w = WidgetOf<QScrollArea>(this);
  return w ? w->horizontalScrollBar()->value() : 0;
}

void TScrollBox::SetHorzScrollPosition(int Value) {
  if (auto* w = WidgetOf<QScrollArea>(this)) w->horizontalScrollBar()->setValue(Value);
}

bool TScrollBox::VertScrollBarVisible() const {
  auto* w = WidgetOf<QScrollArea>(this);
  // isVisibleTo is relative to the scroll area, so the answer holds even while the scroll area
  // itself is hidden.
  return w && w->verticalScrollBar()->isVisibleTo(w);
}

bool TScrollBox::HorzScrollBarVisible() const {
  auto* w = WidgetOf<QScrollArea>(this);
  return w && w->horizontalScrollBar()->isVisibleTo(w);
}

void TScrollBox::ScrollInView(TControl* AControl) {
  auto* w = WidgetOf<QScrollArea>(this);
  if (w && AControl && WidgetOf(AControl)) w->ensureWidgetVisible(WidgetOf(AControl), 0, 0);
}

void TScrollBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
    // 0xFFFF: the bar moved by itself; the other codes move it by one line.
    const bool vertical = Message.Msg == WM_VSCROLL;
    // Moving the bar here emits valueChanged, which comes back as the 0xFFFF code and ends in this
    // same branch without another step.
    if (Message.WParam == SB_LINEUP || Message.WParam == SB_LINEDOWN) {
      const int step = Message.WParam == SB_LINEUP ? -fIncrement : fIncrement;
      if (vertical)
        SetVertScrollPosition(VertScrollPosition() + step);
      else
        SetHorzScrollPosition(HorzScrollPosition() + step);
    }
    // Scroll messages are never passed to TWinControl::WndProc.
    Message.Result = 0;
    return;
  }
  TWinControl::WndProc(Message);
}
