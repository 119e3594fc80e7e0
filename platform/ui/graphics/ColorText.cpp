/*
 * Converts colours to text and back, preferring a name from the table and otherwise using a "$"
 * followed by eight hexadecimal digits. Parsing also accepts a decimal number.
 */
#include "platform/ui/graphics/ColorText.h"

namespace {

struct TColorName {
  TColor color;
  const char* name;
};

// Both directions search in this order, so the first entry for a value or name wins.
constexpr TColorName kColorNames[] = {{clBlack, "clBlack"},
                                      {clMaroon, "clMaroon"},
                                      {clGreen, "clGreen"},
                                      {clOlive, "clOlive"},
                                      {clNavy, "clNavy"},
                                      {clPurple, "clPurple"},
                                      {clTeal, "clTeal"},
                                      {clGray, "clGray"},
                                      {clSilver, "clSilver"},
                                      {clRed, "clRed"},
                                      {clLime, "clLime"},
                                      {clYellow, "clYellow"},
                                      {clBlue, "clBlue"},
                                      {clFuchsia, "clFuchsia"},
                                      {clAqua, "clAqua"},
                                      {clWhite, "clWhite"},
                                      {clNone, "clNone"},
                                      {clDefault, "clDefault"},
                                      {clBtnFace, "clBtnFace"},
                                      {clWindow, "clWindow"},
                                      {clWindowText, "clWindowText"},
                                      {clHighlight, "clHighlight"},
                                      {clHighlightText, "clHighlightText"},
                                      {clGrayText, "clGrayText"},
                                      {clBtnText, "clBtnText"},
                                      {clInfoBk, "clInfoBk"},
                                      {clInfoText, "clInfoText"}};

} // namespace

QString ColorToString(TColor color) {
  for (const TColorName& n : kColorNames)
    if (n.color == color) return QString::fromLatin1(n.name);
  // A colour with no name gives "$" plus eight upper-case hexadecimal digits; if 0x123456 has no
  // name, it gives "$00123456".
  return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString& text) {
  // Names are matched after trimming and regardless of case.
  const QString t = text.trimmed();
  for (const TColorName& n : kColorNames)
    if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.color;
  bool ok = false;
  // Eight hexadecimal digits at most: the colour's four bytes.
  const quint32 value = t.startsWith(u'$') && t.size() <= 9 ? t.mid(1).toUInt(&ok, 16) : t.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return TColor(value);
}
