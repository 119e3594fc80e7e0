// An X client that watches a program's main window from outside, as a window manager does: it pings the window
// (_NET_WM_PING) at a steady rate and notes when each answer comes. The program answers a ping from its event
// loop, so a ping's wait for its answer is the time the window could not answer its user.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

class TPingWatch {
public:
  using Clock = std::chrono::steady_clock;

  // Opens the display; a display that cannot be opened ends the program with a message.
  explicit TPingWatch(const QString& Display);
  ~TPingWatch();
  TPingWatch(const TPingWatch&) = delete;
  TPingWatch& operator=(const TPingWatch&) = delete;

  // The process's viewable top-level windows, by their titles.
  std::map<uint32_t, QString> Windows(pid_t Pid);
  // The process's main window (a viewable top-level window of it titled as its program, not as a box or dialog of
  // it); 0 while it has none.
  uint32_t MainWindow(pid_t Pid);
  // Asks the window to close, as a window manager's close button does.
  void Close(uint32_t Window);

  // Pings the window now.
  void Ping(uint32_t Window);
  // Reads the answers that have come; each answered ping's wait is kept.
  void Read();
  // The longest wait of the pings sent at or after Since, those still unanswered counted until now.
  double LongestWait(Clock::time_point Since) const;
  // When the first ping sent at or after Since was answered within Within; nothing yet when none was.
  std::optional<Clock::time_point> FirstAnswerWithin(Clock::time_point Since, std::chrono::milliseconds Within) const;
  // Every ping sent at or after Since was answered within Within (or is unanswered for no longer than that yet).
  bool AllAnsweredWithin(Clock::time_point Since, std::chrono::milliseconds Within) const;

private:
  // Sends the window manager protocol's message (WM_DELETE_WINDOW, _NET_WM_PING) to the window.
  void SendProtocol(uint32_t Window, unsigned long Protocol, long Serial);
  struct TPing {
    Clock::time_point sent;
    std::optional<Clock::time_point> answered;
  };
  _XDisplay* fDisplay = nullptr;
  unsigned long fProtocols = 0, fPing = 0, fPid = 0, fName = 0, fUtf8 = 0, fDelete = 0;
  uint32_t fSerial = 0;
  std::map<uint32_t, TPing> fPings;
};
