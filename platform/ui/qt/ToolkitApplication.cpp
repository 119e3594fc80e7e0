#include "platform/ui/ToolkitApplication.h"

#include <QApplication>

void CreateToolkitApplication(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  new QApplication(argc, argv);
}
