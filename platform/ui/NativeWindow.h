// A control with a native window of its own, for a library that draws into a window by its id.
// The toolkit never paints it; the control tells its owner when the window was made anew, when
// it must be drawn again and when it was shown or hidden.
#pragma once

#include "platform/ui/Controls.h"

#include <QSize>
#include <cstdint>

class TNativeWindowControl : public TWinControl {
public:
  using TWinControl::TWinControl;

  // The native window's id, the window made on first use; 0 where the platform has none.
  uintptr_t NativeHandle();
  // The native window's id as it stands, 0 while there is none; makes nothing.
  uintptr_t CurrentHandle() const;
  // The client size in device pixels.
  QSize DeviceSize() const;

protected:
  // The native window was made anew (its id changed): whatever was bound to the old one is gone.
  virtual void OnHandleRecreated() {}
  // The window must be drawn again.
  virtual void Exposed() {}
  virtual void VisibilityChanged(bool Visible) { (void)Visible; }

private:
  QWidget* CreateWidget() override;
  bool WidgetEvent(QEvent* Event) override;
};
