/*
 * Checks the stack traces attached to exceptions once `InstallStackTraceHooks` is in place. A
 * trace is CR LF separated lines, innermost frame first, each giving module, function, file and
 * line. Rethrowing keeps the first trace, `EAbort` gets none, deep stacks stop at 64 frames, and
 * no trace is taken after the hooks are removed. A fatal signal prints a trace and also writes it
 * to the log.
 */
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/trace/StackTrace.h"
#include "platform/rtl/TextFiles.h"
#include "tests/platform/TempHome.h"

#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

// The frames under test must stay frames of their own in an optimised build: no inlining, no tail calls.
#define OWN_FRAME __attribute__((noinline, optimize("no-optimize-sibling-calls")))

namespace {

// Each holds `__LINE__ + 1`, the line of the throw or call just below, to match against the trace.
int gThrowLine = 0;
int gCallLine = 0;

OWN_FRAME int innerFrame(int v) {
  gThrowLine = __LINE__ + 1;
  if (v >= 0) throw EConvertError("inner failed");
  return v;
}

OWN_FRAME int outerFrame(int v) {
  gCallLine = __LINE__ + 1;
  int r = innerFrame(v);
  // The empty asm marks `r` as changed, so the call's result is still used after it returns and
  // the call cannot become a tail call.
  asm volatile("" : "+r"(r));
  return r + 1;
}

OWN_FRAME int deepFrame(int depth) {
  if (depth == 0) throw Exception("deep");
  int r = deepFrame(depth - 1);
  asm volatile("" : "+r"(r));
  return r + 1;
}

OWN_FRAME void rethrowFrame() {
  try {
    outerFrame(1);
  } catch (const Exception&) {
    throw;
  }
}

OWN_FRAME void crashFrame() {
  // A write through a low address, expected to end the process with SIGSEGV.
  volatile uintptr_t bad = 16;
  *reinterpret_cast<volatile int*>(bad) = 1;
}

class TraceTest : public ::testing::Test {
protected:
  void SetUp() override { InstallStackTraceHooks(); }
  void TearDown() override { RemoveStackTraceHooks(); }
};

// Returns the trace of an `Exception` thrown by `f`, or empty when none is thrown.
QString traceOf(void (*f)()) {
  try {
    f();
  } catch (const Exception& e) {
    return e.StackTrace();
  }
  return QString();
}

} // namespace

TEST_F(TraceTest, ThroughTwoOfOurFramesWithFileAndLine) {
  QStringList lines;
  try {
    outerFrame(1);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "inner failed");
    lines = e.StackTrace().split("\r\n");
  }
  ASSERT_GE(lines.size(), 3);
  const QString file = QRegularExpression::escape("trace_test.cpp");
  EXPECT_TRUE(QRegularExpression("^  at foundation_trace_test: .*innerFrame\\(int\\) in .*" + file +
                                 QString(" \\(Line %1\\)$").arg(gThrowLine))
                  .match(lines[0])
                  .hasMatch())
      << lines[0].toStdString();
  EXPECT_TRUE(QRegularExpression("^  at foundation_trace_test: .*outerFrame\\(int\\) in .*" + file +
                                 QString(" \\(Line %1\\)$").arg(gCallLine))
                  .match(lines[1])
                  .hasMatch())
      << lines[1].toStdString();
  // The third frame is the test body itself.
  EXPECT_TRUE(lines[2].contains("TraceTest_ThroughTwoOfOurFramesWithFileAndLine")) << lines[2].toStdString();
}

TEST_F(TraceTest, RaisedAgainKeepsItsFirstTrace) {
  const QString first = traceOf([] { outerFrame(1); });
  const QString again = traceOf(rethrowFrame);
  ASSERT_FALSE(again.isEmpty());
  EXPECT_TRUE(again.split("\r\n")[0].contains("innerFrame"));
  // Frame 2 is `rethrowFrame` because the trace is the one from the first throw, inside
  // `outerFrame`.
  EXPECT_TRUE(again.split("\r\n")[2].contains("rethrowFrame"));
  EXPECT_EQ(first.split("\r\n")[0], again.split("\r\n")[0]);
}

TEST_F(TraceTest, AbortHasNoTraceAndDeepStacksStopAt64) {
  EXPECT_EQ(traceOf([] { throw EAbort(); }), "");
  // `deepFrame(100)` nests over 100 frames; the trace stops at 64 lines.
  EXPECT_EQ(traceOf([] { deepFrame(100); }).split("\r\n").size(), 64);
  RemoveStackTraceHooks();
  EXPECT_EQ(traceOf([] { outerFrame(1); }), "");
}

TEST_F(TraceTest, FramesOutsideAnyModule) {
  static char heap[16];
  const auto a = reinterpret_cast<uintptr_t>(&heap[0]);
  EXPECT_TRUE(FormatStackFrame(a).contains("0x" + IntToHex(a, 16))) << FormatStackFrame(a).toStdString();
  TCapturedStack s;
  s.frames[0] = 0x10;
  s.count = 1;
  // A frame with no module prints as "  at " and the address in 16 hex digits.
  EXPECT_EQ(FormatStackTrace(s), "  at 0x0000000000000010");
}

TEST_F(TraceTest, FatalSignalLeavesATrace) {
  TempHome home;
  SetProcessCommandLine({home.path("Velmora"), "--Logging", "--Logfile", home.path("crash")});
  InitParams(false);
  InitLogging();
  const QString logFile = LogFileName();
  // `EXPECT_EXIT` runs the crash in a child process. The child's standard error must show the
  // signal and the `crashFrame` frame, and the parent then reads the log the child wrote.
  EXPECT_EXIT(crashFrame(), ::testing::KilledBySignal(SIGSEGV),
              "Fatal error: signal 11 .*\n  at foundation_trace_test: .*crashFrame\\(\\)");
  const QString log = ReadTextFile(logFile, 1 << 20);
  EXPECT_TRUE(log.contains("Fatal error: signal 11")) << log.toStdString();
  EXPECT_TRUE(log.contains("crashFrame()"));
  FinishLogging();
}
