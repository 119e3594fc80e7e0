// The real program, started by a test under the test display in a home folder of the test's own.
#pragma once

#include "../platform/TempHome.h"
#include "tools/demoinitial/DemoInitialFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

// The user file of the program started in the home folder: a later start finds the program's window under it, and
// the lock of its one writer stands beside it.
inline QString UserFile(const TempHome& home) {
  return home.path("config") + "/VelmoraV1/Velmora.mvs";
}

// Readies the home folder for a start on the data folder: a runtime folder of its own, the X11 platform, the data
// folder counted as installed; and makes the test's application object, which looks at the screen.
inline void PrepareProgramHome(TempHome& home, const QString& dataFolder) {
  QDir().mkpath(home.path("run"));
  QFile::setPermissions(home.path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  home.set("QT_QPA_PLATFORM", "xcb");
  WriteInitialUpdate(dataFolder, ProgramDownloadFolder());
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "velmora_program_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
}
