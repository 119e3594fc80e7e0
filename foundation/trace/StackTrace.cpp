#include "foundation/trace/StackTrace.h"

#include "foundation/log/Log.h"
#include "platform/debug/StackWalk.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ctime>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Set by the first fatal signal's handler (an atomic exchange on a plain flag: see fatalSignalHandler).
bool gInFatalHandler = false;
std::terminate_handler gPreviousTerminate = nullptr;
// The handlers run on their own stack, so that a stack overflow can still be reported.
alignas(16) char gAltStack[256 * 1024];

void captureHook(TCapturedStack& stack, uintptr_t firstFrame) {
  stack.count = CaptureStack(firstFrame, stack.frames, TCapturedStack::kMaxFrames);
}

QString textHook(const TCapturedStack& stack) {
  return FormatStackTrace(stack);
}

void writeStderr(const QStringList& lines) {
  const QByteArray bytes = lines.join('\n').toLocal8Bit() + '\n';
  const char* p = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t w = ::write(STDERR_FILENO, p, left);
    if (w <= 0) break;
    p += w;
    left -= size_t(w);
  }
}

void report(const QString& headline, const QString& trace) {
  QStringList lines{headline};
  if (!trace.isEmpty()) lines << trace.split(QStringLiteral("\r\n"));
  writeStderr(lines);
  LogCrashLines(lines);
}

// The interrupted instruction, where the trace begins.
uintptr_t interruptedAddress(void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return uintptr_t(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

// A fatal signal may come while this process holds any lock, the allocator's among them: its handler only
// writes texts made before, walks the stack into fixed memory, and starts this program file afresh, under the
// name below, to name the frames from outside (the crashed process waits, stopped in its handler, until that is
// done). Only when that fails are the bare addresses written.
constexpr char kCrashTraceName[] = "velmora-crash-trace";
constexpr int kHexDigits = 2 * int(sizeof(uintptr_t));
// How long the crashed process waits for its frames to be named, in steps of 10 ms.
constexpr int kNamingSteps = 3000;

struct TFatalText {
  int sig = 0;
  char text[96] = {};
  size_t size = 0;
};
TFatalText gFatalTexts[std::size(kFatalSignals)];

void makeFatalTexts() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    TFatalText& t = gFatalTexts[i];
    t.sig = kFatalSignals[i];
    const int n = std::snprintf(t.text, sizeof t.text, "Fatal error: signal %d (%s)", t.sig, strsignal(t.sig));
    t.size = n < 0 ? 0 : std::min(size_t(n), sizeof t.text - 1);
  }
}

// The fatal handler makes its system calls itself: the library's functions may be wrapped by a sanitizer whose
// runtime the signal interrupted while it held a lock of its own, and the handler would wait for that lock for ever.
int openForAppend(const char* name) {
  return name[0] ? int(syscall(SYS_openat, AT_FDCWD, name, O_WRONLY | O_APPEND | O_CLOEXEC)) : -1;
}

void closeFile(int fd) {
  if (fd >= 0) syscall(SYS_close, fd);
}

void writeAll(int fd, const char* p, size_t size) {
  while (size > 0) {
    const ssize_t w = syscall(SYS_write, fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    size -= size_t(w);
  }
}

// The text of a number, written without the library: decimal, or hexadecimal in full width.
size_t decimalText(char* out, unsigned long value) {
  char digits[24];
  size_t n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (size_t i = 0; i < n; ++i)
    out[i] = digits[n - 1 - i];
  out[n] = 0;
  return n;
}

void hexText(char* out, uintptr_t value) {
  for (int i = kHexDigits - 1; i >= 0; --i, value >>= 4)
    out[i] = "0123456789ABCDEF"[value & 0xF];
  out[kHexDigits] = 0;
}

// Both ends of the line to stderr and to the log file.
void writeLine(int logFd, const char* text, size_t size) {
  writeAll(STDERR_FILENO, text, size);
  writeAll(STDERR_FILENO, "\n", 1);
  if (logFd < 0) return;
  writeAll(logFd, text, size);
  writeAll(logFd, "\r\n", 2);
}

// The frames' addresses, the process and its log file, as the fresh process takes them.
char gPidArg[24];
char gAddressArgs[TCapturedStack::kMaxFrames][kHexDigits + 1];
char* gNamingArgs[3 + TCapturedStack::kMaxFrames + 1];

// Starts this program file afresh to name the frames; true when it did so and ended well.
bool nameFramesOutside(const uintptr_t* frames, int count) {
  decimalText(gPidArg, unsigned(getpid()));
  int n = 0;
  gNamingArgs[n++] = const_cast<char*>(kCrashTraceName);
  gNamingArgs[n++] = gPidArg;
  gNamingArgs[n++] = const_cast<char*>(CrashLogFileName());
  for (int i = 0; i < count; ++i) {
    hexText(gAddressArgs[i], frames[i]);
    gNamingArgs[n++] = gAddressArgs[i];
  }
  gNamingArgs[n] = nullptr;
  // Made by the system call itself: the library's fork would run handlers that may take locks.
  const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
  if (child < 0) return false;
  if (child == 0) {
    syscall(SYS_execve, "/proc/self/exe", gNamingArgs, environ);
    syscall(SYS_exit_group, 127);
  }
  int status = 0;
  for (int step = 0; step < kNamingSteps; ++step) {
    const pid_t done = pid_t(syscall(SYS_wait4, pid_t(child), &status, WNOHANG, nullptr));
    if (done == pid_t(child)) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0 && errno != EINTR) return false;
    const timespec pause = {0, 10 * 1000 * 1000};
    syscall(SYS_nanosleep, &pause, nullptr);
  }
  syscall(SYS_kill, pid_t(child), SIGKILL);
  syscall(SYS_wait4, pid_t(child), &status, 0, nullptr);
  return false;
}

