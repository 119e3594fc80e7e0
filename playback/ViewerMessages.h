// The viewer's own window messages, posted to the main window and handled by the viewer's view.
#pragma once

#include "platform/ui/Messages.h"

constexpr unsigned WM_NextItem = WM_USER + 0x205;
constexpr unsigned WM_UpdateTrackers = WM_USER + 0x20B;
