// The model side of the common controls: their state, its limits, and what a clone carries.
#include "platform/ui/ComCtrls.h"

#include "platform/rtl/DateTimeFormatScan.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

// ---- TDateTimePicker ----

void TDateTimePicker::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  // A Source of another class keeps only what the base classes copied.
  auto* s = dynamic_cast<const TDateTimePicker*>(Source);
  if (!s) return;
  SetKind(s->fKind);
  SetFormat(s->fFormat);
  SetDateTime(s->fDateTime);
  OnChange = s->OnChange;
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  fKind = Value;
  WsSync();
}

void TDateTimePicker::SetFormat(const QString& Value) {
  fFormat = Value;
  WsSync();
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  fDateTime = Value;
  WsSync();
}

bool TDateTimePicker::WantsKey(TVirtualKey Key, TShiftState Shift) const {
  // Ctrl and Alt chords, Escape, Return, Tab and F1 to F24 are refused; the picker keeps every
  // other key.
  if (Shift & (ssCtrl | ssAlt)) return false;
  return Key != VK_ESCAPE && Key != VK_RETURN && Key != VK_TAB && !(Key >= VK_F1 && Key <= VK_F24);
}

// ---- DelphiToPickerFormat ----

namespace {

void AppendPicker(QString& out, const QString& f, const TFormatSettings& s, int level);

// Text the picker shows as it stands: letters go in quotes.
void AppendLiteral(QString& out, const QString& text) {
  // Text without letters is copied as it is; otherwise it is quoted with inner quotes doubled, so
  // o'clock becomes 'o''clock'.
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
    out += text;
  else
    out += '\'' + QString(text).replace('\'', QLatin1String("''")) + '\'';
}

void AppendNested(QString& out, const QString& delphi, const TFormatSettings& s, int level) {
  // Locale formats are expanded only at level 0; a t or c met inside one adds nothing, which
  // bounds the recursion.
  if (level < 1) AppendPicker(out, delphi, s, level + 1);
}

void AppendPicker(QString& out, const QString& f, const TFormatSettings& s, int level) {
  bool twelve = false;
  // DateTimeFormatPieces fills twelve, which turns the hour pieces to the 12-hour h.
  for (const TDateTimePiece& piece : DateTimeFormatPieces(f, twelve)) {
    const int run = piece.Run();
    switch (piece.Token.unicode()) {
    case 'Y':
      // A run of one or two y gives yy, three or more yyyy.
      out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
      break;
    case 'M':
      out += QString(std::min(run, 4), 'M');
      break;
    case 'D': // the locale's formats are in the picker notation already
      // Example: dddd stays dddd, ddddd inserts ShortDateFormat, and dddddd or longer inserts
      // LongDateFormat.
      out += run <= 4 ? QString(run, 'd') : run == 5 ? s.ShortDateFormat : s.LongDateFormat;
      break;
    case 'H':
      out += QString(std::min(run, 2), twelve ? 'h' : 'H');
      break;
    case 'N':
      out += QString(std::min(run, 2), 'm');
      break;
    case 'S':
      out += QString(std::min(run, 2), 's');
      break;
    case 'Z':
      break; // the picker shows no milliseconds
    case 'T':
      // A single t takes the short time format, a longer run the long one.
      AppendNested(out, run == 1 ? s.ShortTimeFormat : s.LongTimeFormat, s, level);
      break;
    case 'C':
      out += s.ShortDateFormat + ' ';
      AppendNested(out, s.LongTimeFormat, s, level);
      break;
    case 'A':
      // A three-character AM/PM piece becomes t, any other tt.
      out += piece.Text.size() == 3 ? QStringLiteral("t") : QStringLiteral("tt");
      break;
    case '/':
      // Each separator character becomes the settings' separator, so // gives it twice.
      out += s.DateSeparator.repeated(run);
      break;
    case ':':
      out += s.TimeSeparator.repeated(run);
      break;
    default:
      AppendLiteral(out, piece.Text);
    }
  }
}

} // namespace

QString DelphiToPickerFormat(const QString& Format, const TFormatSettings& Settings) {
  QString out;
  AppendPicker(out, Format, Settings, 0);
  return out;
}

// ---- TTreeView ----

void TTreeView::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TTreeView*>(Source);
  if (!s) return;
  // Items are set before ItemIndex, so the index is checked against the copied list.
  SetItems(s->fItems);
  SetItemIndex(s->fItemIndex);
  OnChange = s->OnChange;
}

