// The font and colours the options definitions give a control: Font-Size (points), Font-Name,
// Font-Style ("Bold", "Italic", "BoldItalic"), Colour (the text's) and Background (the control's), each
// as a whole number in decimal or "$" and hexadecimal. An absent or unreadable value keeps what is there.
#pragma once

#include "platform/ui/Controls.h"

#include <optional>

class TXMLElement;

// How the attributes are read: the element's own, or through the inherited lookup.
enum class TOptionLookup { Own, Inherited };

// A whole number of the definitions, or nothing when the text is not one.
std::optional<int> OptionNumber(const QString& text);

// The style attributes, each name after prefix ("Heading-" for a heading's), applied to font and, for
// Background, to control's colour (nil: no background is taken).
void ApplyOptionStyle(const TXMLElement* element, TOptionLookup lookup, TFont* font, TControl* control,
                      const QString& prefix = QString());
