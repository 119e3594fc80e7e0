/*
 * Rectangle arithmetic for boxes, panels and pictures, working on TOptionRect values with no state
 * kept between calls. The one loop, in FitOptionPanel, is bounded by a rebuild count.
 */
#include "uikit/options/OptionGroupLayout.h"

#include <algorithm>

namespace {

// Ends the loop even when the content keeps outgrowing the width. For example, width 200 with
// content 300 is rebuilt at 333.
constexpr int kMaxPanelRebuilds = 8;

} // namespace

TOptionRect OptionBoxFrameUnderTitle(const TOptionRect& frame, const TOptionRect& label) {
  return {label.left - 5, label.top + label.height / 2, label.width + 10, frame.height};
}

TOptionRect OptionBoxClosed(const TOptionRect& frame, const QList<TOptionRect>& controls) {
  int right = frame.right(), bottom = frame.bottom();
  int left = frame.left, top = frame.top;
  for (const TOptionRect& c : controls) {
    // Controls at or above the frame's top, such as its title label, do not widen the box.
    if (c.top <= frame.top) continue;
    left = std::min(left, c.left);
    right = std::max(right, c.right());
    bottom = std::max(bottom, c.bottom());
  }
  // Only the right and the bottom get the 5-pixel margin; left and top stay where they were found.
  return {left, top, right - left + 5, bottom - top + 5};
}

int FitOptionPanel(int width, const std::function<int(int width)>& build) {
  int content = build(width);
  for (int rebuilds = 0; width < content && rebuilds < kMaxPanelRebuilds; ++rebuilds) {
    width = content * 10 / 9;
    content = build(width);
  }
  return width;
}

TOptionRect OptionPictureWithin(const TOptionRect& old, QSize picture, const QString& hPosition,
                                const QString& vPosition) {
  // By default the picture keeps the old top-left. With "Centre", an old height of 100 and a
  // picture height of 40, top moves to old.top + 30.
  TOptionRect r{old.left, old.top, picture.width(), picture.height()};
  if (OptionKeyword(vPosition, "Centre"))
    r.top = old.top + (old.height - r.height) / 2;
  else if (OptionKeyword(vPosition, "Bottom"))
    r.top = old.bottom() - r.height;
  if (OptionKeyword(hPosition, "Centre"))
    r.left = old.left + (old.width - r.width) / 2;
  else if (OptionKeyword(hPosition, "Right"))
    r.left = old.right() - r.width;
  return r;
}
