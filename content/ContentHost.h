// What the content store asks of the program around it: options, the translator, the message box and the debug
// panel. Every call answers the built-in default (or does nothing) until the main window supplies its own host.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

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

class TContentHost {
public:
  TContentHost();
  virtual ~TContentHost();
  TContentHost(const TContentHost&) = delete;
  TContentHost& operator=(const TContentHost&) = delete;

  // The options component (the main window's); without one, the built-in definitions, whose options
  // answer their defaults.
  virtual TOptionValues& Options();

  // The translator, or nothing.
  virtual const TContentTranslator* Translator() const { return nullptr; }
  QString Xlate(const QString& text) const;

  // The message box: body, title, flags; returns the button's answer. Without a window nobody can answer, so the
  // cautious answer (Cancel, or OK for a box with one button) comes back.
  virtual int ShowMessageBox(const QString& body, const QString& title, int flags);
  // The debug panel (debug mode at or above level).
  virtual int DebugMode() const { return 0; }
  virtual void Debug(const QString&) {}

private:
  std::unique_ptr<TOptionValues> fBuiltInOptions;
};
