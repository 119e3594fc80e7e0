// Exceptions and the number/text conversions the system uses, with the Delphi rules it was written for.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>

// The return addresses of a call stack, innermost first.
struct TCapturedStack {
  static constexpr int kMaxFrames = 64;
  uintptr_t frames[kMaxFrames] = {};
  int count = 0;
};

// Base of every failure the system raises. The message is the system's own text.
// Every exception records the call stack where it was made, once the stack-trace module has installed
// its hooks (SetStackTraceHooks); copies of an exception share that trace.
class Exception : public std::exception {
public:
  explicit Exception(QString message);
  ~Exception() override = default;

  const QString& Message() const { return fMessage; }
  void SetMessage(const QString& message);
  const char* what() const noexcept override { return fUtf8.c_str(); }

  // The trace as text, one "  at ..." line per frame; empty when none was recorded.
  QString StackTrace() const;
  const TCapturedStack* CapturedStack() const { return fStack.get(); }

  // capture fills the stack of a new exception from the frame of the given return address on (the
  // code that made the exception); text turns a stack into its text. Null hooks switch traces off.
  using TCaptureHook = void (*)(TCapturedStack& stack, uintptr_t firstFrame);
  using TTextHook = QString (*)(const TCapturedStack& stack);
  static void SetStackTraceHooks(TCaptureHook capture, TTextHook text);

protected:
  struct TNoTrace {};
  // For the silent exception: no trace is recorded.
  Exception(QString message, TNoTrace);

private:
  QString fMessage;
  std::string fUtf8;
  std::shared_ptr<const TCapturedStack> fStack;
};

#define VELMORA_EXCEPTION(Name, Base)                                                                                  \
  class Name : public Base {                                                                                           \
  public:                                                                                                              \
    using Base::Base;                                                                                                  \
  };

VELMORA_EXCEPTION(EConvertError, Exception)
VELMORA_EXCEPTION(EListError, Exception)
VELMORA_EXCEPTION(EStreamError, Exception)
VELMORA_EXCEPTION(EFOpenError, EStreamError)
VELMORA_EXCEPTION(EFCreateError, EStreamError)
VELMORA_EXCEPTION(EReadError, EStreamError)
VELMORA_EXCEPTION(EWriteError, EStreamError)
VELMORA_EXCEPTION(EInOutError, Exception)

// The silent exception: it ends an operation without an error message and carries no trace.
class EAbort : public Exception {
public:
  explicit EAbort(QString message = QStringLiteral("Operation aborted")) : Exception(std::move(message), TNoTrace{}) {}
};

struct TFormatSettings;

// One argument of Format: an integer, a floating-point number or a text.
class TVarRec {
public:
  enum Kind { vtInteger, vtFloat, vtString };
  TVarRec(int v) : fKind(vtInteger), fInt(v) {}
  TVarRec(unsigned v) : fKind(vtInteger), fInt(v) {}
  TVarRec(long v) : fKind(vtInteger), fInt(v) {}
  TVarRec(unsigned long v) : fKind(vtInteger), fInt(static_cast<int64_t>(v)) {}
  TVarRec(long long v) : fKind(vtInteger), fInt(v) {}
  TVarRec(unsigned long long v) : fKind(vtInteger), fInt(static_cast<int64_t>(v)) {}
  TVarRec(double v) : fKind(vtFloat), fFloat(v) {}
  TVarRec(const QString& v) : fKind(vtString), fStr(v) {}
  TVarRec(const char* v) : fKind(vtString), fStr(QString::fromUtf8(v)) {}

  Kind kind() const { return fKind; }
  int64_t asInt() const { return fInt; }
  double asFloat() const { return fFloat; }
  const QString& asString() const { return fStr; }

private:
  Kind fKind;
  int64_t fInt = 0;
  double fFloat = 0;
  QString fStr;
};

// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the types
// d, u, x, s, f, e, g, n, m and p, and "%%". A mismatch raises EConvertError.
// Numbers take "." as the decimal separator and "," between thousands, or the separators of settings.
QString Format(const QString& fmt, std::initializer_list<TVarRec> args);
QString Format(const QString& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& settings);

QString IntToStr(int64_t value);
QString IntToHex(uint64_t value, int digits);
// Decimal, or hexadecimal after "$" or "0x"; leading and trailing blanks are an error, as in Delphi.
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int def);
bool TryStrToInt(const QString& s, int& value);
int64_t StrToInt64Def(const QString& s, int64_t def);
bool TryStrToInt64(const QString& s, int64_t& value);
// Floats use "." as the decimal separator.
double StrToFloatDef(const QString& s, double def);
bool TryStrToFloat(const QString& s, double& value);
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);

// Case rules: the "Ansi" comparisons are locale-aware and ignore case, the plain ones ignore the case of A-Z only.
bool SameText(const QString& a, const QString& b);
int CompareText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
QString UpperCase(const QString& s); // A-Z only
QString LowerCase(const QString& s); // a-z only
QString Trim(const QString& s);      // removes characters up to and including blank at both ends
QString StringReplaceAll(const QString& s, const QString& from, const QString& to, bool ignoreCase = false);
