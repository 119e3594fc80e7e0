// Included by the UI test programs: the program's application object on the offscreen platform (or the one
// VELMORA_TEST_PLATFORM names), and a failure inside a handler reported as a test failure instead
// of a message box.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/ToolkitApplication.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

class UiTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    const QByteArray platform = qgetenv("VELMORA_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    static int argc = 1;
    static char name[] = "velmora_test";
    static char* argv[] = {name, nullptr};
    CreateToolkitApplication(argc, argv);
    Application()->Initialize();
    Application()->OnException = [](TObject*, const std::exception& e) { ADD_FAILURE() << e.what(); };
  }
};

inline const auto* const kUiTestEnvironment = ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);

// Runs the event loop until Done is true or a few seconds passed; returns whether Done was. Done is not
// asked again once true: it may look at something that changes from one look to the next.
template <class F> bool ProcessUntil(F Done, int Ms = 5000) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (Done()) return true;
    if (t.elapsed() >= Ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// Sends a key press to a control's widget as the toolkit would deliver it.
inline void Press(TControl* Target, int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {}) {
  QKeyEvent e(QEvent::KeyPress, QtKey, Mods, Text);
  QApplication::sendEvent(WidgetOf(Target), &e);
}
