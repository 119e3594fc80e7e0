// Colours as text, as settings store them: "$" and eight hexadecimal digits ($00BBGGRR) or a colour's name.
#pragma once

#include "platform/ui/graphics/Colors.h"

#include <QString>
#include <optional>

// The colour's name ("clBlack") when it has one, else "$" and eight hexadecimal digits.
QString ColorToString(TColor color);
// Reads a colour name (without regard to case), "$" with hexadecimal digits, or a decimal number; nothing for
// any other text.
std::optional<TColor> StringToColor(const QString& text);