// Not instrumented by the thread sanitizer, and its system calls made directly (see openForAppend): a fatal signal
// sent by another process may interrupt the sanitizer's runtime while it holds a lock of its own.
__attribute__((no_sanitize("thread"))) void fatalSignalHandler(int sig, siginfo_t*, void* context) {
  if (!__atomic_exchange_n(&gInFatalHandler, true, __ATOMIC_SEQ_CST)) {
    const int savedErrno = errno;
    const char* logName = CrashLogFileName();
    const int logFd = openForAppend(logName);
    for (const TFatalText& t : gFatalTexts)
      if (t.sig == sig) writeLine(logFd, t.text, t.size);
    static uintptr_t frames[TCapturedStack::kMaxFrames];
    const int count = CaptureStack(interruptedAddress(context), frames, TCapturedStack::kMaxFrames);
    // The fresh process appends its lines itself: the file is closed while it runs.
    closeFile(logFd);
    if (!nameFramesOutside(frames, count)) {
      const int again = openForAppend(logName);
      static char line[8 + kHexDigits];
      for (int i = 0; i < count; ++i) {
        std::memcpy(line, "  at 0x", 7);
        hexText(line + 7, frames[i]);
        writeLine(again, line, 7 + size_t(kHexDigits));
      }
      closeFile(again);
    }
    errno = savedErrno;
  }
  // The default action again, and the signal to this thread: taken as the handler returns.
  struct {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
  } defaultAction = {SIG_DFL, 0, nullptr, 0};
  syscall(SYS_rt_sigaction, sig, &defaultAction, nullptr, sizeof defaultAction.mask);
  syscall(SYS_tgkill, syscall(SYS_getpid), syscall(SYS_gettid), sig);
}

// The fresh process started by the handler: velmora-crash-trace PID LOGFILE ADDRESS... It names the frames of the
// stopped process, writes them to stderr and appends them to the log file (none when empty), and ends. It runs
// before main, as the program's start-up routines are no part of it.
__attribute__((constructor)) void crashTraceEntry(int argc, char** argv, char**) {
  if (argc < 3 || std::strcmp(argv[0], kCrashTraceName) != 0) return;
  bool ok = false;
  const int pid = QByteArray(argv[1]).toInt(&ok);
  if (!ok || pid <= 0) _exit(2);
  ResolveFramesOfProcess(pid);
  QStringList lines;
  for (int i = 3; i < argc && lines.size() < TCapturedStack::kMaxFrames; ++i)
    lines << QStringLiteral("  at ") + FormatStackFrame(uintptr_t(QByteArray(argv[i]).toULongLong(&ok, 16)));
  writeStderr(lines);
  const QString logFile = QFile::decodeName(argv[2]);
  _exit(logFile.isEmpty() || AppendLogLines(logFile, lines) ? 0 : 1);
}

void terminateHandler() {
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      report("Unhandled exception: " + e.Message(), e.StackTrace());
    } catch (const std::exception& e) {
      report(QStringLiteral("Unhandled exception: ") + QString::fromLocal8Bit(e.what()), QString());
    } catch (...) {
      report(QStringLiteral("Unhandled exception"), QString());
    }
  }
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

} // namespace

QString FormatStackFrame(uintptr_t address) {
  const TFrameInfo f = ResolveFrame(address);
  const QString modulePart = f.module.isEmpty() ? QString() : f.module + ": ";
  if (f.symbol.isEmpty()) return modulePart + "0x" + IntToHex(address, 16);
  if (f.line > 0) return Format("%s%s in %s (Line %u)", {modulePart, f.symbol, f.fileName, f.line});
  return modulePart + f.symbol +
         (f.offset > 0 ? " + 0x" + QString::number(qulonglong(f.offset), 16).toUpper() : QString());
}

QString FormatStackTrace(const TCapturedStack& trace) {
  QStringList lines;
  for (int i = 0; i < trace.count; ++i)
    lines << "  at " + FormatStackFrame(trace.frames[i]);
  return lines.join(QStringLiteral("\r\n"));
}

QString ExceptionStackTrace(const std::exception_ptr& error) {
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.StackTrace();
  } catch (...) {
    return QString();
  }
}

QString ExceptionReport(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message() + QStringLiteral("\r\n") + e.StackTrace();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

void InstallStackTraceHooks() {
  PrepareStackWalk();
  makeFatalTexts();
  Exception::SetStackTraceHooks(captureHook, textHook);
  stack_t ss = {};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa = {};
  sa.sa_sigaction = fatalSignalHandler;
  sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals)
    sigaction(sig, &sa, nullptr);
  std::terminate_handler previous = std::set_terminate(terminateHandler);
  if (previous != terminateHandler) gPreviousTerminate = previous;
}

void RemoveStackTraceHooks() {
  for (int sig : kFatalSignals)
    std::signal(sig, SIG_DFL);
  Exception::SetStackTraceHooks(nullptr, nullptr);
  std::set_terminate(gPreviousTerminate);
  gPreviousTerminate = nullptr;
}
