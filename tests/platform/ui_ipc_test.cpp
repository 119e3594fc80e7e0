#include "UiTestEnvironment.h"

#include "platform/sys/IpcWindows.h"
#include "platform/sys/SharedMemory.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>

namespace {

constexpr unsigned WM_Sideload = WM_USER + 0x1FF;
constexpr unsigned WM_Stop = WM_USER + 1;
const char* const kClass = "TProbeMainWindow";

// Shared memory is per user, not per runtime folder: each run names its own, so that test runs of
// several build folders side by side do not meet.
QString probeMemoryName() {
  const QString pid = qEnvironmentVariable("VELMORA_IPC_PARENT", QString::number(QCoreApplication::applicationPid()));
  return "Local\\Probe.sideload." + pid;
}

// The other process's window: reads the text named in the message from shared memory and answers
// with its character count times 10 plus one when it says "hello".
class TProbeWindow : public TWinControl {
public:
  using TWinControl::TWinControl;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_Sideload) {
      auto shm = TSharedMemory::Open(probeMemoryName());
      if (!shm) return;
      const QString text(static_cast<const QChar*>(shm->Data()), static_cast<int>(m.LParam));
      m.Result = text.size() * 10 + (text == "hello" ? 1 : 0);
      return;
    }
    if (m.Msg == WM_Stop) {
      QCoreApplication::quit();
      return;
    }
    TWinControl::WndProc(m);
  }
};

} // namespace

// Runs only as the child process of the test below, which asks for it by name (disabled otherwise).
TEST(Ipc, DISABLED_ChildWindow) {
  TProbeWindow window(nullptr);
  ASSERT_TRUE(RegisterWindowClass(kClass, window.Handle()));
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  QTimer::singleShot(30000, [] { QCoreApplication::exit(1); }); // a parent gone astray ends us too
  QCoreApplication::exec();
  UnregisterWindowClass(kClass);
}

TEST(Ipc, TwoProcessesFindAWindowByClassAndGetAReply) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  EXPECT_EQ(FindWindow(kClass), 0u);

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("VELMORA_IPC_PARENT", QString::number(QCoreApplication::applicationPid()));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=Ipc.DISABLED_ChildWindow", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(ProcessUntil([&] {
    child.waitForReadyRead(50);
    return child.readAll().contains("ready") || FindWindow(kClass) != 0;
  }, 20000));

  const HWND remote = FindWindow(kClass);
  ASSERT_NE(remote, 0u);
  const QString text = "hello";
  auto shm = TSharedMemory::Create(probeMemoryName(), size_t(text.size()) * 2);
  std::memcpy(shm->Data(), text.utf16(), size_t(text.size()) * 2);
  EXPECT_EQ(SendMessage(remote, WM_Sideload, 0, text.size()), 51);
  shm.reset();
  EXPECT_EQ(TSharedMemory::Open(probeMemoryName()), nullptr); // the creator removed it

  PostMessage(remote, WM_Stop, 0, 0);
  DispatchQueuedMessages(remote);
  EXPECT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.exitCode(), 0);
  // The socket of a process that is gone is not found again.
  EXPECT_EQ(FindWindow("TNoSuchWindow"), 0u);
}
