// Unix stream sockets of this user in the abstract name space, one name per process and purpose
// ("velmora/<uid>/<pid>/<name>"). They need no folder, so every login of the user sees the same
// names whatever its runtime folder, and a name goes with the process that holds it.
#pragma once

#include <QString>

// Listens on this process's socket of that name. The descriptor (non-blocking, closed on exec), or -1
// when the socket cannot be made (the name is taken or too long; the reason in errno).
int ListenUserSocket(const QString& Name, int Backlog);
// Connects to the socket of that name of process Pid. The descriptor (blocking, closed on exec), or -1
// when nobody takes the connection at once or the listener is not process Pid of this user.
int ConnectUserSocket(qint64 Pid, const QString& Name);
// Process Pid listens under that name: it took the connection, or its queue of connections is full.
// The connection is closed again at once; nothing is sent.
bool UserSocketListening(qint64 Pid, const QString& Name);
// The user and process at the other end of a connected socket; false when they cannot be told.
bool SocketPeer(int Fd, uint& Uid, qint64& Pid);
