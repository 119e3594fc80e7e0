// The real program on the demo content under the test display: a second start hands over a presentation to
// auto-play; the first plays its animation as often as the presentation says and then moves on to the next.
#include "../ChildProgram.h"
#include "../ScreenShot.h"
#include "../platform/TempHome.h"
#include "../shell/RealProgram.h"
#include "../shell/WaitFor.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
const QString kOutput = QStringLiteral(VELMORA_BINARY_DIR "/tests/playback/output");

// The first log file written under the base name, as it stands.
QByteArray LogOf(const TempHome& home, const QString& base) {
  const QStringList logs = QDir(home.path("")).entryList({base + " *.log"}, QDir::Files);
  if (logs.isEmpty()) return {};
  QFile log(home.path(logs[0]));
  return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

TEST(ViewerRun, AutoPlayHandedOverPlaysEachAnimationAndMovesOn) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  TempHome home;
  PrepareProgramHome(home, kDemoData);
  auto start = [](const QStringList& extra) {
    auto p = std::make_unique<TChildProgram>();
    EXPECT_TRUE(p->Start(kProgram, QStringList{"-p", kDemoData} + extra));
    return p;
  };
  std::unique_ptr<TChildProgram> first = start({"-D", "--Logging", "--Logfile", home.path("viewer")});
  HWND window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = FindWindow(QString::fromLatin1(kMainWindowClass), UserFile(home))) != 0; },
                      30000));
  ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(first->Pid()); }, 30000));

  std::unique_ptr<TChildProgram> second = start({"-R", "Chewing"});
  ASSERT_TRUE(second->WaitForEnd(20000));
  EXPECT_EQ(second->ExitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return LogOf(home, "viewer").contains("SetMovie: Movie=MOVIE\\ChewingCycle"); }, 20000))
      << LogOf(home, "viewer").toStdString();
  QImage shot;
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return HasPicture(shot);
      },
      20000));
  QDir().mkpath(kOutput);
  EXPECT_TRUE(shot.save(kOutput + "/viewer-playing.png"));
  // Two plays of the first animation, then the next one.
  EXPECT_TRUE(WaitFor([&] { return LogOf(home, "viewer").contains("SetMovie: Movie=MOVIE\\LateralGlide"); }, 60000))
      << LogOf(home, "viewer").toStdString();
  const QByteArray log = LogOf(home, "viewer");
  EXPECT_LT(log.indexOf("SetMovie: Movie=MOVIE\\ChewingCycle"), log.indexOf("SetMovie: Movie=MOVIE\\LateralGlide"));

  SendMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first->WaitForEnd(20000));
  EXPECT_EQ(first->ExitCode(), 0);
}

} // namespace
