// The journey's own X server: a private Xvfb display (1600 x 1000 pixels unless the journey asks for another size),
// with no window manager or with openbox managing its windows, ended with the journey. No other test's windows meet
// it. As a desktop's settings daemon does, the journey publishes the desktop's settings on it (XSETTINGS): a
// double-click time longer than the toolkit's own 400 ms, as a practice may set it.
#pragma once

#include <QSize>
#include <QString>
#include <sys/types.h>

enum class TWindowManager { NoManager, Openbox };

class TXServer {
public:
  // The desktop's double-click time on the journey's display.
  static constexpr int kDesktopDoubleClickMs = 600;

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
  // Owns the screen's settings selection with a window holding the settings, as a desktop's settings manager does.
  void PublishDesktopSettings();

  pid_t fServer = 0, fManager = 0;
  struct _XDisplay* fSettings = nullptr; // the settings manager's connection, open while the server runs
  QString fDisplay, fHome;
};
