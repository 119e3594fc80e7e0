/*
 * Builds the session title dialog in code and keeps its date and time pickers in step with the
 * preview texts. The caller sets Title, SessionTime, the mode, the formats and the translator
 * before ShowModal. FormShow fits the form to the work area, sets the button captions for the
 * mode, loads the pickers and lays the format overlay over the date picker. Every picker change
 * rewrites the overlay and the whole-moment label. Confirm copies the typed name and the picked
 * moment back into Title and SessionTime.
 */
#include "sessions/SessionTitleDialog.h"

#include "foundation/xlate/Xlate.h"
#include "platform/ui/MessageBox.h"
#include "uikit/dialogs/DialogParts.h"

#include <cmath>

namespace {
const QString kTitleText = QStringLiteral("Record Velmora Session");
const QString kDefaultDateFormat = QStringLiteral("MMM d, yyyy");

// TDateTime counts days in its integer part, so flooring it drops the time of day.
TDateTime DatePart(TDateTime moment) {
  return std::floor(moment);
}

// Rebuilds the moment from its date, hour and minute, dropping seconds and milliseconds. For
// example, 10:42:37.5 becomes 10:42:00.
TDateTime WithoutSeconds(TDateTime moment) {
  int hour, minute, second, msec;
  DecodeTime(moment, hour, minute, second, msec);
  return DatePart(moment) + EncodeTime(hour, minute, 0, 0);
}
} // namespace

