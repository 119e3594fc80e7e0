/*
 * Turns colours into paint. A system colour (top byte $FF) is looked up by its low-byte index in
 * the application's palette, and any other value is already $00BBGGRR and passes through. ToQColor
 * builds on ColorToRGB, and FromQColor packs a QColor's channels back into the integer.
 */
#include "platform/ui/graphics/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct TSystemColorRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Maps a system colour's index to a palette group and role. Several indexes share one role, and
// any index not listed here (0, 4, 10, 11, 15, 25, 30 or higher) falls to the button colour.
// Example: clGrayText is index 17, which gives the disabled group's Text.
TSystemColorRole RoleOf(int index) {
  using P = QPalette;
  switch (index) {
  case 1: // clBackground
  case 12: return {P::Active, P::Mid};           // clAppWorkSpace
  case 2:                                        // clActiveCaption
  case 13:                                       // clHighlight
  case 27:                                       // clGradientActiveCaption
  case 29: return {P::Active, P::Highlight};     // clMenuHighlight
  case 3:                                        // clInactiveCaption
  case 28: return {P::Inactive, P::Highlight};   // clGradientInactiveCaption
  case 5: return {P::Active, P::Base};           // clWindow
  case 6: return {P::Active, P::Shadow};         // clWindowFrame
  case 7:                                        // clMenuText
  case 8: return {P::Active, P::WindowText};     // clWindowText
  case 9:                                        // clCaptionText
  case 14: return {P::Active, P::HighlightedText}; // clHighlightText
  case 16: return {P::Active, P::Dark};          // clBtnShadow
  case 17: return {P::Disabled, P::Text};        // clGrayText
  case 18: return {P::Active, P::ButtonText};    // clBtnText
  case 19: return {P::Inactive, P::HighlightedText}; // clInactiveCaptionText
  case 20: return {P::Active, P::Light};         // clBtnHighlight
  case 21: return {P::Active, P::Shadow};        // cl3DDkShadow
  case 22: return {P::Active, P::Midlight};      // cl3DLight
  case 23: return {P::Active, P::ToolTipText};   // clInfoText
  case 24: return {P::Active, P::ToolTipBase};   // clInfoBk
  case 26: return {P::Active, P::Link};          // clHotLight
  default: return {P::Active, P::Button};        // clBtnFace, clMenu, clMenuBar, clScrollBar, borders
  }
}

} // namespace

TColor ColorToRGB(TColor color) {
  // Only a value whose whole top byte is $FF counts as a system colour, so clNone ($1FFFFFFF) and
  // clDefault ($20000000) are returned unchanged here.
  if ((color & clSystemColor) != clSystemColor) return color;
  // Without an application object a default-constructed palette is used, so the call still gives a
  // colour before the GUI exists.
  const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
  // Only the low byte selects the role: clBtnText ($FF000012) gives index 18.
  const TSystemColorRole r = RoleOf(color & 0xFF);
  return FromQColor(palette.color(r.group, r.role));
}

QColor ToQColor(TColor color) {
  // Checked before ColorToRGB because these two are not real colours; read as RGB bytes, clNone
  // would come out white.
  if (color == clNone || color == clDefault) return QColor(0, 0, 0);
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Alpha is dropped and the top byte stays zero, so the result is never taken for a system colour.
TColor FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }
