/*
 * Reads and writes the text form of a hive: a header line, then bracketed sections naming the root
 * and a key, then name=value lines. ParseRegistryFile decodes the bytes, joins continued lines,
 * checks the header and hands each value line to parseValue, which chooses the kind from the
 * prefix of the data. Any departure from the format goes through damaged, which raises
 * ERegistryException with the line number. FormatRegistryFile writes a hive in the same layout,
 * with CRLF line ends.
 */
#include "platform/sys/RegistryFile.h"

#include "platform/rtl/TextFiles.h"

namespace {

// Compared exactly against the first line that is neither blank nor a comment, after trimming.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// The line number counts from 1 and, for a continued line, is the number of its first line.
[[noreturn]] void damaged(int line, const QString& why) {
  throw ERegistryException(QStringLiteral("Registry file is damaged (line %1: %2)").arg(line).arg(why));
}

// A quoted text from pos (at the opening quote) with the escapes \\ and \"; pos ends behind the closing quote.
bool readQuoted(const QString& s, int& pos, QString& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    QChar c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < s.size()) c = s[++pos];
    out += c;
  }
  return false;
}

QString quoted(const QString& s) {
  QString r = s;
  // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
  r.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\""));
  return '"' + r + '"';
}

// Each comma-separated part is one or two hex digits: " 0a, ff" gives two bytes. An empty part,
// such as one after a trailing comma, fails. A blank text gives no bytes.
bool readHexBytes(const QString& s, QByteArray& out) {
  out.clear();
  const QString t = s.trimmed();
  if (t.isEmpty()) return true;
  for (const QString& part : t.split(',')) {
    bool ok = false;
    const QString b = part.trimmed();
    const uint v = b.toUInt(&ok, 16);
    if (!ok || b.size() > 2 || v > 0xFF) return false;
    out += char(v);
  }
  return true;
}

// Lower-case pairs joined by commas: bytes 0x0A and 0xFF give "0a,ff".
QByteArray hexBytes(const QByteArray& b) {
  QByteArray r;
  r.reserve(b.size() * 3);
  for (int i = 0; i < b.size(); ++i) {
    if (i) r += ',';
    r += QByteArray::number(uchar(b[i]), 16).rightJustified(2, '0');
  }
  return r;
}

// Little-endian pairs; an odd last byte is dropped. For example 41 00 00 00 gives 'A' and NUL, and
// the chop leaves "A".
QString fromUtf16Bytes(const QByteArray& b) {
  QString s(b.size() / 2, Qt::Uninitialized);
  for (int i = 0; i + 1 < b.size(); i += 2)
    s[i / 2] = QChar(ushort(uchar(b[i]) | (uchar(b[i + 1]) << 8)));
  if (s.endsWith(QChar(0))) s.chop(1); // the terminator; NULs before it belong to the value
  return s;
}

// The terminator is always added, so fromUtf16Bytes strips exactly that one.
QByteArray toUtf16Bytes(const QString& s) {
  QByteArray b;
  b.reserve((s.size() + 1) * 2);
  for (QChar c : s)
    b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
  b += '\0', b += '\0';
  return b;
}

// "@" stands for the key's default value, which has an empty name. The data after '=' is not
// trimmed.
void parseValue(const QString& line, int lineNo, TRegValue& v) {
  int pos = 0;
  if (line.startsWith('@')) {
    v.name.clear();
    pos = 1;
  } else if (!readQuoted(line, pos, v.name))
    damaged(lineNo, QStringLiteral("value name"));
  if (pos >= line.size() || line[pos] != '=') damaged(lineNo, QStringLiteral("missing ="));
  const QString data = line.mid(pos + 1);
  if (data.startsWith('"')) {
    int p = 0;
    // Nothing may follow the closing quote.
    if (!readQuoted(data, p, v.text) || p != data.size()) damaged(lineNo, QStringLiteral("string value"));
    v.kind = REG_SZ;
  } else if (data.startsWith(QLatin1String("dword:"))) {
    bool ok = false;
    const QString digits = data.mid(6);
    // At most eight hex digits: "dword:ff" gives 255, and an empty digit string fails.
    v.number = digits.toUInt(&ok, 16);
    if (!ok || digits.size() > 8) damaged(lineNo, QStringLiteral("dword value"));
    v.kind = REG_DWORD;
  } else if (data.startsWith(QLatin1String("hex:"))) {
    if (!readHexBytes(data.mid(4), v.bytes)) damaged(lineNo, QStringLiteral("binary value"));
    v.kind = REG_BINARY;
  } else if (data.startsWith(QLatin1String("hex("))) {
    // The kind is hex between "hex(" and "):". If "):" is missing, or the parentheses are empty,
    // ok stays false and the line is damaged. Only kinds 1 and 2 become text; the bytes of every
    // other kind are kept as stored.
    const int close = data.indexOf(QLatin1String("):"));
    bool ok = false;
    v.kind = close > 4 ? data.mid(4, close - 4).toInt(&ok, 16) : 0;
    if (!ok || v.kind < 0 || !readHexBytes(data.mid(close + 2), v.bytes)) damaged(lineNo, QStringLiteral("hex value"));
    if (v.kind == REG_SZ || v.kind == REG_EXPAND_SZ) {
      v.text = fromUtf16Bytes(v.bytes);
      v.bytes.clear();
    }
  } else
    damaged(lineNo, QStringLiteral("value kind"));
}

} // namespace

