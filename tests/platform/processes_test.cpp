// Ending another process politely, telling a stopped one apart, and this program's side: a request to
// end that becomes a call on the main thread.
#include "UiTestEnvironment.h"

#include "platform/rtl/Threads.h"
#include "platform/sys/EndRequest.h"
#include "platform/sys/Processes.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that only waits for signals; it says when it is ready, so that no signal comes first.
pid_t WaitingChild(bool ignoreEndRequest) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (ignoreEndRequest) signal(SIGTERM, SIG_IGN);
    (void)!write(ready[1], "r", 1);
    for (;;)
      pause();
  }
  char byte;
  close(ready[1]);
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  return pid;
}

} // namespace

// A process that does not end when asked may hold the user's unsaved work: it is left running, never killed.
TEST(Processes, EndAsksAndNeverKills) {
  struct Case {
    bool ignores;
    TEndOutcome outcome;
    int signal;
  } cases[] = {{false, TEndOutcome::eoEnded, SIGTERM}, {true, TEndOutcome::eoStillRunning, SIGKILL}};
  for (const Case& c : cases) {
    const pid_t child = WaitingChild(c.ignores);
    ASSERT_GT(child, 0);
    EXPECT_EQ(EndProcess(child, 200), c.outcome) << "ignores the request: " << c.ignores;
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(ended.si_pid != 0, !c.ignores) << "running afterwards only when it ignores the request";
    if (c.ignores) kill(child, SIGKILL); // the test's own child, ended here
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "ignores the request: " << c.ignores;
    // Gone already: nothing to do.
    EXPECT_EQ(EndProcess(child, 200), TEndOutcome::eoEnded);
  }
}

TEST(Processes, AStoppedProcessIsToldApart) {
  const pid_t child = WaitingChild(false);
  ASSERT_GT(child, 0);
  int status = 0;
  EXPECT_FALSE(IsProcessStopped(child));
  kill(child, SIGSTOP);
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(IsProcessStopped(child));
  EXPECT_FALSE(IsProcessStopped(getpid()));
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, WCONTINUED), child);
  EXPECT_FALSE(IsProcessStopped(child));
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  EXPECT_FALSE(IsProcessStopped(child)); // gone
}

TEST(EndRequest, EachRequestSignalBecomesACallOnTheMainThread) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    int calls = 0;
    bool onMainThread = false;
    ASSERT_TRUE(SetEndRequestHandler([&] {
      ++calls;
      onMainThread = IsMainThread();
    }));
    kill(getpid(), sig);
    kill(getpid(), sig);
    EXPECT_TRUE(ProcessUntil([&] { return calls > 0; }, 20000));
    EXPECT_TRUE(onMainThread);

    // Without a handler the signal has its default action again.
    ASSERT_TRUE(SetEndRequestHandler(nullptr));
    struct sigaction action {};
    sigaction(sig, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
  }
}
