// The options dialog's own geometry, free of windows: the page list's width and the page area beside it,
// the dialog's minimum and grown size for a page's extent, resizing by the size corner, and the extra
// shortcuts of its OK and Cancel buttons.
#pragma once

#include <QSize>
#include <QStringList>

// The page list: scroll bar, widest entry, both bevels and 10.
int OptionIndexWidth(int scrollBarWidth, int widestEntry, int bevelWidth);

// The page area beside the page list, as far from the list as the list is from the edge, and as far from
// the right edge.
struct TOptionPageArea {
  int left = 0, width = 0;
  bool operator==(const TOptionPageArea&) const = default;
};
TOptionPageArea OptionPageArea(int indexLeft, int indexWidth, int parentClientWidth);

// What a page's extent asks of the dialog.
struct TOptionDialogFit {
  int extentWidth = 0; // reduced to the work area
  QSize minimum;
  int height = 0; // grown to show the extent's height, within the work area
  bool operator==(const TOptionDialogFit&) const = default;
};
struct TOptionDialogFrame {
  int areaLeft = 0, areaTop = 0, areaHeight = 0; // the page area
  int indexLeft = 0;
  int titleHeight = 0, buttonHeight = 0;
  int height = 0; // the dialog's
};
TOptionDialogFit OptionDialogFit(const TOptionDialogFrame& frame, QSize extent, QSize workArea);

// The size corner dragged by offset from start: never below the minimum, plus a scroll bar's breadth on
// the side where the page area shows one.
QSize OptionCornerResize(QSize start, QSize offset, QSize minimum, int vScrollBarWidth, int hScrollBarHeight);

// The root's Shortcuts text: ";"-separated "OK=" or "Cancel=" (exact) followed by ","-separated shortcut
// texts. Other pairs are ignored.
struct TOptionButtonShortcuts {
  QStringList ok, cancel;
  bool operator==(const TOptionButtonShortcuts&) const = default;
};
TOptionButtonShortcuts OptionButtonShortcuts(const QString& text);
