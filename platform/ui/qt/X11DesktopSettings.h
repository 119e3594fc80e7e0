// The desktop's own settings that the toolkit does not follow by itself on an X server: the double-click time its
// settings manager publishes (XSETTINGS "Net/DoubleClickTime"), so that a double click at the user's pace is one.
#pragma once

#include <optional>

struct xcb_connection_t;

// The double-click time (ms) the settings manager of the X server's first screen publishes; nothing without a
// manager, without the setting, or with a value no person could use (below 50 ms or above 5 s).
std::optional<int> DesktopDoubleClickTime(xcb_connection_t* connection);

// The toolkit takes the desktop's double-click time, where the program runs on an X server that has one.
void FollowDesktopDoubleClickTime();
