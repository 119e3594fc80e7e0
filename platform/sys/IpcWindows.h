// Windows of other processes. A window registered under its class name listens on a socket of this
// user (platform/sys/UserSockets.h), whatever the runtime folder of the login; another process of the
// same user finds a window of that class and sends it messages through the socket. The handle
// FindWindow returns works with SendMessage and PostMessage like a local one (a post is delivered
// when the main thread next runs the queue).
//
// Only the messages a registration accepts, with their parameters in range, reach the window: a
// handle or pointer of one process means nothing in another. The socket is served on a thread of its
// own, so a slow or stalled peer never holds up the window.
#pragma once

#include "platform/ui/Messages.h"

#include <QList>
#include <QString>
#include <functional>

// A message other processes may send a registered window, and the range of its parameters.
struct TAcceptedMessage {
  unsigned Msg = 0;
  WPARAM MaxWParam = 0; // wParam lies in 0..MaxWParam
  LPARAM MaxLParam = 0; // lParam lies in 0..MaxLParam
};

struct TWindowEndpoint {
  QList<TAcceptedMessage> Accepted;
  // Told of every request dropped and every peer cut off; called on the socket's thread.
  std::function<void(const QString& Text)> Log;
};

// Makes Window reachable under ClassName until it is unregistered. False when the socket cannot be
// made (or there is no application object to run the handlers).
bool RegisterWindowClass(const QString& ClassName, HWND Window, TWindowEndpoint Endpoint);
void UnregisterWindowClass(const QString& ClassName);
// A window of that class: a local one first, else one of another process of this user that answers
// and was registered under the same scope (the environment variable VELMORA_WINDOW_SCOPE, empty for
// the program; test runs side by side under one user each set their own); 0 when there is none.
HWND FindWindow(const QString& ClassName);
// Process Pid has a window of that class registered (in any scope): its socket takes connections,
// however slowly the process answers on it.
bool HasWindowEndpoint(const QString& ClassName, qint64 Pid);
