/*
 * Implements the exception base with optional stack capture through process-wide hooks, a
 * Delphi-style Format interpreter, and integer, float and text helpers. Format walks the pattern
 * once, taking arguments in order or from an explicit index, formatting each by its type letter
 * and padding it to the width. Its two public overloads differ only in the separators they pass
 * in. The integer parsers are layered: TryStrToInt64 parses, TryStrToInt narrows to 32 bits, and
 * the default and throwing variants wrap them. Plain comparisons fold only A-Z; the Ansi ones use
 * Qt's case-insensitive compare.
 */
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/FormatSettings.h"

#include <QLocale>
#include <atomic>
#include <cmath>
#include <vector>

namespace {
// Stored as atomics, so hooks can be swapped while other threads construct or print exceptions.
std::atomic<Exception::TCaptureHook> gCaptureHook{nullptr};
std::atomic<Exception::TTextHook> gTextHook{nullptr};
} // namespace

// fUtf8 is stored so what() can return a pointer that lives as long as the exception. The capture
// hook gets the return address into the code that called this constructor, so the trace starts
// there. With no hook installed, fStack stays null.
Exception::Exception(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toStdString()) {
  if (TCaptureHook capture = gCaptureHook.load()) {
    auto stack = std::make_shared<TCapturedStack>();
    capture(*stack, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
    fStack = std::move(stack);
  }
}

// Leaves fStack null, so StackTrace returns empty text and CapturedStack returns null.
Exception::Exception(QString message, TNoTrace) : fMessage(std::move(message)), fUtf8(fMessage.toStdString()) {}

QString Exception::StackTrace() const {
  TTextHook text = gTextHook.load();
  // Empty when no stack was captured or when the text hook has since been cleared.
  return fStack && text ? text(*fStack) : QString();
}

void Exception::SetStackTraceHooks(TCaptureHook capture, TTextHook text) {
  gCaptureHook = capture;
  gTextHook = text;
}

void Exception::SetMessage(const QString& message) {
  fMessage = message;
  // Keeps what() in step with Message().
  fUtf8 = message.toStdString();
}

namespace {

// Pads with spaces on the right when left is set (the "-" flag), otherwise on the left; a longer
// text is never cut.
QString pad(const QString& s, int width, bool left) {
  if (width <= s.size()) return s;
  return left ? s + QString(width - s.size(), ' ') : QString(width - s.size(), ' ') + s;
}

// An integer argument as "%u" and "%x" show it: a negative 32-bit value as its 32-bit pattern.
uint64_t unsignedValue(int64_t v) {
  // Example: -1 becomes 0xFFFFFFFF = 4294967295, while -5000000000 lies below INT32_MIN and keeps
  // its full 64-bit pattern.
  return v < 0 && v >= INT32_MIN ? uint64_t(v) & 0xFFFFFFFFull : uint64_t(v);
}

// Zeros in front up to digits characters.
QString zeroPadded(const QString& s, int digits) {
  // A digits value of -1 or 0 returns s unchanged; that is how a missing precision adds nothing.
  return s.size() < digits ? QString(digits - s.size(), '0') + s : s;
}

QString formatError(const QString& fmt) {
  return QString("Format '%1' invalid or incompatible with argument").arg(fmt);
}

// Example: "1234567" with "," gives "1,234,567": a separator follows each digit that has a
// positive multiple of three digits after it.
QString thousands(const QString& digits, const QString& separator) {
  QString out;
  int n = digits.size();
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    int rest = n - 1 - i;
    if (rest > 0 && rest % 3 == 0) out += separator;
  }
  return out;
}

// A number written with "." as its decimal point, with the given decimal separator instead.
QString withDecimal(QString number, const QString& decimal) {
  if (decimal != QLatin1String(".")) number.replace('.', decimal);
  return number;
}

QString formatWith(const QString& fmt, std::initializer_list<TVarRec> args, const QString& decimal,
                   const QString& thousand) {
  // Pointers into the list let index specifiers and "*" pick arguments by position; next is the
  // position the next specifier consumes.
  std::vector<const TVarRec*> argv;
  for (const auto& a : args)
    argv.push_back(&a);
  QString out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;
  const int n = fmt.size();
  for (int i = 0; i < n; ++i) {
    QChar c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    // A lone "%" at the end of the pattern is a format error.
    if (++i >= n) throw EConvertError(formatError(fmt));
    if (fmt[i] == '%') {
      out += '%';
      continue;
    }
    // index
    int j = i;
    while (j < n && fmt[j].isDigit())
      ++j;
    // An index needs at least one digit and a colon, as in "%1:d". It resets next, so "%1:s %s"
    // uses arguments 1 and then 2. Digits with no colon after them are scanned again below as the
    // width.
    if (j < n && fmt[j] == ':' && j > i) {
      next = fmt.mid(i, j - i).toUInt();
      i = j + 1;
    }
    bool left = false;
    if (i < n && fmt[i] == '-') {
      left = true;
      ++i;
    }
    // A width or precision: "*" takes the next argument, else the digits there (absent when there are none).
    auto readCount = [&](int absent) {
      if (i < n && fmt[i] == '*') {
        if (next >= argv.size()) throw EConvertError(formatError(fmt));
        ++i;
        return int(argv[next++]->asInt());
      }
      const int s = i;
      while (i < n && fmt[i].isDigit())
        ++i;
      return i > s ? fmt.mid(s, i - s).toInt() : absent;
    };
    // Width -1 means no padding. Precision is -1 without a "." and 0 for a "." with no digits, so
    // "%.s" gives an empty text.
    const int width = readCount(-1);
    int prec = -1;
    if (i < n && fmt[i] == '.') {
      ++i;
      prec = readCount(0);
    }
    // Running out of pattern or of arguments at the type letter raises EConvertError.
    if (i >= n || next >= argv.size()) throw EConvertError(formatError(fmt));
    const TVarRec& a = *argv[next++];
    // Type letters are matched case-insensitively, so "%D" works like "%d".
    QChar t = fmt[i].toLower();
    QString s;
    switch (t.unicode()) {
    case 'd':
      if (a.kind() != TVarRec::vtInteger) throw EConvertError(formatError(fmt));
      // The magnitude in unsigned arithmetic: the smallest 64-bit value has no positive counterpart.
      s = zeroPadded(QString::number(a.asInt() < 0 ? 0 - uint64_t(a.asInt()) : uint64_t(a.asInt())), prec);
      // The minus goes before the zero padding: "%.4d" of -42 gives "-0042".
      if (a.asInt() < 0) s = '-' + s;
      break;
    case 'u':
      if (a.kind() != TVarRec::vtInteger) throw EConvertError(formatError(fmt));
      // Example: "%u" of -1 gives "4294967295".
      s = zeroPadded(QString::number(unsignedValue(a.asInt())), prec);
      break;
    case 'x':
      if (a.kind() != TVarRec::vtInteger) throw EConvertError(formatError(fmt));
      // The precision is the minimum hex digit count: "%.4x" of 255 gives "00FF".
      s = IntToHex(unsignedValue(a.asInt()), prec);
      break;
    case 'p':
      if (a.kind() != TVarRec::vtInteger) throw EConvertError(formatError(fmt));
      // Always at least 16 hex digits, with no 32-bit narrowing of negative values.
      s = IntToHex(uint64_t(a.asInt()), 16);
      break;
    case 's':
      if (a.kind() != TVarRec::vtString) throw EConvertError(formatError(fmt));
      s = a.asString();
      // The precision cuts a text to at most that many characters.
      if (prec >= 0 && prec < s.size()) s.truncate(prec);
      break;
    case 'f':
    case 'e':
    case 'g':
    case 'n':
    case 'm': {
      double v;
      // Only float arguments are accepted; an integer given for "%f" raises instead of being
      // converted.
      if (a.kind() == TVarRec::vtFloat)
        v = a.asFloat();
      else
        throw EConvertError(formatError(fmt));
      // "%f", "%n" and "%m" default to 2 decimals; "%e" and "%g" default to 15 significant digits.
      // For "%e" the precision counts all digits, so one fewer goes after the point: "%.3e" of
      // 1234.5 gives "1.23E+03". "%m" is formatted exactly like "%n".
      if (t == 'f')
        s = withDecimal(QString::number(v, 'f', prec < 0 ? 2 : prec), decimal);
      else if (t == 'e')
        s = withDecimal(QString::number(v, 'E', prec < 0 ? 15 : std::max(0, prec - 1)), decimal);
      else if (t == 'g')
        s = withDecimal(QString::number(v, 'g', prec < 0 ? 15 : prec), decimal);
      else {
        // Formatting the absolute value keeps the minus out of the digit grouping: "%n" of
        // -1234567.891 gives "-1,234,567.89".
        QString f = QString::number(std::fabs(v), 'f', prec < 0 ? 2 : prec);
        int dot = f.indexOf('.');
        QString ip = dot < 0 ? f : f.left(dot);
        s = thousands(ip, thousand) + (dot < 0 ? QString() : decimal + f.mid(dot + 1));
        // The sign is dropped when the rounded value is zero, so "%n" of -0.001 gives "0.00".
        if (v < 0 && f.toDouble() != 0) s = '-' + s;
      }
      break;
    }
    default:
      throw EConvertError(formatError(fmt));
    }
    out += pad(s, width, left);
  }
  return out;
}

} // namespace

