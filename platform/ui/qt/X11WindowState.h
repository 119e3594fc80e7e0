// The window manager's state of a top-level window, set through the X server itself. The toolkit re-makes a
// window's native window on its next showing when its stay-on-top flag changed, and with it lose the native
// windows inside it (the movie player draws into one): the state goes to the X server instead.
#pragma once

#include <cstdint>

class QWindow;

// Keeps the window above the others (_NET_WM_STATE_ABOVE) or no longer: asked of the window manager while the
// window is on the screen, written into the window's state before it shows. False where the toolkit does not
// run on an X server (nothing was done then).
bool SetX11StayOnTop(QWindow* Window, bool On);

// Without a window manager nobody takes a minimised window off the screen: it goes off as it would under one
// (the toolkit puts it back when it is restored). Nothing where a window manager runs or on another platform.
void UnmapWithoutWindowManager(QWindow* Window);

// The X server fills the window's uncovered parts with black, until and wherever its owner draws: a window another
// library draws into shows none of what the screen showed there before (the toolkit's native windows have no
// background of their own). Nothing where the toolkit does not run on an X server.
void SetX11BlackBackground(uintptr_t Window);
