// A window on a monitor's work area: the part of the screen that panels leave to windows.
#pragma once

#include <QRect>

// The window's rectangle cut to the work area's size (unless KeepSize) and moved onto it, so that no part of it (its
// title, its buttons) is out of reach; a window kept larger than the area starts at its top-left corner. An empty
// area (no monitor) leaves the rectangle as it is.
QRect FitToWorkArea(const QRect& Window, const QRect& Work, bool KeepSize = false);
