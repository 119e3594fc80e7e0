// The radio group's widget: a group box holding one radio button per item, laid out in columns.
#include "platform/ui/RadioGroup.h"
#include "platform/ui/qt/WidgetHost.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

namespace {

// One column: the widest item's button (mark, its gap and the text) and a line's height before the next column.
int ColumnWidth(const QGroupBox* box) {
  int widest = 0;
  for (const QRadioButton* b : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    widest = std::max(widest, b->sizeHint().width());
  return widest + box->fontMetrics().height();
}

} // namespace

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner) {
  fNativeClick = true; // the group clicks when its choice changes
  SetTabStop(true);
  SetBounds(0, 0, 185, 105);
}

QWidget* TRadioGroup::CreateWidget() {
  auto* w = new TWidgetHost<QGroupBox>(this);
  auto* buttons = new QButtonGroup(w);
  buttons->setObjectName(QStringLiteral("buttons"));
  QObject::connect(buttons, &QButtonGroup::idClicked, w, [this](int id) {
    if (!fSyncing) RunGuarded(this, [&] { SetItemIndex(id); });
  });
  // The items take the group's whole height, as the sizes the program gives a group expect: one text
  // height a row, the mark and its gap beside the text.
  auto* grid = new QGridLayout(w);
  grid->setContentsMargins(2, 0, 0, 0);
  grid->setSpacing(0);
  return w;
}

void TRadioGroup::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSync();
}

void TRadioGroup::TextChanged() {
  if (auto* w = WidgetOf<QGroupBox>(this)) w->setTitle(Caption());
}

void TRadioGroup::FontChanged() {
  TWinControl::FontChanged();
  WsSync(); // the columns follow the texts' new widths
}

int TRadioGroup::ItemsWidth() {
  HandleNeeded();
  WsSync();
  return WidgetOf<QGroupBox>(this)->layout()->totalMinimumSize().width();
}

void TRadioGroup::WsSync() {
  auto* w = WidgetOf<QGroupBox>(this);
  if (!w) return;
  fSyncing = true;
  w->setTitle(Caption());
  auto* buttons = w->findChild<QButtonGroup*>(QStringLiteral("buttons"));
  const int count = int(fItems.size());
  const int perColumn = std::max(1, (count + fColumns - 1) / fColumns);
  // The buttons are made again only when the items or their places change: a button's own click
  // comes here while the button is still at work.
  const QList<QAbstractButton*> made = buttons->buttons();
  bool same = made.size() == count && w->property("perColumn").toInt() == perColumn;
  for (int i = 0; same && i < count; ++i)
    same = made[i]->text() == fItems[i];
  if (!same) {
    for (QAbstractButton* b : made) {
      buttons->removeButton(b);
      delete b;
    }
    auto* grid = static_cast<QGridLayout*>(w->layout());
    for (int i = 0; i < count; ++i) {
      auto* b = new QRadioButton(fItems[i], w);
      buttons->addButton(b, i);
      grid->addWidget(b, i % perColumn, i / perColumn);
    }
    w->setProperty("perColumn", perColumn);
  }
  // The item columns equally wide, a last empty one taking what is left.
  auto* grid = static_cast<QGridLayout*>(w->layout());
  const int columns = (count + perColumn - 1) / perColumn, width = ColumnWidth(w);
  for (int c = 0; c < std::max(grid->columnCount(), columns + 1); ++c) {
    grid->setColumnMinimumWidth(c, c < columns ? width : 0);
    grid->setColumnStretch(c, c < columns ? 0 : 1);
  }
  // An exclusive group cannot have its last checked button unchecked.
  buttons->setExclusive(false);
  for (int i = 0; i < count; ++i)
    buttons->button(i)->setChecked(i == fItemIndex);
  buttons->setExclusive(true);
  fSyncing = false;
}
