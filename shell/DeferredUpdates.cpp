/*
 * Keeps one counted record per control and a separate counter for the whole-window lock; only the
 * first opening and the last closing of each stretch reach the supplied callbacks, and each
 * callback is skipped when unset.
 */
#include "shell/DeferredUpdates.h"

int TDeferredUpdates::IndexOf(TWinControl* aControl) const {
  for (int i = 0; i < deferredUpdates.size(); ++i)
    if (deferredUpdates[i].aControl == aControl) return i;
  return -1;
}

bool TDeferredUpdates::UpdatesDeferred(TWinControl* aControl) const {
  // A null control asks whether any control has a stretch open.
  return aControl ? IndexOf(aControl) >= 0 : !deferredUpdates.isEmpty();
}

void TDeferredUpdates::DeferUpdate(TWinControl* aControl) {
  int i = IndexOf(aControl);
  if (i < 0) {
    deferredUpdates.append({aControl, 0});
    i = int(deferredUpdates.size()) - 1;
  }
  // Only a control's outermost stretch turns its redraw off; nested stretches only raise the
  // count.
  if (deferredUpdates[i].Counter == 0) {
    if (SetRedraw) SetRedraw(aControl, false);
    // The worker is paused once for the whole list, and let go when the list empties.
    if (!fDeferPaused) {
      fDeferPaused = true;
      if (PauseCache) PauseCache(true);
    }
  }
  ++deferredUpdates[i].Counter;
}

void TDeferredUpdates::DeferUpdateEnd(TWinControl* aControl) {
  const int i = IndexOf(aControl);
  // A control with no open stretch is ignored, so an unmatched end does nothing.
  if (i < 0) return;
  if (--deferredUpdates[i].Counter > 0) return;
  deferredUpdates.removeAt(i);
  if (SetRedraw) SetRedraw(aControl, true);
  if (deferredUpdates.isEmpty() && fDeferPaused) {
    fDeferPaused = false;
    if (PauseCache) PauseCache(false);
  }
}

void TDeferredUpdates::LockUpdate() {
  if (++fLockUpdateCounter != 1) return;
  if (PauseCache) PauseCache(true);
  if (LockWindow) LockWindow(true);
}

void TDeferredUpdates::UnlockUpdate() {
  // Extra unlocks are ignored; the window is unlocked before the worker resumes, the reverse of
  // LockUpdate's order.
  if (fLockUpdateCounter <= 0) return;
  if (--fLockUpdateCounter > 0) return;
  if (LockWindow) LockWindow(false);
  if (PauseCache) PauseCache(false);
}
