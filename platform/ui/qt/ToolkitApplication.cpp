#include "platform/ui/ToolkitApplication.h"

#include "platform/ui/Messages.h"
#include "platform/ui/qt/X11DesktopSettings.h"

#include <QApplication>

namespace {

// Every event the program handles, and every slot and timer it runs, is delivered through notify: an exception
// that leaves one goes to the application's handler there, and the event loop goes on.
class TToolkitApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    bool result = false;
    RunGuarded(nullptr, [&] { result = QApplication::notify(receiver, event); });
    return result;
  }
};

} // namespace

void CreateToolkitApplication(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  new TToolkitApplication(argc, argv);
  FollowDesktopDoubleClickTime();
}
