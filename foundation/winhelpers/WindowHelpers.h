// Window-bound helpers the subsystems share (PostMessageUnique is in WinHelpers.h): pumping a window's messages,
// cloning a control tree, visibility up the parent chain and by action, keeping a form on its monitor, and
// bitmap masks and regions.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"

#include <QRegion>

// Dispatches every message queued for the window (0: every queued message and pending event of
// the main thread); a quit message is removed and dropped.
void PumpMessages(HWND Window);
// A copy of Component (of its class, with its owner) named NewName, placed on Parent when one is
// given. A text containing "%" is formatted with FormatArg; a windowed control's children are
// cloned in order, each named NewName + its own name. Nil when the class cannot be cloned or the
// copy fails.
TComponent* CloneComponent(TComponent* Component, const QString& NewName, const QString& FormatArg,
                           TWinControl* Parent);
// The control and every parent up the chain are visible; false for nil.
bool IsControlShowing(TControl* Control);
// A control with an action may show only while its action is visible; one without may always.
bool ActionVisible(const TControl* Control);
// Moves the form so that it lies on the monitor that holds most of it (the monitor's full bounds);
// a form larger than the monitor ends at the monitor's top-left corner.
void KeepFormOnMonitor(TForm* Form);
// Recolours in place: pixels of Color become black when bit 0 of Mode is set, else white; the
// others stay when Mode < 2, else become white when bit 0 is set, else black.
void MakeBitmapMask(TBitmap* Bitmap, TColor Color, int Mode);
// The region of the bitmap's black pixels, made column by column of vertical runs one pixel wide;
// empty when there are none.
QRegion BitmapToRegion(const TBitmap* Bitmap);
