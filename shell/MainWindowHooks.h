// The steps of the main window's features that other parts of the window call. Each feature assigns its own
// steps when it wires itself; a step nobody assigned is skipped (call through Run).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TObject;
class TXMLElement;
class TWinControl;
class TObject;

struct TMainWindowHooks {
  // Calls the step when it is assigned.
  template <class... F, class... A> static void Run(const std::function<void(F...)>& step, A&&... args) {
    if (step) step(std::forward<A>(args)...);
  }

  // A tile's presentation panel shows its auto-play settings (Sender: a part of the tile).
  std::function<bool(TObject* sender)> AutoPlaySettingsVisible;
  // The albums' page shown.
  std::function<void()> RefreshAlbums;
  // The page switch: the steps of the features that follow the page shown (a page or a title mode as a number).
  std::function<void()> EndInPlaceEdit;
};
