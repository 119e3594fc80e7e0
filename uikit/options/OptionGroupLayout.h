// The options dialog's arithmetic for controls that hold or frame others, free of windows: a box's frame
// under its title and its closing around what was built in it, a panel grown until its content fits, and a
// picture re-placed within the rectangle of the one it replaces.
#pragma once

#include "uikit/options/OptionLayout.h"

#include <QList>
#include <QSize>

// A box frame opened under a title label: from 5 left of the label, its top at the label's middle, 10 wider.
TOptionRect OptionBoxFrameUnderTitle(const TOptionRect& frame, const TOptionRect& label);
// A box closed: its frame grown to hold every control whose top is below the frame's top, plus 5 each way.
TOptionRect OptionBoxClosed(const TOptionRect& frame, const QList<TOptionRect>& controls);

// Builds a panel at width (build answers its content's width) and, while the content is wider, rebuilds it
// at 10/9 of the content's width, at most 8 times. Answers the last width built at.
int FitOptionPanel(int width, const std::function<int(int width)>& build);

// A new picture within the old one's rectangle: "Centre" or "Bottom" vertically and "Centre" or "Right"
// horizontally align it there; otherwise it keeps the rectangle's top or left.
TOptionRect OptionPictureWithin(const TOptionRect& old, QSize picture, const QString& hPosition,
                                const QString& vPosition);
