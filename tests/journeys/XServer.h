// The journey's own X server: a private Xvfb display (1600 x 1000 pixels unless the journey asks for another size),
// with no window manager or with openbox managing its windows, ended with the journey. No other test's windows meet
// it.
#pragma once

#include <QSize>
#include <QString>
#include <sys/types.h>

enum class TWindowManager { NoManager, Openbox };

class TXServer {
public:
  // Starts the server (and the window manager, and waits until it manages windows); a failure ends the
  // program with a message, as nothing of the journey can run without its display.
  explicit TXServer(TWindowManager Manager, QSize Size = QSize(1600, 1000));
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N", for DISPLAY.
  const QString& Display() const { return fDisplay; }
  // Ends the window manager and the server now.
  void Stop();

private:
  pid_t fServer = 0, fManager = 0;
  QString fDisplay, fHome;
};
