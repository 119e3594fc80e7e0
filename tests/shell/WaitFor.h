// Waits for a condition that another process brings about, handling this process's events meanwhile.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// True as soon as Done holds; false when it still does not after Ms milliseconds.
template <class F> bool WaitFor(F Done, int Ms) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < Ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return Done();
}
