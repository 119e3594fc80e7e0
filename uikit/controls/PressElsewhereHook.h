// Closes an open list or panel on a mouse press anywhere else: while installed, a message hook of
// its own calls Close for every mouse-button press or release that is not for one of the owner's
// windows. Each open list has its own hook, removed by its id, so lists opening and closing in any
// order leave nothing behind.
#pragma once

#include "platform/ui/Messages.h"

#include <functional>

class TPressElsewhereHook {
public:
  TPressElsewhereHook(std::function<bool(HWND)> IsOwnWindow, std::function<void()> Close)
      : fIsOwnWindow(std::move(IsOwnWindow)), fClose(std::move(Close)) {}
  ~TPressElsewhereHook() { Remove(); }
  TPressElsewhereHook(const TPressElsewhereHook&) = delete;
  TPressElsewhereHook& operator=(const TPressElsewhereHook&) = delete;

  // Installs the hook unless it is installed.
  void Install();
  void Remove();
  bool Installed() const { return fId != 0; }

private:
  std::function<bool(HWND)> fIsOwnWindow;
  std::function<void()> fClose;
  int fId = 0;
};
