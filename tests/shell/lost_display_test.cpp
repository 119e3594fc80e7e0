// The display goes away under the real program while it plays an animation, round after round: each time the
// program ends by itself (it neither hangs nor crashes), the user file stays whole, the writer's lock is free for the
// next start, and the log says why it ended. Each round has an X server of its own, ended while the movie plays.
#include "RealProgram.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "../journeys/JourneyWaits.h"
#include "../journeys/XServer.h"
#include "content/ContentFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "shell/Startup.h"
#include "shell/StartupInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
// Enough rounds in the suite to meet the loss at different moments of the drawing; VELMORA_LOST_DISPLAY_ROUNDS asks
// for more.
int Rounds() {
  bool given = false;
  const int rounds = qEnvironmentVariableIntValue("VELMORA_LOST_DISPLAY_ROUNDS", &given);
  return given && rounds > 0 ? rounds : 10;
}

QByteArray FileBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WholeXML(const QString& name) {
  try {
    return ReadXMLFile(name) != nullptr;
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace

TEST(LostDisplay, TheProgramEndsEachTimeItsDisplayGoesWhileAMoviePlays) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
  TempHome home;
  PrepareProgramHome(home, kDemoData);
  const QString userFile = UserFile(home);
  const QByteArray sharedDisplay = qgetenv("DISPLAY");
  const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", sharedDisplay); });
  const int rounds = Rounds();
  int hangs = 0, crashes = 0;
  std::vector<qint64> ends;         // ms from the display's end to the program's, of each round that ended
  std::map<std::string, int> exits; // how many rounds ended with each exit code, or by a signal
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TXServer server(TWindowManager::NoManager);
    qputenv("DISPLAY", server.Display().toLocal8Bit());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The movie is drawn on the display through SDL, as for the user.
    env.insert("SDL_VIDEODRIVER", "x11");
    const QString stem = QStringLiteral("round%1").arg(round);
    const auto log = [&] {
      const QStringList logs = QDir(home.path("")).entryList({stem + " *.log"}, QDir::Files);
      return logs.isEmpty() ? QByteArray() : FileBytes(home.path(logs[0]));
    };
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(kProgram, {"-p", kDemoData, "-A", "LateralGlide", "--Logging", "--Logfile", home.path(stem)});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString main;
    ASSERT_TRUE(
        WaitFor([&] { return !(main = WindowTitled("Velmora", program.processId())).isEmpty(); }, ScaledWaitMs(60000)))
        << log().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !TStartupLock::IsStarting(program.processId()); }, ScaledWaitMs(60000)));
    // The animation plays (and loops) from its key once it shows; the display goes while its pictures are drawn.
    ASSERT_TRUE(WaitFor([&] { return log().contains("Track: MOVIE:"); }, ScaledWaitMs(30000))) << log().toStdString();
    ASSERT_TRUE(PressKeyIn(main, "p"));
    ASSERT_TRUE(WaitFor([&] { return log().contains("Track: aPlay"); }, ScaledWaitMs(30000))) << log().toStdString();
    QElapsedTimer ending;
    ending.start();
    server.Stop();

    if (!program.waitForFinished(ScaledWaitMs(60000))) {
      ++hangs;
      ADD_FAILURE() << "the program hangs; its log:\n" << log().toStdString();
      program.kill();
      program.waitForFinished(10000);
      continue;
    }
    ends.push_back(ending.elapsed());
    ++exits[program.exitStatus() == QProcess::NormalExit ? std::to_string(program.exitCode()) : "signal"];
    const QByteArray output = program.readAll();
    // The toolkit's complaints of a window closed or a lock freed on a worker thread are a crash in the making.
    if (program.exitStatus() != QProcess::NormalExit || output.contains("AddressSanitizer") ||
        output.contains("runtime error") || output.contains("from another thread") ||
        output.contains("destroying locked mutex")) {
      ++crashes;
      ADD_FAILURE() << "the program crashed:\n" << output.toStdString() << "\nits log:\n" << log().toStdString();
    }
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(log().contains("The display went away")) << log().toStdString();
    EXPECT_TRUE(WholeXML(userFile)) << FileBytes(userFile).toStdString();
    TWriterLock next;
    EXPECT_TRUE(next.Take(userFile)) << "the writer's lock is still held";
  }
  std::cout << "[ lost display ] " << rounds << " rounds, " << hangs << " hangs, " << crashes
            << " crashes; exit codes:";
  for (const auto& [code, count] : exits)
    std::cout << " " << code << " x" << count;
  if (!ends.empty()) {
    std::sort(ends.begin(), ends.end());
    std::cout << "; ended after the display went in " << ends.front() << " / " << ends[ends.size() / 2] << " / "
              << ends.back() << " ms (min / median / max)";
  }
  std::cout << std::endl;
  EXPECT_EQ(hangs, 0);
  EXPECT_EQ(crashes, 0);
}
