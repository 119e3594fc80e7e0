// The toolkit widgets behind the common controls, and the signals that bring their state back.
#include "platform/ui/ComCtrls.h"
#include "platform/ui/qt/WidgetHost.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---- TDateTimePicker ----

namespace {

// A format in the picker notation as the toolkit's date-time editor reads it.
QString EditorFormat(const QString& picker) {
  // Walks the picker format in runs of one repeated character. d, M, h, H, m and s runs copy
  // unchanged; a y run of three or more becomes yyyy and a shorter one yy. Any t run becomes AP,
  // and other letters are quoted so the editor prints them literally. For example "dd/MM/yyy tt"
  // gives "dd/MM/yyyy AP".
  QString out;
  const int n = int(picker.size());
  for (int i = 0; i < n;) {
    const QChar c = picker[i];
    if (c == '\'') { // quoted text reads the same in both
      const int end = int(picker.indexOf('\'', i + 1));
      // An unclosed quote takes the rest of the string.
      out += picker.mid(i, (end < 0 ? n : end + 1) - i);
      i = end < 0 ? n : end + 1;
      continue;
    }
    int run = 1;
    while (i + run < n && picker[i + run] == c)
      ++run;
    switch (c.unicode()) {
    case 'd':
    case 'M':
    case 'h':
    case 'H':
    case 'm':
    case 's':
      out += QString(run, c);
      break;
    case 'y':
      out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
      break;
    case 't':
      out += QStringLiteral("AP");
      break;
    default:
      out += c.isLetter() ? '\'' + QString(run, c) + '\'' : QString(run, c);
    }
    i += run;
  }
  return out;
}

} // namespace

// A new picker starts at the current date and time.
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner), fDateTime(Now()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 186, 21);
}

QWidget* TDateTimePicker::CreateWidget() {
  auto* w = new TWidgetHost<QDateTimeEdit>(this);
  QObject::connect(w, &QDateTimeEdit::dateTimeChanged, w, [this](const QDateTime& value) {
    // fSyncing is set while WsSync pushes values into the editor, so those changes neither
    // overwrite fDateTime nor fire OnChange.
    if (fSyncing) return;
    fDateTime = DateTimeFromQt(value);
    if (OnChange) RunGuarded(this, [&] { OnChange(this); });
  });
  return w;
}

void TDateTimePicker::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSync();
}

void TDateTimePicker::WsSync() {
  auto* w = WidgetOf<QDateTimeEdit>(this);
  if (!w) return;
  fSyncing = true;
  // With no explicit format, the date kind shows "ddddd" and any other kind "tt". Both are
  // translated to picker notation and then passed through EditorFormat.
  const QString picker = !fFormat.isEmpty()                ? fFormat
                         : fKind == TDateTimeKind::dtkDate ? DelphiToPickerFormat(QStringLiteral("ddddd"))
                                                           : DelphiToPickerFormat(QStringLiteral("tt"));
  w->setDisplayFormat(EditorFormat(picker));
  // Only the date kind gets a calendar drop-down.
  w->setCalendarPopup(fKind == TDateTimeKind::dtkDate);
  w->setDateTime(DateTimeToQt(fDateTime));
  fSyncing = false;
}

// ---- TTreeView ----

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

QWidget* TTreeView::CreateWidget() {
  auto* w = new TWidgetHost<QTreeWidget>(this);
  w->setHeaderHidden(true);
  w->setRootIsDecorated(false);
  w->setItemsExpandable(false);
  w->setIndentation(0);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  w->setSelectionBehavior(QAbstractItemView::SelectRows);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  // The selection looks the same with or without the focus.
  QPalette palette = w->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  w->setPalette(palette);
  // The current item's top-level row becomes ItemIndex, and a cleared current item gives -1.
  QObject::connect(w, &QTreeWidget::currentItemChanged, w, [this, w](QTreeWidgetItem* item) {
    // Selection changes made by WsSync itself are not fed back.
    if (fSyncing) return;
    RunGuarded(this, [&] { SetItemIndex(item ? w->indexOfTopLevelItem(item) : -1); });
  });
  return w;
}