// A linear search; the first name that matches regardless of case wins.
int TRegKey::IndexOfValue(const QString& name) const {
  for (int i = 0; i < values.size(); ++i)
    if (values[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A replacement keeps its position and takes the new spelling of the name.
void TRegKey::PutValue(const TRegValue& value) {
  const int i = IndexOfValue(value.name);
  if (i >= 0)
    values[i] = value;
  else
    values << value;
}

// A repeated section reaches the same key through its upper-case path. Its values are merged in,
// and the path takes the later spelling.
TRegHive ParseRegistryFile(const QByteArray& bytes, const QString& rootName) {
  TRegHive hive;
  const QStringList lines = SplitLines(DecodeText(bytes));
  bool headerSeen = false;
  TRegKey* key = nullptr;
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNo = i + 1;
    QString line = lines[i].trimmed();
    // Continuation lines are trimmed before joining, so their leading spaces are lost.
    while (line.endsWith('\\') && i + 1 < lines.size()) { // appended in place: a long value stays linear
      line.chop(1);
      line += lines[++i].trimmed();
    }
    // Blank and comment lines are skipped even before the header.
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (!headerSeen) {
      if (line != kHeader) damaged(lineNo, QStringLiteral("not a registry file"));
      headerSeen = true;
    } else if (line.startsWith('[')) {
      if (!line.endsWith(']')) damaged(lineNo, QStringLiteral("key line"));
      const QString full = line.mid(1, line.size() - 2);
      QString path;
      if (full.compare(rootName, Qt::CaseInsensitive) == 0)
        path.clear();
      else if (full.startsWith(rootName + '\\', Qt::CaseInsensitive))
        path = full.mid(rootName.size() + 1);
      else
        damaged(lineNo, QStringLiteral("key outside ") + rootName);
      // Only the root itself may have an empty path. Any other path must not start or end with a
      // backslash, and must not contain two in a row.
      if (path.isEmpty() ? false
                         : (path.startsWith('\\') || path.endsWith('\\') || path.contains(QLatin1String("\\\\"))))
        damaged(lineNo, QStringLiteral("key name"));
      key = &hive[path.toUpper()];
      key->path = path;
    } else {
      if (!key) damaged(lineNo, QStringLiteral("value outside a key"));
      TRegValue v;
      parseValue(line, lineNo, v);
      key->PutValue(v);
    }
  }
  // No header was seen, so every line was blank or a comment. A file of comments alone is refused,
  // while an empty or blank file gives an empty hive.
  if (!headerSeen && !lines.join(QString()).trimmed().isEmpty()) damaged(1, QStringLiteral("not a registry file"));
  return hive;
}

// Keys come in map order, which is by upper-case path, so the root's section, with its empty path,
// comes first.
QByteArray FormatRegistryFile(const TRegHive& hive, const QString& rootName) {
  QByteArray out = kHeader.toUtf8() + "\r\n";
  for (const TRegKey& key : hive) {
    out += "\r\n[" + (key.path.isEmpty() ? rootName : rootName + '\\' + key.path).toUtf8() + "]\r\n";
    for (const TRegValue& v : key.values) {
      QByteArray line = v.name.isEmpty() ? QByteArray("@") : quoted(v.name).toUtf8();
      line += '=';
      switch (v.kind) {
      case REG_SZ:
        // Line breaks and NULs cannot stand in a quoted text: such a value is written as hex(1).
        if (v.text.contains('\r') || v.text.contains('\n') || v.text.contains(QChar(0)))
          line += "hex(1):" + hexBytes(toUtf16Bytes(v.text));
        else
          line += quoted(v.text).toUtf8();
        break;
      case REG_EXPAND_SZ:
        line += "hex(2):" + hexBytes(toUtf16Bytes(v.text));
        break;
      case REG_DWORD:
        // Always eight zero-padded hex digits, so 255 is written as dword:000000ff.
        line += "dword:" + QByteArray::number(v.number, 16).rightJustified(8, '0');
        break;
      case REG_BINARY:
        line += "hex:" + hexBytes(v.bytes);
        break;
      default:
        // Any other kind is written as hex(kind) with its stored bytes.
        line += "hex(" + QByteArray::number(v.kind, 16) + "):" + hexBytes(v.bytes);
      }
      out += line + "\r\n";
    }
  }
  return out;
}
