/*
 * Computes pixel sizes for the options dialog's controls from their captions, items and width or
 * height specifications, measuring text through the supplied measurer. Optional results are empty
 * when a size works out to zero or less, which leaves the control's own size in place.
 */
#include "uikit/options/OptionControlSizes.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Zero for an empty list.
int widest(const QStringList& items, const TOptionTextMeasure& measure) {
  int w = 0;
  for (const QString& item : items)
    w = std::max(w, measure.width(item));
  return w;
}

// Turns a size of zero or less into no size.
std::optional<int> positive(int value) {
  return value > 0 ? std::optional<int>(value) : std::nullopt;
}

// Widened to long long before abs, so INT_MIN does not overflow; for example, -250 gives 3 digits.
int digitCount(int value) {
  return static_cast<int>(QString::number(std::abs(static_cast<long long>(value))).size());
}

} // namespace

int OptionEditWidth(int length, int containerWidth, int margin, const TOptionTextMeasure& measure) {
  if (length < 1) return containerWidth - 2 * margin;
  // Length is capped at 1000 "m" characters; for example, length 8 measures "mmmmmmmm".
  return measure.width(QString(std::min(length, 1000), 'm'));
}

int OptionUpDownEditWidth(int min, int max, const TOptionTextMeasure& measure) {
  // For example, min -5 and max 120 have 1 and 3 digits, so "-000" is measured and 10 is added.
  return measure.width('-' + QString(std::max(digitCount(min), digitCount(max)), '0')) + 10;
}

QSize OptionCheckSize(const QString& caption, int fontHeight, const TOptionTextMeasure& measure) {
  // abs because the font height may be negative; a height of -12 adds 24 for the mark.
  return QSize(measure.width(caption) + 2 * std::abs(fontHeight), measure.height(caption));
}

QSize OptionButtonSize(const QString& caption, int currentWidth, bool minWidth, const TOptionTextMeasure& measure) {
  const int width = measure.width(caption) + 6;
  // For example, a caption 40 wide with a current width of 75 gives 75 normally and 46 for a "Min"
  // width.
  return QSize(minWidth ? width : std::max(currentWidth, width), measure.height(caption) + 6);
}

std::optional<int> OptionComboWidth(const QString& widthSpec, const QStringList& items,
                                    const TOptionTextMeasure& measure) {
  const int width =
      OptionKeyword(widthSpec, "Fit") ? widest(items, measure) : OptionWidthFromSpec(widthSpec, 0, measure);
  // For example, "Fit" with a widest item of 80 gives 105; "Fit" with an empty list gives 0 and so
  // nothing.
  return width > 0 ? std::optional<int>(width + 25) : std::nullopt;
}

std::optional<int> OptionRadioGroupWidth(const QString& widthSpec, const QString& caption, const QStringList& items,
                                         int columns, const TOptionTextMeasure& measure) {
  // A column count below 1 is treated as one.
  columns = std::max(1, columns);
  if (OptionKeyword(widthSpec, "Fit"))
    return positive(std::max(columns * (widest(items, measure) + 20), measure.width(caption)));
  const int width = OptionWidthFromSpec(widthSpec, 0, measure);
  return width > 0 ? std::optional<int>(width + 30 * columns) : std::nullopt;
}

std::optional<int> OptionRadioGroupHeight(const QString& heightSpec, const QStringList& items, int columns,
                                          const TOptionTextMeasure& measure) {
  // A height other than "Fit" is parsed as a plain integer; text that is not a number gives 0 and
  // so nothing.
  if (!OptionKeyword(heightSpec, "Fit")) return positive(heightSpec.toInt());
  columns = std::max(1, columns);
  int h = 0;
  for (const QString& item : items)
    h = std::max(h, measure.height(item));
  // Ceiling division: 5 items in 2 columns make 3 rows, and with rows 16 high the height is 16×4 +
  // 8 = 72.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  return positive(h * (rows + 1) + h / 2);
}