QString Format(const QString& fmt, std::initializer_list<TVarRec> args) {
  // Fixed separators, so the output does not depend on the user's locale.
  return formatWith(fmt, args, QStringLiteral("."), QStringLiteral(","));
}

QString Format(const QString& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& settings) {
  return formatWith(fmt, args, settings.DecimalSeparator, settings.ThousandSeparator);
}

QString IntToStr(int64_t value) {
  return QString::number(value);
}

// Upper-case hex, zero-padded to at least digits; a longer value is never cut.
QString IntToHex(uint64_t value, int digits) { return zeroPadded(QString::number(value, 16).toUpper(), digits); }

bool TryStrToInt64(const QString& s, int64_t& value) {
  if (s.isEmpty()) return false;
  QStringView v(s);
  bool neg = false;
  // An optional sign comes first, then "$" or "0x" for hex. Example: "-$FF" gives -255. A lone
  // sign leaves an empty view, which toLongLong rejects.
  if (v.startsWith('-') || v.startsWith('+')) {
    neg = v.startsWith('-');
    v = v.mid(1);
  }
  bool ok = false;
  qint64 r;
  if (v.startsWith('$'))
    r = v.mid(1).toLongLong(&ok, 16);
  else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    r = v.mid(2).toLongLong(&ok, 16);
  else {
    // isDigit also accepts digits of other scripts, so the check for code points above 127 keeps
    // decimal input to ASCII 0-9.
    for (QChar c : v)
      if (!c.isDigit() || c.unicode() > 127) return false;
    r = v.toLongLong(&ok, 10);
  }
  if (!ok) return false;
  value = neg ? -r : r;
  return true;
}

