// The main of every journey program. "--wm=nowm" runs its journeys on an X server of its own with no window
// manager, "--wm=openbox" under openbox; a following "--screen=WxH" gives that server's size. A continuation (a restart
// of the program, see TJourney::RestartInto) runs on the display and in the home of the process that started it, and
// runs only the test it names; the first process leaves the continuations out (their names begin with "Continued").
#include "Journey.h"
#include "JourneyStack.h"
#include "JourneyWaits.h"
#include "XServer.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TXServer> server; // none in a continuation

// What was written goes out, the X server ends; the toolkit's objects stay with the process: their display is gone.
[[noreturn]] void End(int Result) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (server) server->Stop();
  std::_Exit(Result);
}

} // namespace

void EndJourneys(const QString& Why) {
  std::fflush(stdout);
  std::fprintf(stderr, "journey: %s\n", qPrintable(Why));
  End(1);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TJourneyRun& run = JourneyRun();
  run.Continued = qEnvironmentVariable("VELMORA_JOURNEY_CONTINUE");
  if (run.Continued.isEmpty()) {
    const QString wm = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString screen = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QStringList size = screen.startsWith("--screen=") ? screen.mid(9).split('x') : QStringList{"1600", "1000"};
    if ((wm != "--wm=nowm" && wm != "--wm=openbox") || size.size() != 2 || size[0].toInt() <= 0 ||
        size[1].toInt() <= 0) {
      std::fprintf(stderr, "usage: %s --wm=nowm|--wm=openbox [--screen=WxH] [gtest options]\n", argv[0]);
      return 2;
    }
    run.Variant = wm.mid(5);
    server = std::make_unique<TXServer>(run.Variant == "openbox" ? TWindowManager::Openbox : TWindowManager::NoManager,
                                        QSize(size[0].toInt(), size[1].toInt()));
    // The program, and its restarts, show on this display only.
    qputenv("DISPLAY", server->Display().toLocal8Bit());
    qputenv("VELMORA_JOURNEY_VARIANT", run.Variant.toLocal8Bit());
    GTEST_FLAG_SET(filter, GTEST_FLAG_GET(filter) + "-*.Continued*");
  } else {
    run.Variant = qEnvironmentVariable("VELMORA_JOURNEY_VARIANT");
    GTEST_FLAG_SET(filter, "*." + run.Continued.toStdString());
  }
  run.Display = qEnvironmentVariable("DISPLAY");
  // The toolkit on the X server, the player's pictures through SDL's X11 driver, no sound device.
  qputenv("VELMORA_TEST_PLATFORM", "xcb");
  qputenv("SDL_VIDEODRIVER", "x11");
  qputenv("SDL_RENDER_DRIVER", "software");
  qputenv("SDL_AUDIODRIVER", "dummy");
  End(RunBesideProgram(
      [] { return RUN_ALL_TESTS(); }, ScaledWaitMs(TJourney::kWaitMs),
      [](int HeldMs) {
        EndJourneys(QStringLiteral("the program has stayed inside a handler of its own for %1 ms, not letting the "
                                   "journey go on; the journey last waited for %2")
                        .arg(HeldMs)
                        .arg(LastWait()));
      }));
}
