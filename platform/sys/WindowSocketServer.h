// Serves one window socket on a thread of its own. It takes every connection of this user at once,
// reads one request from each within a short time, answers pings itself and hands each accepted
// message to the main thread, which runs the window's handler and sends the result back. A peer that
// is slow, sends half a request or nothing at all only holds one of a few places, the oldest of which
// gives way to a new connection; so neither the window nor the socket's queue waits for it.
#pragma once

#include "platform/sys/IpcWindows.h"
#include "platform/sys/PeerLogRate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class TWindowSocketServer {
public:
  // Takes over ListenFd, a listening non-blocking socket. A ping is answered with ScopeTag.
  TWindowSocketServer(int ListenFd, const QString& ClassName, HWND Window, TWindowEndpoint Endpoint, int64_t ScopeTag);
  // Stops the thread and closes the socket; a message still waiting for the main thread is answered
  // as refused without reaching the window. Main thread only.
  ~TWindowSocketServer();
  TWindowSocketServer(const TWindowSocketServer&) = delete;
  TWindowSocketServer& operator=(const TWindowSocketServer&) = delete;

  // A connection must bring its whole request within this time.
  static constexpr int kRequestTimeoutMs = 2000;
  // Connections read at the same time; a new one closes the oldest beyond this.
  static constexpr int kMaxConnections = 16;
  // Accepted messages waiting for the main thread; more are refused.
  static constexpr int kMaxWaiting = 8;
  // How long taking connections pauses when the process is out of descriptors or memory.
  static constexpr int kAcceptPauseMs = 200;

private:
  struct TConnection;
  struct TShared;
  void Run();
  // Takes every waiting connection; false when the process is out of descriptors or memory, and taking
  // them is paused for a while instead of waking again at once.
  bool Accept(std::vector<TConnection>& connections);
  // Reads what the connection has; true when it is done with (closed or handed to the main thread).
  bool Read(TConnection& c);
  void Handle(TConnection& c);
  void Log(const QString& text) const;
  // A line about a peer: at most one a second for each (the socket's thread only).
  void LogPeer(qint64 Pid, const QString& text);

  int fListen;
  int fWake;
  QString fClassName;
  TWindowEndpoint fEndpoint;
  int64_t fScopeTag;
  std::shared_ptr<TShared> fShared;
  TPeerLogRate fLogRate;
  std::thread fThread;
};
