// The main window's own window messages: work that waits until the current event is handled.
#pragma once

#include "content/RefreshItems.h" // the refresh messages any feature may post
#include "platform/ui/Messages.h"
#include "playback/ViewerMessages.h"
#include "uikit/controls/SarnPopupList.h" // the pop-up list's notices to the active form

constexpr unsigned WM_Sideload = WM_USER + 0x1FF;
constexpr unsigned WM_HideSplash = WM_USER + 0x20E;

// The class name under which the main window is found by a second start.
inline constexpr char kMainWindowClass[] = "TfVelmora";
// The shared memory of the hand-over, named further by the user file (shell/Sideload.h).
inline constexpr char kSideloadMemoryName[] = "Local\\Velmora.sideload";
