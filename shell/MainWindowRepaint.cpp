// The main window's deferred repaint: stretches of changes to one control or to the whole window, kept by the
// deferred-updates object; the window supplies what switching redraw, pausing the picture cache and locking
// itself mean.
#include "foundation/imagecache/ImageCache.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/SarnImage.h"

void TfVelmora::DeferUpdate(TWinControl* aControl) {
  fDeferred->DeferUpdate(aControl);
}

void TfVelmora::DeferUpdateEnd(TWinControl* aControl) {
  fDeferred->DeferUpdateEnd(aControl);
}

bool TfVelmora::UpdatesDeferred(TWinControl* aControl) const {
  return fDeferred->UpdatesDeferred(aControl);
}

void TfVelmora::LockUpdate() {
  fDeferred->LockUpdate();
}

void TfVelmora::UnlockUpdate() {
  fDeferred->UnlockUpdate();
}

bool TfVelmora::UpdatesLocked() const {
  return fDeferred->UpdatesLocked();
}

void TfVelmora::RepaintMainArea() {
  if (iMain && IsControlShowing(iMain)) iMain->Repaint();
}

void WireRepaint(TfVelmora& Form) {
  TDeferredUpdates& deferred = *Form.fDeferred;
  deferred.SetRedraw = [](TWinControl* control, bool on) {
    control->Perform(WM_SETREDRAW, on ? 1 : 0, 0);
    if (on && IsControlShowing(control)) control->Invalidate();
  };
  deferred.PauseCache = [&Form](bool pause) {
    // While the window is rebuilt the workers begin no request; waiting for them to finish those in hand (a
    // camera picture's thumbnail each) would keep the window from answering.
    if (Form.anImageCache) Form.anImageCache->Pause(pause, TImageCache::TPauseKind::Hold);
  };
  deferred.LockWindow = [&Form](bool lock) {
    Form.Perform(WM_SETREDRAW, lock ? 0 : 1, 0);
    if (!lock) Form.RepaintMainArea();
  };
}
