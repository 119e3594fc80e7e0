/*
 * Holds the captions, selected index and column count, and passes each change to the widget
 * through WsSync; only a real change of the selection also runs Click.
 */
#include "platform/ui/RadioGroup.h"

#include <algorithm>

void TRadioGroup::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TRadioGroup*>(Source);
  if (!s) return;
  fItems = s->fItems;
  fItemIndex = s->fItemIndex;
  fColumns = s->fColumns;
  WsSync();
}

void TRadioGroup::SetItems(const QStringList& Value) {
  fItems = Value;
  // A selection beyond the new list is cleared: index 3 with two items becomes -1.
  if (fItemIndex >= fItems.size()) fItemIndex = -1;
  WsSync();
}

void TRadioGroup::SetItemText(int Index, const QString& Text) {
  if (Index < 0 || Index >= fItems.size()) return;
  fItems[Index] = Text;
  WsSync();
}

void TRadioGroup::SetItemIndex(int Value) {
  // Any index outside -1 to Count-1 becomes -1.
  if (Value < -1 || Value >= fItems.size()) Value = -1;
  if (Value == fItemIndex) return;
  fItemIndex = Value;
  WsSync();
  Click();
}

void TRadioGroup::SetColumns(int Value) {
  // Zero or negative counts give one column.
  fColumns = std::max(1, Value);
  WsSync();
}
