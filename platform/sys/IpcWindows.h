// Windows of other processes: a window registers its class name on a per-user Unix socket under
// $XDG_RUNTIME_DIR; another process of the same user finds a window of that class and sends it
// messages through the socket. The handle FindWindow returns works with SendMessage and
// PostMessage like a local one (a post is delivered when the main thread next runs the queue).
#pragma once

#include "platform/ui/Messages.h"

#include <QString>

// Makes Window reachable under ClassName until it is unregistered or the process ends.
// False when the socket cannot be made.
bool RegisterWindowClass(const QString& ClassName, HWND Window);
void UnregisterWindowClass(const QString& ClassName);
// A window of that class: a local one first, else one of another process of this user that
// answers; 0 when there is none.
HWND FindWindow(const QString& ClassName);
// The folder the sockets live in (made on demand, mode 0700).
QString WindowSocketFolder();
