// Unix stream sockets of this user: socket files in the user's private runtime folder
// (platform/sys/UserRuntime.h), so that no other user can reach them, and each end checks that the other is a
// process of this user.
#pragma once

#include <QString>

// Listens on the socket of that name, replacing a socket file that nobody listens on any more (left by a process
// that ended without removing it). The descriptor (non-blocking, closed on exec), or -1 with errno when the socket
// cannot be made: there is no private folder (EACCES), another process listens under the name (EADDRINUSE), or the
// name is too long.
int ListenUserSocket(const QString& Name, int Backlog);
// Removes the socket file of that name, once its listener has closed it.
void RemoveUserSocket(const QString& Name);
// Connects to the socket of that name. The descriptor (blocking, closed on exec), or -1 when nobody takes the
// connection at once, or the listener is no process of this user (or not process Pid, when Pid is not 0). The
// listener's process number goes to PeerPid.
int ConnectUserSocket(const QString& Name, qint64 Pid = 0, qint64* PeerPid = nullptr);
// A process listens under that name: it took the connection, or its queue of connections is full. The connection
// is closed again at once; nothing is sent.
bool UserSocketListening(const QString& Name);
// The user and process at the other end of a connected socket; false when they cannot be told.
bool SocketPeer(int Fd, uint& Uid, qint64& Pid);
