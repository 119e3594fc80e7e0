// A start and the other processes of the same user and user file. One of them is the writer, which alone writes
// the user's files: it holds the writer lock beside the user file. Another start hands its command line over to
// the writer's window and ends, or, with --Allow2, runs beside it without writing; it never becomes a second
// writer, and when it can neither hand over nor take the writer's place (or the writer waits for the user's answer
// in one of its windows, which a hand-over leaves as it is) it says why and ends.
#pragma once

#include "platform/ui/Messages.h"
#include "shell/Sideload.h"
#include "shell/StalledInstances.h"

#include <QString>
#include <functional>

// The lock that makes its holder the one process writing a user file and what belongs to it. The lock file stands
// hidden beside the user file, whatever runtime folder a login has; it is held until it is let go or the process
// ends, and no program this one starts inherits it. The holder writes its process number into it.
class TWriterLock {
public:
  TWriterLock() = default;
  ~TWriterLock() { Release(); }
  TWriterLock(const TWriterLock&) = delete;
  TWriterLock& operator=(const TWriterLock&) = delete;

  // Takes the lock of the user file unless another process holds it (the folder is made when missing). A file
  // system without locks lets every start take it, as it always did there.
  bool Take(const QString& userFile);
  void Release();

  // The lock file of the user file.
  static QString FileName(const QString& userFile);
  // The process that holds the lock, as it wrote itself in; 0 when none is written.
  static qint64 Holder(const QString& userFile);
  // The writer may have started in another session (another runtime folder, or none): this process looks for its
  // window, start-up lock and hand-over where the writer wrote in the lock that they are, when that is a private
  // folder of this user.
  static void JoinWritersSession(const QString& userFile);

private:
  int fFd = -1;
};

enum class TStartRole {
  srWriter,     // this start writes the user's files
  srHandedOver, // the writer took the command line: this start ends
  srBeside,     // --Allow2 beside the writer: this start runs without writing the user's files
  srRefused     // the writer can neither be reached nor replaced: this start ends
};

struct TStartDecision {
  TStartRole Role = TStartRole::srWriter;
  QString Message; // srRefused: what the user is told (empty when the reason was told already)
};

// What the decision asks of the system; tests put their own members.
struct TInstanceProbe {
  std::function<bool()> TakeLock;
  std::function<qint64()> Holder; // the writer's process, 0 when unknown
  // Why the writer's window cannot be reached from here (no private folder for the hand-over); empty when it can.
  std::function<QString()> HandOverProblem;
  std::function<HWND()> FindWindow;               // the writer's window, when it answers
  std::function<bool()> WindowListening;          // the writer's window socket takes connections, however slowly
  std::function<THandOverAnswer(HWND)> HandOver;  // hands the command line over; how the writer answered
  std::function<bool(qint64)> Starting;           // the process holds its start-up lock
  std::function<TStalledScan(qint64)> EndStalled; // asks a writer without a window to end (kills it if it must)
  std::function<void(int Ms)> Pause;
};

// How long a start waits: a restart for the ending writer to let go; any start for a starting writer's window, for a
// writer without a window to go by itself, and for a stalled writer that was asked to end to go; the pause between
// looks.
constexpr int kRestartWaitMs = 30000, kStartingWaitMs = 60000, kClosingWaitMs = 5000, kEndedWaitMs = 10000,
              kStartPollMs = 200;

// The texts a refused start shows, titled kAlreadyRunningTitle.
extern const QString kAlreadyRunningTitle, kWriterNotAnswering, kWriterStillStarting, kWriterUnreachable,
    kWriterWaitsForAnswer;

// Beside: --Allow2 was given; Restart: --Restart (this start follows a writer that is ending).
TStartDecision DecideStart(bool Beside, bool Restart, const TInstanceProbe& Probe);

// The user file this start works on: the one the main window finds from the program file, its parameters and
// the environment.
QString StartUserFile();
// The live system's answers for the user file; Params is the command line a hand-over passes on, Report tells the
// user of a stalled writer that cannot be ended.
TInstanceProbe LiveInstanceProbe(const QString& UserFile, TWriterLock& Lock, const QStringList& Params,
                                 const std::function<void(const QString& text, const QString& title)>& Report);
