// A captioned group of radio buttons, one per item, in Columns columns filled top to bottom. The columns are
// equally wide, each as wide as the widest item needs (mark, text and a gap before the next column); room to
// spare stays at the right, so that groups of the same items look alike whatever their width.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/TextRoles.h"

#include <QStringList>

class QWidget;

class TRadioGroup : public TWinControl, public IItemTexts {
public:
  explicit TRadioGroup(TComponent* AOwner);
  VELMORA_CLONEABLE(TRadioGroup)
  void CopyFrom(const TComponent* Source) override;
  const QStringList& Items() const { return fItems; }
  void SetItems(const QStringList& Value);
  // The checked item, or -1. A change clicks the group (OnClick), as the user's choice does.
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return fColumns; }
  // At least 1.
  void SetColumns(int Value);
  // The width that shows every item whole: the frame and the columns.
  int ItemsWidth();

  int ItemTextCount() const override { return static_cast<int>(fItems.size()); }
  QString ItemText(int Index) const override { return fItems.value(Index); }
  void SetItemText(int Index, const QString& Text) override;

protected:
  void TextChanged() override;
  void FontChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  QStringList fItems;
  int fItemIndex = -1;
  int fColumns = 1;
  bool fSyncing = false;
};