void TTreeView::SetItems(const QStringList& Value) {
  fItems = Value;
  // A selection past the new end is cleared without firing OnChange.
  if (fItemIndex >= fItems.size()) fItemIndex = -1;
  WsSync();
}

void TTreeView::AddItem(const QString& Item) {
  fItems << Item;
  WsSync();
}

void TTreeView::SetItemIndex(int Value) {
  // Example: with three items, 5 or -2 becomes -1; OnChange fires only when the normalized index
  // differs from the current one.
  if (Value < -1 || Value >= fItems.size()) Value = -1;
  if (Value == fItemIndex) return;
  fItemIndex = Value;
  WsSync();
  if (OnChange) OnChange(this);
}

// ---- TUpDown ----

void TUpDown::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TUpDown*>(Source);
  if (!s) return;
  // Bounds are copied as they are, then SetPosition clamps the position against them and updates
  // the associate.
  fMin = s->fMin;
  fMax = s->fMax;
  fIncrement = s->fIncrement;
  SetPosition(s->fPosition);
  OnClick = s->OnClick;
}

void TUpDown::SetMin(int Value) {
  fMin = Value;
  SetPosition(fPosition);
}

void TUpDown::SetMax(int Value) {
  fMax = Value;
  SetPosition(fPosition);
}

void TUpDown::SetPosition(int Value) {
  // Clamped between the smaller and the larger bound, so Min 10 with Max 0 gives 0..10; no OnClick
  // fires here.
  fPosition = std::clamp(Value, std::min(fMin, fMax), std::max(fMin, fMax));
  UpdateAssociate();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  // Moving the free notification to the new associate lets Notification clear fAssociate when that
  // control is freed.
  if (fAssociate) fAssociate->RemoveFreeNotification(this);
  fAssociate = Value;
  if (Value) Value->FreeNotification(this);
  UpdateAssociate();
}

void TUpDown::UpdateAssociate() {
  if (fAssociate) fAssociate->SetText(IntToStr(fPosition));
}

void TUpDown::Step(TUDBtnType Button) {
  // The bounds cap the step; OnClick fires even when the position sits at a bound and does not
  // move.
  SetPosition(Button == TUDBtnType::btNext ? fPosition + fIncrement : fPosition - fIncrement);
  if (OnClick) OnClick(this, Button);
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == fAssociate) fAssociate = nullptr;
}

// ---- TTrackBar ----

void TTrackBar::CopyFrom(const TComponent* Source) {
  TWinControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TTrackBar*>(Source);
  if (!s) return;
  // Copied straight, without clamping or OnChange; the one WsSync below shows them all.
  fMin = s->fMin;
  fMax = s->fMax;
  fPosition = s->fPosition;
  fOrientation = s->fOrientation; // the bounds came with the control's part
  WsSync();
  OnChange = s->OnChange;
}

void TTrackBar::SetMin(int Value) {
  const int old = fPosition;
  fMin = Value;
  // Example: Min 0, Max 10, Position 5, then SetMin(20) raises Max to 20 and Position to 20 and
  // fires OnChange.
  fMax = std::max(fMax, Value);
  fPosition = std::clamp(fPosition, fMin, fMax);
  Changed(old);
}

void TTrackBar::SetMax(int Value) {
  const int old = fPosition;
  fMax = Value;
  // A Max below Min pulls Min down with it.
  fMin = std::min(fMin, Value);
  fPosition = std::clamp(fPosition, fMin, fMax);
  Changed(old);
}

void TTrackBar::SetPosition(int Value) {
  const int old = fPosition;
  fPosition = std::clamp(Value, fMin, fMax);
  Changed(old);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (fOrientation == Value) return;
  fOrientation = Value;
  // Width and height swap; while loading, the bounds are kept as given.
  if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width()); // the bar turns on its corner
  WsSync();
}

void TTrackBar::Changed(int OldPosition) {
  WsSync();
  // The widget is synced even when the position did not move.
  if (fPosition != OldPosition && OnChange) OnChange(this);
}

// ---- TProgressBar ----

void TProgressBar::SetRange(int Min, int Max) {
  fMin = Min;
  // Example: SetRange(50, 10) gives 50..50 and moves Position to 50.
  fMax = std::max(Min, Max);
  fPosition = std::clamp(fPosition, fMin, fMax);
  WsSync();
}

void TProgressBar::SetPosition(int Value) {
  const int position = std::clamp(Value, fMin, fMax);
  // An unchanged position skips the sync; the progress bar has no change event.
  if (position == fPosition) return;
  fPosition = position;
  WsSync();
}
