// Waits for a condition that another process brings about, handling this process's events meanwhile.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// True as soon as Done holds; false when it still does not after Ms milliseconds. Done is asked once per round:
// a condition that holds only for a moment (a picture of the screen) counts when it was seen.
template <class F> bool WaitFor(F Done, int Ms) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (Done()) return true;
    if (t.elapsed() >= Ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
}
