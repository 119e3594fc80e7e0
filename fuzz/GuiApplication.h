// The application object the targets that lay out text or draw need, made once, on no screen.
#pragma once

#include <QGuiApplication>

inline void EnsureGuiApplication() {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}
