// The common controls: the date-time picker, the flat tree view, the up-down and the track bar.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Controls.h"

#include <QStringList>

class QWidget;

enum class TDateTimeKind { dtkDate, dtkTime };

// A date or a time the user picks. Format is in the picker notation (d dd ddd dddd, M MM MMM MMMM, y yy
// yyyy, h hh on the 12-hour clock, H HH, m mm, s ss, t tt the AM/PM marker, text in single quotes); empty,
// the short date or time format of the user's locale.
class TDateTimePicker : public TWinControl {
public:
  explicit TDateTimePicker(TComponent* AOwner);
  VELMORA_CLONEABLE(TDateTimePicker)
  void CopyFrom(const TComponent* Source) override;
  TDateTimeKind Kind() const { return fKind; }
  void SetKind(TDateTimeKind Value);
  const QString& Format() const { return fFormat; }
  void SetFormat(const QString& Value);
  TDateTime DateTime() const { return fDateTime; }
  void SetDateTime(TDateTime Value);
  bool WantsKey(TVirtualKey Key, TShiftState Shift) const override;
  // The user changed the date or time.
  TNotifyEvent OnChange;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  TDateTimeKind fKind = TDateTimeKind::dtkDate;
  QString fFormat;
  TDateTime fDateTime = 0;
  bool fSyncing = false;
};

// A format of the date-time formatting (see FormatDateTime) in the picker notation: the separators of
// settings for "/" and ":", the settings' formats for c, ddddd, dddddd, t and tt; milliseconds are left out.
QString DelphiToPickerFormat(const QString& Format, const TFormatSettings& Settings = FormatSettings());

// A list of entries without levels: read only, the whole row selected, the selection shown also while
// the tree has no focus.
class TTreeView : public TWinControl {
public:
  explicit TTreeView(TComponent* AOwner);
  VELMORA_CLONEABLE(TTreeView)
  void CopyFrom(const TComponent* Source) override;
  const QStringList& Items() const { return fItems; }
  void SetItems(const QStringList& Value);
  void AddItem(const QString& Item);
  int Count() const { return static_cast<int>(fItems.size()); }
  // The selected entry, or -1.
  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int Value);
  // The selection moved (by the user or by SetItemIndex).
  TNotifyEvent OnChange;

protected:
  // Color fills the rows; the font's colour is the text's.
  void ColorChanged() override;
  void FontChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  void WsSetColors();
  QStringList fItems;
  int fItemIndex = -1;
  bool fSyncing = false;
};

enum class TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

// Two arrow buttons that step Position by Increment within Min..Max; the associated control (an edit)
// shows the position as its text.
class TUpDown : public TWinControl {
public:
  explicit TUpDown(TComponent* AOwner);
  VELMORA_CLONEABLE(TUpDown)
  void CopyFrom(const TComponent* Source) override;
  int Min() const { return fMin; }
  void SetMin(int Value);
  int Max() const { return fMax; }
  void SetMax(int Value);
  // Clamped to Min..Max.
  int Position() const { return fPosition; }
  void SetPosition(int Value);
  int Increment() const { return fIncrement; }
  void SetIncrement(int Value) { fIncrement = Value; }
  TWinControl* Associate() const { return fAssociate; }
  void SetAssociate(TWinControl* Value);
  // One step as an arrow button takes it: btNext up, btPrev down; OnClick follows.
  void Step(TUDBtnType Button);
  TUDClickEvent OnClick;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void UpdateAssociate();
  int fMin = 0, fMax = 100, fPosition = 0, fIncrement = 1;
  TWinControl* fAssociate = nullptr;
};

enum class TTrackBarOrientation { trHorizontal, trVertical };

// A slider over Min..Max. A bound set past the other takes the other along; Position stays within them.
class TTrackBar : public TWinControl {
public:
  explicit TTrackBar(TComponent* AOwner);
  VELMORA_CLONEABLE(TTrackBar)
  void CopyFrom(const TComponent* Source) override;
  int Min() const { return fMin; }
  void SetMin(int Value);
  int Max() const { return fMax; }
  void SetMax(int Value);
  int Position() const { return fPosition; }
  void SetPosition(int Value);
  TTrackBarOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  // The position changed (by the user or by a setter).
  TNotifyEvent OnChange;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  void Changed(int OldPosition);
  int fMin = 0, fMax = 10, fPosition = 0;
  TTrackBarOrientation fOrientation = TTrackBarOrientation::trHorizontal;
  bool fSyncing = false;
};

// A bar that fills from Min to Max as Position goes; Position stays within the bounds.
class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return fMin; }
  int Max() const { return fMax; }
  // A bound set past the other takes the other along.
  void SetRange(int Min, int Max);
  int Position() const { return fPosition; }
  void SetPosition(int Value);

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSync();
  int fMin = 0, fMax = 100, fPosition = 0;
};
