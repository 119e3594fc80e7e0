/*
 * Turns definition attributes into pixels and rectangles without touching windows. Width and
 * height texts are measured through an injected TOptionTextMeasure. OptionPlacementSpec gathers an
 * element's attributes, and PlaceOptionControl turns them plus a scene into a rectangle. A builder
 * keeps one TOptionLayoutRun per container and feeds it with Bottom and Extent after each control.
 * Digit counts and heights from the definitions are capped at 10000, so the int arithmetic stays
 * in range.
 */
#include "uikit/options/OptionLayout.h"

#include "foundation/xml/XMLModel.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {

// A count or size beyond any window: larger numbers in the definitions are clamped to it.
constexpr int kMaxSpecNumber = 10000;
// Caps the loop even when each value brings in new %name% parts that the repeat check cannot
// catch.
constexpr int kMaxPictureNameReplacements = 32;
// Longer repeated samples are measured once and multiplied, rather than built as one text.
constexpr qsizetype kMaxMeasuredText = 4096;
// Caps a multiplied width at 16777216 pixels, so count times a sample's width fits an int.
constexpr qint64 kMaxMeasuredWidth = 1 << 24;

} // namespace

bool OptionKeyword(const QString& value, const char* keyword) {
  return value.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// Worked examples: "3W" gives the width of "WWW", "-20" gives -20, and "abc" gives fallback. Only
// ASCII digits count. The count is clamped at each step, so a long digit run stays at 10000
// without overflow.
int OptionWidthFromSpec(const QString& spec, int fallback, const TOptionTextMeasure& measure) {
  const bool negative = spec.startsWith('-');
  qsizetype i = negative ? 1 : 0;
  const qsizetype digitsStart = i;
  int count = 0;
  for (; i < spec.size() && spec[i].isDigit() && spec[i].unicode() < 128; ++i)
    count = std::min(kMaxSpecNumber, count * 10 + (spec[i].unicode() - '0'));
  if (i == digitsStart) return fallback;
  const QString sample = spec.mid(i);
  int width = count;
  // A short product is measured as one repeated text. Past 4096 characters, for example 500 copies
  // of a 10-character sample, one copy is measured and multiplied instead.
  if (!sample.isEmpty())
    width = sample.size() * count <= kMaxMeasuredText
                ? measure.width(sample.repeated(count))
                : static_cast<int>(std::min<qint64>(qint64(count) * measure.width(sample), kMaxMeasuredWidth));
  return negative ? -width : width;
}

// "1.5" and, with "," as separator, "1,5" both read as 1.5, because parsing uses the C locale.
// "2x" gives twice the height of "x". A lone "-" or "1.2.3" does not parse and gives 0. Results
// are truncated toward zero.
int OptionHeightFromSpec(const QString& spec, const TOptionTextMeasure& measure, const QString& decimalSeparator) {
  const bool negative = spec.startsWith('-');
  qsizetype i = negative ? 1 : 0;
  QString number;
  for (; i < spec.size(); ++i) {
    const QChar c = spec[i];
    if (c.isDigit() && c.unicode() < 128)
      number += c;
    else if (c == '.' || (!decimalSeparator.isEmpty() && c == decimalSeparator[0]))
      number += '.';
    else
      break;
  }
  bool ok = false;
  const double value = std::min<double>(kMaxSpecNumber, QLocale::c().toDouble(number, &ok));
  if (!ok) return 0;
  const QString sample = spec.mid(i);
  const int height = sample.isEmpty() ? static_cast<int>(value) : static_cast<int>(value * measure.height(sample));
  return negative ? -height : height;
}

// Example with font -13, height 21 and bevel 1: Edit gives (13+20)/2-1 = 15, Caption gives 16, and
// Button gives (13+21)/2 = 17. Only the font height's magnitude is used.
int OptionTextLine(TOptionTextLineKind kind, int fontHeight, int height, int bevelWidth) {
  const int font = std::abs(fontHeight);
  switch (kind) {
  case TOptionTextLineKind::Edit:
    return (font + height - 1) / 2 - bevelWidth;
  case TOptionTextLineKind::Caption:
    return (font + height - 1) / 2;
  case TOptionTextLineKind::Button:
    return (font + height) / 2;
  case TOptionTextLineKind::Other:
    break;
  }
  return 0;
}

namespace {

// Gap by its exact name, on the element or up its owners. The inherited lookup's ends-with rule would
// answer an element's own VGap, which would push a "Right" or "Next" neighbour by a vertical offset.
QString inheritedGap(const TXMLElement* element) {
  for (const TXMLElement* e = element; e; e = dynamic_cast<const TXMLElement*>(e->Owner()))
    if (e->hasAttribute(QStringLiteral("Gap"))) return e->GetAttribute(QStringLiteral("Gap"));
  return QString();
}

} // namespace

// Width uses INT_MIN as its fallback, so an attribute without digits leaves spec.width empty.
// Height is taken only when the whole attribute is an integer, so "Same" or "2x" set no height.
// VGap and Indent use the inherited lookup; the position, nudge and height attributes are read
// from the element alone.
TOptionPlacementSpec OptionPlacementSpec(const TXMLElement* element, const TOptionTextMeasure& measure,
                                         const QString& decimalSeparator) {
  TOptionPlacementSpec spec;
  spec.hPosition = element->GetAttribute("HPosition");
  spec.vPosition = element->GetAttribute("VPosition");
  const int width = OptionWidthFromSpec(element->GetAttribute("Width"), std::numeric_limits<int>::min(), measure);
  if (width != std::numeric_limits<int>::min()) spec.width = width;
  const QString height = element->GetAttribute("Height");
  bool plainHeight = false;
  const int pixels = height.toInt(&plainHeight);
  if (plainHeight) spec.height = std::clamp(pixels, -kMaxSpecNumber, kMaxSpecNumber);
  spec.heightSame = OptionKeyword(height, "Same");
  spec.gap = OptionWidthFromSpec(inheritedGap(element), 0, measure);
  spec.vGap = OptionHeightFromSpec(element->GetAttributeEx("VGap"), measure, decimalSeparator);
  spec.indent = TSarnOptionsDlg::IntegerFromValue(element->GetAttributeEx("Indent"));
  spec.nudge = OptionWidthFromSpec(element->GetAttribute("Nudge"), 0, measure);
  spec.vNudge = OptionHeightFromSpec(element->GetAttribute("VNudge"), measure, decimalSeparator);
  return spec;
}

int OptionVSpace(const TXMLElement* element) {
  return TSarnOptionsDlg::IntegerFromValue(element->GetAttributeEx("VSpace"));
}

// Without an anchor, a control goes at the margin plus indent, or centred, just below the running
// bottom. With one, each keyword picks a side of the anchor, and an unknown keyword falls back to
// the margin or the running bottom. The nudges are added last in both cases.
TOptionPlacement PlaceOptionControl(const TOptionPlacementSpec& spec, const TOptionPlacementScene& scene) {
  TOptionPlacement out;
  TOptionRect& r = out.own;
  r = scene.own;
  if (spec.height) r.height = *spec.height;
  if (spec.width) r.width = *spec.width;

  if (!scene.anchor) {
    // Example: containerWidth 400 and width 100 give left 150.
    r.left =
        OptionKeyword(spec.hPosition, "Centre") ? (scene.containerWidth - r.width) / 2 : spec.indent + scene.margin;
    r.top = scene.runningBottom + spec.vGap;
  } else {
    const TOptionAnchor& a = *scene.anchor;
    const QString& h = spec.hPosition;
    const QString& v = spec.vPosition;
    if (OptionKeyword(h, "Same"))
      r.left = a.rect.left;
    else if (OptionKeyword(h, "Text"))
      r.left = a.rect.left + (a.checkOrRadio ? scene.captionOffset : 0);
    else if (OptionKeyword(h, "Next"))
      r.left = a.rect.right() + spec.gap;
    else if (OptionKeyword(h, "Previous"))
      r.left = a.rect.left - r.width - spec.gap;
    else if (OptionKeyword(h, "Centre"))
      r.left = a.rect.left + (a.rect.width - r.width) / 2;
    else if (OptionKeyword(h, "Right")) {
      // Example: an anchor at left 10 with width 200, a control width of 50 and gap 5 give left
      // 165, right edge 215. A narrowed label becomes 200-55 = 145 wide.
      r.left = a.rect.right() + spec.gap - r.width;
      out.anchorTopRight = true;
      if (a.rightAnchoredLabel && (OptionKeyword(v, "Same") || OptionKeyword(v, "Text")))
        out.anchorWidth = a.rect.width - (r.width + spec.gap);
    } else
      r.left = scene.margin;

    if (OptionKeyword(v, "Same"))
      r.top = a.rect.top;
    else if (OptionKeyword(v, "Text"))
      r.top =
          a.rect.top + a.textLine - OptionTextLine(scene.ownKind, scene.ownFontHeight, r.height, scene.ownBevelWidth);
    else if (OptionKeyword(v, "Centre"))
      r.top = a.rect.top + (a.rect.height - r.height) / 2;
    else if (OptionKeyword(v, "Bottom"))
      r.top = a.rect.bottom() - r.height;
    else if (OptionKeyword(v, "Below"))
      r.top = a.rect.bottom();
    else
      r.top = scene.runningBottom;
    // vGap applies after every vertical keyword, and "Same" height is taken from the anchor
    // afterwards.
    r.top += spec.vGap;
    if (spec.heightSame) r.height = a.rect.height;
  }
  r.top += spec.vNudge;
  r.left += spec.nudge;
  return out;
}

// The match is case-sensitive, so "tb" sets no side.
TOptionAttach OptionAttach(const QString& letters) {
  return {letters.contains('T'), letters.contains('B'), letters.contains('L'), letters.contains('R')};
}

// The bottom is set, not maxed, so a control placed higher moves the running bottom up again.
// Example: top 100, height 20 and vSpace 4 give 124. The height is counted from sectionTop.
void TOptionLayoutRun::Bottom(const TOptionRect& r, int vSpace) {
  runningBottom = vSpace + r.bottom();
  extentHeight = std::max(extentHeight, runningBottom - sectionTop);
}

void TOptionLayoutRun::Extent(const TOptionRect& r) {
  extentWidth = std::max(extentWidth, r.right());
}

// Example: "flag_%Theme%.png" with Theme set to "dark" gives "flag_dark.png". Names are compared
// in upper case, so %theme% and %THEME% count as one name.
QString ExpandOptionPictureName(QString name, const std::function<QString(const QString&)>& valueOf) {
  QSet<QString> expanded;
  for (int replacements = 0; replacements < kMaxPictureNameReplacements; ++replacements) {
    const qsizetype open = name.indexOf('%');
    if (open < 0) break;
    const qsizetype close = name.indexOf('%', open + 1);
    if (close < 0) break;
    const QString option = name.mid(open + 1, close - open - 1);
    const QString key = option.toUpper();
    if (expanded.contains(key)) break;
    expanded.insert(key);
    name.replace(open, close - open + 1, valueOf(option));
  }
  return name;
}
