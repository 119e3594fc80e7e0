/*
 * Pure arithmetic for the options dialog's layout: the page list's width and the page area beside
 * it, the minimum and grown dialog size for a page's extent, and the clamped size-corner drag. It
 * also parses the extra shortcut text of the OK and Cancel buttons.
 */
#include "uikit/options/OptionDialogGeometry.h"

#include <algorithm>

int OptionIndexWidth(int scrollBarWidth, int widestEntry, int bevelWidth) {
  return scrollBarWidth + widestEntry + 2 * bevelWidth + 10;
}

TOptionPageArea OptionPageArea(int indexLeft, int indexWidth, int parentClientWidth) {
  // For example, a list at 12 that is 120 wide puts the area at 144; in a 500-wide parent the area
  // is 344 wide.
  const int left = indexWidth + 2 * indexLeft;
  return {left, parentClientWidth - left - indexLeft};
}

TOptionDialogFit OptionDialogFit(const TOptionDialogFrame& frame, QSize extent, QSize workArea) {
  TOptionDialogFit fit;
  // The horizontal room around the extent: the page area's left offset plus three list margins.
  const int around = frame.areaLeft + 3 * frame.indexLeft;
  // Clamped to 0 when the work area is narrower than the frame itself.
  fit.extentWidth = std::max(0, std::min(extent.width(), workArea.width() - around));
  fit.minimum = QSize(around + fit.extentWidth, frame.areaTop + 8 * frame.titleHeight + 2 * frame.buttonHeight);
  fit.height = frame.height;
  // Grows only when the extent is taller than the area; the work area's height caps the growth,
  // but the result never drops below the current height.
  if (frame.areaHeight < extent.height())
    fit.height = std::max(frame.height, std::min(frame.height + extent.height() - frame.areaHeight, workArea.height()));
  return fit;
}

QSize OptionCornerResize(QSize start, QSize offset, QSize minimum, int vScrollBarWidth, int hScrollBarHeight) {
  return QSize(std::max(start.width() + offset.width(), minimum.width() + vScrollBarWidth),
               std::max(start.height() + offset.height(), minimum.height() + hScrollBarHeight));
}

TOptionButtonShortcuts OptionButtonShortcuts(const QString& text) {
  TOptionButtonShortcuts out;
  for (const QString& pair : text.split(';', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf('=');
    // Pairs without "=" are skipped; button names are compared case-sensitively.
    if (equals < 0) continue;
    const QString button = pair.left(equals);
    QStringList* list = button == QLatin1String("OK")       ? &out.ok
                        : button == QLatin1String("Cancel") ? &out.cancel
                                                            : nullptr;
    if (!list) continue;
    for (const QString& shortcut : pair.mid(equals + 1).split(',', Qt::SkipEmptyParts))
      *list << shortcut;
  }
  return out;
}
