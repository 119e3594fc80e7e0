#include "foundation/trace/StackTrace.h"

#include "foundation/log/Log.h"
#include "platform/debug/StackWalk.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <ucontext.h>
#include <unistd.h>

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::atomic<bool> gInFatalHandler{false};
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

void fatalSignalHandler(int sig, siginfo_t*, void* context) {
  if (!gInFatalHandler.exchange(true)) {
    TCapturedStack stack;
    stack.count = CaptureStack(interruptedAddress(context), stack.frames, TCapturedStack::kMaxFrames);
    report(QStringLiteral("Fatal error: signal %1 (%2)").arg(sig).arg(QString::fromLocal8Bit(strsignal(sig))),
           FormatStackTrace(stack));
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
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