TfSessionTitle::TfSessionTitle(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(QStringLiteral("fSessionTitle"));
  SetCaption(kTitleText);
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetPosition(TPosition::poOwnerFormCenter);
  SetClientWidth(380);
  SetClientHeight(190);

  lTitle = MakeDialogControl<TLabel>(this, this, "lTitle", {12, 10, 356, 22});
  lTitle->SetAutoSize(false);
  lTitle->SetCaption(kTitleText);
  lTitle->Font()->SetStyle(fsBold);
  lTitle->Font()->SetHeight(-16);
  lTitle->OnDblClick = [this](TObject*) { lTitleDblClick(); };
  leTitle = MakeDialogControl<TEdit>(this, this, "leTitle", {12, 40, 356, 24});
  leTitle->SetHint(QStringLiteral("Enter a name to identify this session (eg patient's name)"));
  leTitle->SetTextHint(QStringLiteral("Session name"));
  leTitle->SetShowHint(true);
  dtSessionDate = MakeDialogControl<TDateTimePicker>(this, this, "dtSessionDate", {12, 74, 220, 24});
  dtSessionDate->SetKind(TDateTimeKind::dtkDate);
  dtSessionTime = MakeDialogControl<TDateTimePicker>(this, this, "dtSessionTime", {244, 74, 124, 24});
  dtSessionTime->SetKind(TDateTimeKind::dtkTime);
  // Shows the picked date in the dialog's colours over the picker's own text.
  eDateFormat = MakeDialogControl<TEdit>(this, this, "eDateFormat", {14, 76, 180, 20});
  // Being read-only, borderless and out of the tab order, it acts as a display over the picker
  // rather than an input.
  eDateFormat->SetReadOnly(true);
  eDateFormat->SetBorderStyle(TBorderStyle::bsNone);
  eDateFormat->SetTabStop(false);
  lCurrentDateTime = MakeDialogControl<TLabel>(this, this, "lCurrentDateTime", {12, 108, 356, 18});
  lCurrentDateTime->SetAutoSize(false);
  bOK = MakeDialogControl<TButton>(this, this, "bOK", {12, 146, 170, 28});
  bOK->SetCaption(QStringLiteral("OK"));
  bOK->SetDefault(true);
  bCancel = MakeDialogControl<TButton>(this, this, "bCancel", {198, 146, 170, 28});
  bCancel->SetCaption(QStringLiteral("Stop recording"));
  bCancel->SetHint(QStringLiteral("Do not associate Velmora Events with a session title."));
  bCancel->SetShowHint(true);
  // Escape presses this button, which yields mrCancel and leaves Title and SessionTime as the
  // caller set them.
  bCancel->SetCancel(true);

  bOK->OnClick = [this](TObject*) { Confirm(); };
  // The program ends while the dialog asks: what was typed is the session's, as with OK.
  OnProgramEnd = [this](TObject*) { Confirm(); };
  bCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  dtSessionDate->OnChange = [this](TObject*) { dtSessionDateChange(); };
  dtSessionTime->OnChange = [this](TObject*) { dtSessionDateChange(); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  Loaded();
}

QString TfSessionTitle::Xlate(const QString& text) const {
  return Xlator ? Xlator->Xlate(text) : text;
}

void TfSessionTitle::Confirm() {
  Title = leTitle->Text();
  // PickedMoment compares against SessionTime, so it must run before SessionTime is overwritten.
  SessionTime = PickedMoment();
  SetModalResult(mrOk);
}

TDateTime TfSessionTitle::PickedMoment() const {
  const TDateTime time = dtSessionTime->DateTime();
  // Takes the date picker's day plus the time picker's fraction. For example, a date of 45000.9
  // and a time of 0.5 give 45000.5 before the seconds are dropped.
  const TDateTime moment = WithoutSeconds(DatePart(dtSessionDate->DateTime()) + (time - DatePart(time)));
  // The pickers show minutes: the same minute keeps the opening moment with its seconds.
  return moment == WithoutSeconds(SessionTime) ? SessionTime : moment;
}

void TfSessionTitle::FormShow(TObject*) {
  const QRect area = Screen()->WorkAreaRect();
  // The form is first shrunk to the work area and then moved wholly inside it. After shrinking,
  // each clamp's upper bound is never below its lower bound.
  if (Width() > area.width() || Height() > area.height())
    SetBounds(Left(), Top(), std::min(Width(), area.width()), std::min(Height(), area.height()));
  SetBounds(std::clamp(Left(), area.left(), area.right() + 1 - Width()),
            std::clamp(Top(), area.top(), area.bottom() + 1 - Height()), Width(), Height());
  switch (SessionNameMode) {
  case snmRename:
  case snmCancel:
    bCancel->SetCaption(Xlate(QStringLiteral("Cancel")));
    break;
  case snmNewStop:
    bCancel->SetCaption(Xlate(QStringLiteral("Stop recording")));
    break;
  case snmQuestion:
    // The question mode gives the heading a question mark, translated as a whole text, which
    // ProcessStrings lists.
    lTitle->SetCaption(Xlate(lTitle->Caption() + QStringLiteral("?")));
    bOK->SetCaption(Xlate(QStringLiteral("Yes")));
    bCancel->SetCaption(Xlate(QStringLiteral("No")));
    break;
  }
  leTitle->SetText(Title);
  if (Xlator) Xlator->Xlate(this, this);
  leTitle->SetFocus();
  // Centres the overlay vertically on the date picker, two pixels in from its left, so it covers
  // the picker's own date text.
  eDateFormat->SetBounds(dtSessionDate->Left() + 2,
                         dtSessionDate->Top() + (dtSessionDate->Height() - eDateFormat->Height()) / 2 + 1,
                         eDateFormat->Width(), eDateFormat->Height());
  eDateFormat->BringToFront();
  // The date picker gets the day part and the time picker only the fraction.
  dtSessionDate->SetDateTime(DatePart(SessionTime));
  dtSessionTime->SetDateTime(SessionTime - DatePart(SessionTime));
  if (DateTimeFormatCallback)
    SetDateFormat(AdaptDateFormat(DateTimeFormatCallback(dtfsDate)), QStringLiteral("HH':'mm"));
  // Fills the overlay and the whole-moment label for the values just loaded.
  dtSessionDateChange();
}

void TfSessionTitle::SetDateFormat(const QString& dateFormat, const QString& pickerTimeFormat) {
  // fDateFormat keeps the date-time formatting notation for the overlay, while the picker is given
  // its own notation.
  fDateFormat = dateFormat;
  dtSessionDate->SetFormat(DelphiToPickerFormat(dateFormat));
  dtSessionTime->SetFormat(pickerTimeFormat);
}

void TfSessionTitle::dtSessionDateChange() {
  const TDateTime moment = PickedMoment();
  lCurrentDateTime->SetCaption(FormatDateTime(DateTimeFormat, moment));
  eDateFormat->SetText(FormatDateTime(fDateFormat.isEmpty() ? kDefaultDateFormat : fDateFormat, moment));
}

void TfSessionTitle::lTitleDblClick() {
  auto describe = [](const TDateTimePicker* picker) {
    return QStringLiteral("%1: Kind=%2 Format=\"%3\" DateTime=%4\n")
        .arg(picker->Name(),
             picker->Kind() == TDateTimeKind::dtkDate ? QStringLiteral("dtkDate") : QStringLiteral("dtkTime"))
        .arg(picker->Format())
        .arg(DateTimeToStr(picker->DateTime()));
  };
  PlatformMessageBox(describe(dtSessionDate) + describe(dtSessionTime), QStringLiteral("Component Details"), MB_OK);
  // Each double-click steps the format along: a comma leads to the spaced style, a space to the
  // compact style, and anything else back to the default. For example, "MMM d, yyyy" gives "d MMM
  // yyyy", then "dMMMyyyy", then the default again.
  if (fDateFormat.contains(u','))
    SetDateFormat(QStringLiteral("d MMM yyyy"), QStringLiteral("hh:mm:ss"));
  else if (fDateFormat.contains(u' '))
    SetDateFormat(QStringLiteral("dMMMyyyy"), QStringLiteral("hhmmss"));
  else
    SetDateFormat(kDefaultDateFormat, QStringLiteral("hh:mm"));
  dtSessionDateChange();
}

void TfSessionTitle::ProcessStrings(const std::function<QString(const QString&)>& processor) {
  // These are the texts FormShow passes through Xlate.
  for (const QString& text : {QStringLiteral("Stop recording"), QStringLiteral("Cancel"), QStringLiteral("Yes"),
                              QStringLiteral("No"), kTitleText + QStringLiteral("?")})
    processor(text);
}
