// What the content store asks of the program around it: the options, the translator, the message box and the
// debug lines. The program's services (ProgramServices.h) answer it; a store made without the program answers
// the built-in defaults.
#pragma once

#include <QString>
#include <QStringList>

class TControl;
class TOptionValues;

// The translator as the lookups see it: the current locale, its fall-back list and the translation of a text.
class TContentTranslator {
public:
  virtual ~TContentTranslator() = default;
  virtual QString Locale() const = 0;
  virtual QStringList LocaleFallback() const = 0;
  virtual QString Xlate(const QString& text) const = 0;
};

// Message box buttons and answers (the lowest three bits of the flags choose the buttons).
enum : int { mbOK = 0, mbYesNoCancel = 3, mbYesNo = 4, idOK = 1, idCancel = 2, idYes = 6, idNo = 7 };

// The answer to a box nobody can answer (without a window): Cancel, or No or OK where the box has no Cancel.
int CautiousAnswer(int flags);

// A message box: of the program's own texts (Plain), a confirmation asked from a control, opening over it with
// its body shown plain (Confirm), or a warning the user may switch off through its option (Hideable).
struct TMessageBoxRequest {
  enum TKind { Plain, Confirm, Hideable } kind = Plain;
  QString body{}, title{};
  int flags = 0;            // Plain and Confirm
  TControl* from = nullptr; // Confirm
  QString option{};         // Hideable
  bool withCancel = false;  // Hideable: a Cancel button beside OK
};

class IContentServices {
public:
  virtual ~IContentServices() = default;

  // The options' values.
  virtual TOptionValues& Options() = 0;
  // The translator as the lookups see it (nothing without one), and a text through it.
  virtual const TContentTranslator* LookupTranslator() const = 0;
  virtual QString Xlate(const QString& text) const = 0;
  // The box's answer.
  virtual int ShowMessageBox(const TMessageBoxRequest& box) = 0;
  // The debug level (0: no diagnostics), and a debug text for the log and the debug page.
  virtual int DebugLevel() const = 0;
  virtual void Debug(const QString& text) = 0;
};
