/*
 * Reports a failure to start on the error stream and, where a display can be reached, also in an
 * error box, making the toolkit's application first if none exists yet.
 */
#include "platform/ui/StartFailure.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ToolkitApplication.h"

#include <QtGlobal>
#include <cstdio>

bool HasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // Any platform named here other than an X or Wayland one counts as having no display, whatever
  // DISPLAY says.
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void ReportStartFailure(const QString& program, const QString& text, int& argc, char** argv) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(text));
  if (!HasDisplay()) return;
  CreateToolkitApplication(argc, argv);
  PlatformMessageBox(text, program, MB_OK | MB_ICONERROR);
}
