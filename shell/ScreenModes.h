// The main window's four screen modes, without the window: where the window goes in each, what the log says
// of a change, and the switch that lets one change run at a time.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

enum TScreenMode : uint8_t { smNormal, smMinimized, smMaximized, smFullscreen, smInFlux };

// The window's placement in a mode. Normal goes back to the bounds it last had in the normal mode, when known;
// minimised keeps the window's bounds (no Rect).
struct TScreenModePlacement {
  bool Maximized = false;       // the window state
  bool MaximizeChecked = false; // the maximise action
  bool FullScreenChecked = false;
  bool StayOnTop = false;
  bool HasRect = false;
  QRect Rect;
};

// Where the window stands among the modes: the mode now, the one full screen returns to, the bounds the normal
// mode goes back to (empty before the window was first normal), and whether the window's staying on top while
// active is held off until the next change.
struct TScreenModeState {
  TScreenMode current = smNormal, previous = smNormal;
  QRect normalBounds;
  bool suppressTOPMOST = false;
};

// WorkArea: of the monitor that holds most of the window; MonitorAtCorner: the bounds of the monitor under
// the window's top-left corner; Normal: the last normal bounds (empty: not known).
TScreenModePlacement ScreenModePlacement(TScreenMode Mode, const QRect& WorkArea, const QRect& MonitorAtCorner,
                                         const QRect& Normal);

// The log line of a change: the window state after it joined with the mode asked for, and the window's size.
QString ScreenModeLogText(bool Minimized, bool Maximized, TScreenMode Mode, const QSize& Size);

// The mode to return to from full screen as the settings stored it: the normal or the maximised window; any
// other value (a mode no window returns to, or none of the modes) gives the normal one.
TScreenMode StoredReturnMode(int Stored);

// Runs Apply for a change from Current to Mode, with Current at smInFlux meanwhile; nothing (false) while a
// change is already under way. Afterwards Current is Mode, or the old mode again when Apply raised (the
// exception goes on). Going full screen keeps the old mode in Previous, for the way back.
bool SwitchScreenMode(TScreenMode& Current, TScreenMode& Previous, TScreenMode Mode,
                      const std::function<void(TScreenMode Old)>& Apply);