bool TryStrToInt(const QString& s, int& value) {
  int64_t v;
  // Values up to UINT32_MAX pass and fold into negatives by their 32-bit pattern. That result is
  // kept only for hex input: "$FFFFFFFF" gives -1, while decimal "4294967295" fails.
  if (!TryStrToInt64(s, v) || v < INT32_MIN || v > UINT32_MAX) return false;
  value = int(int32_t(uint32_t(v)));
  if (v > INT32_MAX && !(s.startsWith('$') || s.startsWith("0x", Qt::CaseInsensitive))) return false;
  return true;
}

int StrToInt(const QString& s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError(QString("'%1' is not a valid integer value").arg(s));
  return v;
}

int StrToIntDef(const QString& s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const QString& s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(const QString& s, double& value) {
  bool ok = false;
  // Unlike the integer parsers, surrounding whitespace is trimmed here. The C locale fixes "." as
  // the decimal point whatever the user's locale.
  QString t = s.trimmed();
  if (t.isEmpty()) return false;
  double v = QLocale::c().toDouble(t, &ok);
  if (!ok) return false;
  value = v;
  return true;
}

double StrToFloatDef(const QString& s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

QString FloatToStr(double value) {
  // 15 significant digits in 'g' style, so 0.1 + 0.2 prints as "0.3".
  return QString::number(value, 'g', 15);
}

QString FloatToStr(double value, const TFormatSettings& settings) {
  return withDecimal(FloatToStr(value), settings.DecimalSeparator);
}

namespace {
QChar asciiUpper(QChar c) {
  // Only ASCII letters change, so results do not depend on the locale; a character such as 'é'
  // compares by its code.
  return (c >= 'a' && c <= 'z') ? QChar(c.unicode() - 32) : c;
}
QChar asciiLower(QChar c) {
  return (c >= 'A' && c <= 'Z') ? QChar(c.unicode() + 32) : c;
}
} // namespace

int CompareText(const QString& a, const QString& b) {
  const int n = std::min(a.size(), b.size());
  for (int i = 0; i < n; ++i) {
    // Compares upper-cased UTF-16 code units, so "a" sorts before "B", and '_' (0x5F) sorts after
    // every letter.
    ushort x = asciiUpper(a[i]).unicode(), y = asciiUpper(b[i]).unicode();
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(const QString& a, const QString& b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(const QString& a, const QString& b) {
  int r = QString::compare(a, b, Qt::CaseInsensitive);
  // Normalised to -1, 0 or 1 to match CompareText.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool AnsiSameText(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString UpperCase(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    c = asciiUpper(c);
  return r;
}

QString LowerCase(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    c = asciiLower(c);
  return r;
}

QString Trim(const QString& s) {
  int b = 0, e = s.size();
  // Every code unit at or below the space character, control characters included, counts as blank;
  // Unicode spaces above it stay.
  while (b < e && s[b].unicode() <= ' ')
    ++b;
  while (e > b && s[e - 1].unicode() <= ' ')
    --e;
  return s.mid(b, e - b);
}

QString StringReplaceAll(const QString& s, const QString& from, const QString& to, bool ignoreCase) {
  QString r = s;
  return r.replace(from, to, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}
