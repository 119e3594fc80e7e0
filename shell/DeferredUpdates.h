// Deferred repaint: stretches of changes to one control (nested freely, also across controls) and to
// the whole window, with the picture cache's worker paused while any is open. The bookkeeping needs no
// window; the main window supplies what switching redraw and pausing the worker mean.
#pragma once

#include <QList>
#include <functional>

class TWinControl;

struct TDeferUpdateRecord {
  TWinControl* aControl = nullptr;
  int Counter = 0;
};

class TDeferredUpdates {
public:
  // Redraw of the control off (false) or back on (true).
  std::function<void(TWinControl*, bool on)> SetRedraw;
  // The picture cache's worker paused (true) or let go (false); calls are balanced.
  std::function<void(bool pause)> PauseCache;
  // The whole window locked (true) or unlocked (false).
  std::function<void(bool lock)> LockWindow;

  void DeferUpdate(TWinControl* aControl);
  void DeferUpdateEnd(TWinControl* aControl);
  bool UpdatesDeferred(TWinControl* aControl) const;
  void LockUpdate();
  void UnlockUpdate();
  bool UpdatesLocked() const { return fLockUpdateCounter > 0; }

private:
  int IndexOf(TWinControl* aControl) const;
  QList<TDeferUpdateRecord> deferredUpdates;
  int fLockUpdateCounter = 0;
  bool fDeferPaused = false;
};

// Brackets that end their stretch also when the code between raises.
class TDeferUpdateGuard {
public:
  TDeferUpdateGuard(TDeferredUpdates& d, TWinControl* c) : fD(d), fC(c) { fD.DeferUpdate(fC); }
  ~TDeferUpdateGuard() { fD.DeferUpdateEnd(fC); }
  TDeferUpdateGuard(const TDeferUpdateGuard&) = delete;
  TDeferUpdateGuard& operator=(const TDeferUpdateGuard&) = delete;

private:
  TDeferredUpdates& fD;
  TWinControl* fC;
};

class TLockUpdateGuard {
public:
  explicit TLockUpdateGuard(TDeferredUpdates& d) : fD(d) { fD.LockUpdate(); }
  ~TLockUpdateGuard() { fD.UnlockUpdate(); }
  TLockUpdateGuard(const TLockUpdateGuard&) = delete;
  TLockUpdateGuard& operator=(const TLockUpdateGuard&) = delete;

private:
  TDeferredUpdates& fD;
};
