// The title dialog: a session's name, date and time, asked when a session starts and when it is renamed.
#pragma once

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionScreens.h"

#include <functional>

class TXlate;

using TDateTimeFormatCallback = std::function<QString(TDateTimeFormatStyle dtfs)>;

class TfSessionTitle : public TForm {
public:
  explicit TfSessionTitle(TComponent* AOwner);

  QString Title;
  TDateTime SessionTime = 0;
  // The format of the whole date-time text.
  QString DateTimeFormat;
  TSessionNameMode SessionNameMode = snmRename;
  TXlate* Xlator = nullptr;
  // Where the dialog asks for the date format of its date picker.
  TDateTimeFormatCallback DateTimeFormatCallback;

  // The moment picked: the picked date and time, the seconds of the opening value kept unless it changed.
  TDateTime PickedMoment() const;
  // Hands the texts the code shows to a string processor (collecting them for a language file).
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);

  TLabel *lTitle, *lCurrentDateTime;
  TEdit *leTitle, *eDateFormat;
  TDateTimePicker *dtSessionDate, *dtSessionTime;
  TButton *bOK, *bCancel;

private:
  // OK: the typed name and the picked moment become the answer.
  void Confirm();
  void FormShow(TObject* Sender);
  void dtSessionDateChange();
  // The diagnostic aid: the pickers' properties, and the date picker's format cycled.
  void lTitleDblClick();
  void SetDateFormat(const QString& dateFormat, const QString& pickerTimeFormat);
  QString Xlate(const QString& text) const;

  // The date picker's format in the date-time formatting's notation, for eDateFormat.
  QString fDateFormat;
};
