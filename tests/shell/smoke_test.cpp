// The real program on the demo content under the test display: it shows its main window, a second start
// with an item switch hands over to it and ends, a screenshot is saved, and it closes cleanly.
#include "../platform/TempHome.h"
#include "RealProgram.h"
#include "WaitFor.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/IpcWindows.h"
#include "platform/sys/Registry.h"
#include "platform/sys/RegistryFile.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
const QString kOutput = QStringLiteral(VELMORA_BINARY_DIR "/tests/shell/output");

bool IsOneColour(const QImage& image) {
  if (image.isNull()) return true;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const QRgb first = rgb.pixel(0, 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (line[x] != first) return false;
  }
  return true;
}

class Smoke : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
    PrepareProgramHome(home, kDemoData);
  }

  // The first start's main window, once another process can find it.
  void WaitForMainWindow(QProcess& program, HWND& window) {
    ASSERT_TRUE(QFile::exists(kProgram));
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor(
        [&] { return (window = FindWindow(QString::fromLatin1(kMainWindowClass), UserFile(home))) != 0; }, 30000))
        << "the main window did not show";
  }

  QProcess* Start(const QStringList& extra) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(kProgram, QStringList{"-p", kDemoData} + extra);
    return p;
  }

  // Starts the program, waits for its window and closes it through the close action.
  void RunAndClose(const QStringList& extra) {
    std::unique_ptr<QProcess> program(Start(extra));
    HWND window = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(*program, window));
    ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(program->processId()); }, 30000));
    SendMessage(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitCode(), 0);
  }

  // A value of the program's own key, as the settings file holds it; null when it is not there.
  QVariant StoredValue(const QString& name) {
    const TRegHive hive =
        ParseRegistryFile(ReadFileBytes(RegistryHiveFileName(HKEY_CURRENT_USER), 1 << 20), "HKEY_CURRENT_USER");
    const auto key = hive.constFind(QStringLiteral("SOFTWARE\\NORVANE\\VELMORA\\V1"));
    if (key == hive.cend()) return {};
    const int at = key->IndexOfValue(name);
    if (at < 0) return {};
    const TRegValue& v = key->values[at];
    return v.kind == REG_DWORD ? QVariant(int(v.number)) : QVariant(v.text);
  }

  TempHome home;
};

} // namespace

TEST_F(Smoke, ShowsTheMainWindowHandsOverAndClosesCleanly) {
  std::unique_ptr<QProcess> first(Start({}));
  HWND window = 0;
  ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(*first, window));
  // Once the start-up has ended (its lock is gone) and the screen shows more than the empty background,
  // keep a picture of the whole screen.
  QImage shot;
  EXPECT_TRUE(WaitFor(
      [&] {
        if (TStartupLock::IsStarting(first->processId())) return false;
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return !IsOneColour(shot);
      },
      30000))
      << "the main window did not draw itself";
  QDir().mkpath(kOutput);
  EXPECT_TRUE(shot.save(kOutput + "/velmora-main.png"));

  // A second start that names a presentation hands it over and ends; the first keeps running. The lines
  // it logged into memory still reach its log file.
  std::unique_ptr<QProcess> second(
      Start({"-S", "Quick check", "--Logging", "--LogCache", "--Logfile", home.path("handover")}));
  ASSERT_TRUE(second->waitForStarted(10000));
  ASSERT_TRUE(second->waitForFinished(20000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_NE(FindWindow(QString::fromLatin1(kMainWindowClass), UserFile(home)), HWND(0));
  const QStringList logs = QDir(home.path("")).entryList({"handover *.log"}, QDir::Files);
  ASSERT_EQ(logs.size(), 1);
  QFile log(home.path(logs[0]));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray logged = log.readAll();
  EXPECT_TRUE(logged.contains("Passing parameters: -p\r\n")) << logged.toStdString();
  EXPECT_FALSE(logged.contains("Last line at"));

  // Closing goes through the close action: the user file is saved and the process ends by itself.
  SendMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first->waitForFinished(20000));
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  EXPECT_TRUE(QFile::exists(home.path("config") + "/VelmoraV1/Velmora.mvs"));
}

// After twenty seconds up, idle time has filled the tile pools; closing through the close action still ends
// the process at once. The one bounded wait guards against a hang: freeing the pools once took seconds.
TEST_F(Smoke, ClosesPromptlyAfterTwentySecondsUp) {
  std::unique_ptr<QProcess> program(Start({}));
  HWND window = 0;
  ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(*program, window));
  WaitFor([] { return false; }, 20000);
  ASSERT_EQ(program->state(), QProcess::Running);
  QElapsedTimer closing;
  closing.start();
  SendMessage(window, WM_CLOSE, 0, 0);
#ifdef VELMORA_SANITIZED
  constexpr qint64 kCloseBound = 10000;
#else
  constexpr qint64 kCloseBound = 1000;
#endif
  const int left = static_cast<int>(std::max<qint64>(1, kCloseBound - closing.elapsed()));
  ASSERT_TRUE(program->state() == QProcess::NotRunning || program->waitForFinished(left))
      << "still running " << closing.elapsed() << " ms after the close";
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
}

// The page and feature set a start is given come back at the next start, which stores them again; an option
// given on the command line holds for its own start only.
TEST_F(Smoke, AGivenPageComesBackAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(RunAndClose({"--OPTION=FlipMoviesHorizontally=True", "-F", "Basics"}));
  EXPECT_EQ(StoredValue("FeatureSet"), QVariant("Basics"));
  EXPECT_EQ(StoredValue("CurrentPage"), QVariant(8));
  EXPECT_FALSE(StoredValue("FlipMoviesHorizontally").isValid());
  ASSERT_NO_FATAL_FAILURE(RunAndClose({}));
  EXPECT_EQ(StoredValue("FeatureSet"), QVariant("Basics"));
  EXPECT_EQ(StoredValue("CurrentPage"), QVariant(8));
}
