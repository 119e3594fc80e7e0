/*
 * Reads a definition element's style attributes through the chosen lookup and applies each
 * readable one to the font, and Background to the control.
 */
#include "uikit/options/OptionStyle.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"

std::optional<int> OptionNumber(const QString& text) {
  int value = 0;
  // An empty text gives nothing without being parsed.
  if (text.isEmpty() || !TryStrToInt(text, value)) return std::nullopt;
  return value;
}

void ApplyOptionStyle(const TXMLElement* element, TOptionLookup lookup, TFont* font, TControl* control,
                      const QString& prefix) {
  if (!element) return;
  auto read = [&](const char* name) {
    // With prefix "Heading-", Font-Size is read as "Heading-Font-Size".
    const QString key = prefix + QLatin1String(name);
    return lookup == TOptionLookup::Inherited ? element->GetAttributeEx(key) : element->GetAttribute(key);
  };
  // Sizes beyond any screen are unreadable too.
  if (const auto size = OptionNumber(read("Font-Size")); size && *size > 0 && *size <= 500) font->SetSize(*size);
  if (const QString name = read("Font-Name"); !name.isEmpty()) font->SetName(name);
  const QString style = read("Font-Style");
  // Any other Font-Style text, empty included, keeps the font's style.
  if (style.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0)
    font->SetStyle(fsBold);
  else if (style.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0)
    font->SetStyle(fsItalic);
  else if (style.compare(QLatin1String("BoldItalic"), Qt::CaseInsensitive) == 0)
    font->SetStyle(fsBold | fsItalic);
  if (const auto colour = OptionNumber(read("Colour"))) font->SetColor(*colour);
  // Without a control, Background is not even read.
  if (control)
    if (const auto background = OptionNumber(read("Background"))) control->SetColor(*background);
}