void TTreeView::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSetColors();
  WsSync();
}

void TTreeView::ColorChanged() {
  TWinControl::ColorChanged();
  WsSetColors();
}

void TTreeView::FontChanged() {
  TWinControl::FontChanged();
  WsSetColors();
}

void TTreeView::WsSetColors() {
  auto* w = WidgetOf<QTreeWidget>(this);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Base, ToQColor(Color()));
  palette.setColor(QPalette::Text, ToQColor(Font()->Color()));
  w->setPalette(palette);
}

void TTreeView::WsSync() {
  auto* w = WidgetOf<QTreeWidget>(this);
  if (!w) return;
  fSyncing = true;
  // The items are rebuilt only when the count or any text differs, so a sync that only moves the
  // selection keeps the existing items.
  if (w->topLevelItemCount() != fItems.size() || [&] {
        for (int i = 0; i < fItems.size(); ++i)
          if (w->topLevelItem(i)->text(0) != fItems[i]) return true;
        return false;
      }()) {
    w->clear();
    for (const QString& item : fItems)
      w->addTopLevelItem(new QTreeWidgetItem(QStringList{item}));
  }
  // An ItemIndex of -1 clears the current item; otherwise the item is selected and scrolled into
  // view.
  w->setCurrentItem(fItemIndex >= 0 ? w->topLevelItem(fItemIndex) : nullptr);
  if (fItemIndex >= 0) w->scrollToItem(w->topLevelItem(fItemIndex));
  fSyncing = false;
}

// ---- TUpDown ----

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  // fNativeClick stops WidgetEvent from turning a left press and release into Click; steps come
  // from the arrow buttons instead.
  fNativeClick = true;
  SetBounds(0, 0, 17, 21);
}

QWidget* TUpDown::CreateWidget() {
  auto* w = new TWidgetHost<QWidget>(this);
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // btNext gets the upper arrow and btPrev the lower one. Auto-repeat makes a held button send
  // clicked over and over, and each click is one Step.
  for (const TUDBtnType button : {TUDBtnType::btNext, TUDBtnType::btPrev}) {
    auto* arrow = new QToolButton(w);
    arrow->setArrowType(button == TUDBtnType::btNext ? Qt::UpArrow : Qt::DownArrow);
    arrow->setAutoRepeat(true);
    // The arrows never take the focus, so clicking them leaves it where it was.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(arrow);
    QObject::connect(arrow, &QToolButton::clicked, w, [this, button] { RunGuarded(this, [&] { Step(button); }); });
  }
  return w;
}

// ---- TTrackBar ----

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
}

QWidget* TTrackBar::CreateWidget() {
  auto* w = new TWidgetHost<QSlider>(this);
  w->setTickPosition(QSlider::TicksBelow);
  QObject::connect(w, &QSlider::valueChanged, w, [this](int value) {
    // Only moves made by the user reach SetPosition; moves from WsSync are skipped.
    if (!fSyncing) RunGuarded(this, [&] { SetPosition(value); });
  });
  return w;
}

void TTrackBar::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSync();
}

void TTrackBar::WsSync() {
  auto* w = WidgetOf<QSlider>(this);
  if (!w) return;
  fSyncing = true;
  // Range is set before value so that the slider clamps the value against the new range, not the
  // old one.
  w->setOrientation(fOrientation == TTrackBarOrientation::trHorizontal ? Qt::Horizontal : Qt::Vertical);
  w->setRange(fMin, fMax);
  w->setValue(fPosition);
  fSyncing = false;
}

// ---- TProgressBar ----

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 150, 17);
}

QWidget* TProgressBar::CreateWidget() {
  auto* w = new TWidgetHost<QProgressBar>(this);
  w->setTextVisible(false);
  return w;
}

void TProgressBar::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSync();
}

// No sync guard is needed here because none of the bar's signals is connected.
void TProgressBar::WsSync() {
  auto* w = WidgetOf<QProgressBar>(this);
  if (!w) return;
  w->setRange(fMin, fMax);
  w->setValue(fPosition);
}
