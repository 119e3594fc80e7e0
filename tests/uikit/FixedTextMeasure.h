// A text measurer with fixed glyph sizes, for the options dialog's arithmetic without a screen.
#pragma once

#include "uikit/options/OptionLayout.h"

// "M" is 11 wide, "m" 9, any other character 6; every text is 13 high.
inline const TOptionTextMeasure kFixedTextMeasure{[](const QString& s) {
                                                    int w = 0;
                                                    for (QChar c : s)
                                                      w += c == 'M' ? 11 : c == 'm' ? 9 : 6;
                                                    return w;
                                                  },
                                                  [](const QString&) { return 13; }};
