// Windows of other processes. A window registered under its class name and a scope (the main window's scope is
// the user file it works on) listens on a socket of this user (platform/sys/UserSockets.h) named after both;
// another process of the same user finds the window of that class and scope and sends it messages through the
// socket. The handle FindWindow returns works with SendMessage and PostMessage like a local one (a post is
// delivered when the main thread next runs the queue).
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
  // Told of requests dropped and peers cut off, at most once a second for each peer, on the socket's thread; and,
  // on the registering thread, why the window could not be registered (another process holds its name).
  std::function<void(const QString& Text)> Log;
};

// Makes Window reachable under ClassName and Scope until it is unregistered. False when the socket cannot be
// made (another process has a window of that class and scope, there is no private folder for it) or there is no
// application object to run the handlers.
bool RegisterWindowClass(const QString& ClassName, const QString& Scope, HWND Window, TWindowEndpoint Endpoint);
void UnregisterWindowClass(const QString& ClassName, const QString& Scope);
// The window of that class and scope: a local one first, else one of another process of this user that answers;
// 0 when there is none.
HWND FindWindow(const QString& ClassName, const QString& Scope);
// A window of that class and scope is registered: its socket takes connections, however slowly the process
// answers on it.
bool HasWindowEndpoint(const QString& ClassName, const QString& Scope);
// Sixteen hexadecimal digits that stand for the scope in the names of files and sockets.
QString WindowScopeKey(const QString& Scope);
