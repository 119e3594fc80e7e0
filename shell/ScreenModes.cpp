/*
 * Computes the screen modes without touching a window: the caller passes in the monitor rectangles
 * and the mode state, then applies the returned placement.
 */
#include "shell/ScreenModes.h"

TScreenModePlacement ScreenModePlacement(TScreenMode Mode, const QRect& WorkArea, const QRect& MonitorAtCorner,
                                         const QRect& Normal) {
  TScreenModePlacement p;
  switch (Mode) {
  case smNormal:
    // Normal bounds not yet known: HasRect stays false and the window keeps the bounds it has.
    p.HasRect = !Normal.isEmpty();
    p.Rect = Normal;
    break;
  case smMaximized:
    p.Maximized = p.MaximizeChecked = p.HasRect = true;
    p.Rect = WorkArea;
    break;
  case smFullscreen:
    p.Maximized = p.MaximizeChecked = p.FullScreenChecked = p.StayOnTop = p.HasRect = true;
    p.Rect = MonitorAtCorner;
    break;
  // Minimised and smInFlux leave every flag false and give no Rect.
  default:
    break;
  }
  return p;
}

QString ScreenModeLogText(bool Minimized, bool Maximized, TScreenMode Mode, const QSize& Size) {
  static const char* const kModes[] = {":Normal", ":Minimized", ":Maximized", ":FullScreen"};
  const QString state = Minimized   ? QStringLiteral("Minimized")
                        : Maximized ? QStringLiteral("Maximized")
                                    : QStringLiteral("Normal");
  // kModes is indexed by the enum value, so smInFlux and anything past it give ":unknown".
  // Example: Maximized, smFullscreen and 800 x 600 give "WindowState:ScreenMode
  // Maximized:FullScreen - 800 x 600".
  const QString mode = Mode < smInFlux ? QString::fromLatin1(kModes[Mode]) : QStringLiteral(":unknown");
  return QStringLiteral("WindowState:ScreenMode %1%2 - %3 x %4").arg(state, mode).arg(Size.width()).arg(Size.height());
}

TScreenMode StoredReturnMode(int Stored) {
  return Stored == smMaximized ? smMaximized : smNormal;
}

bool SwitchScreenMode(TScreenMode& Current, TScreenMode& Previous, TScreenMode Mode,
                      const std::function<void(TScreenMode Old)>& Apply) {
  if (Current == smInFlux) return false;
  const TScreenMode old = Current;
  // Set before Apply runs, so a switch asked for from inside Apply returns false instead of
  // nesting.
  Current = smInFlux;
  try {
    Apply(old);
  } catch (...) {
    Current = old;
    throw;
  }
  // Going from full screen to full screen again leaves Previous at the mode before the first one.
  if (Mode == smFullscreen && old != smFullscreen) Previous = old; // full screen again keeps the way back
  Current = Mode;
  return true;
}
