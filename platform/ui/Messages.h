// Window messages: opaque window handles, the message record, and the main thread's queue.
#pragma once

#include "platform/rtl/Objects.h"

#include <cstdint>
#include <exception>
#include <functional>

using HWND = uintptr_t; // 0: no window (a message for the thread)
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
  unsigned Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A posted message as the queue holds it.
struct TMsg {
  HWND hwnd = 0;
  unsigned message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// A form's window went minimised, maximised or back to normal, by the program or from outside (a task bar, the
// window manager): wParam SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED.
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETREDRAW = 0x000B;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_ERASEBKGND = 0x0014;
// A control's context menu is asked for at the screen point packed in LParam (PointToLParam).
constexpr unsigned WM_CONTEXTMENU = 0x007B;
constexpr unsigned WM_ACTIVATEAPP = 0x001C;
constexpr unsigned WM_GETMINMAXINFO = 0x0024;
constexpr unsigned WM_NCACTIVATE = 0x0086;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_INITMENUPOPUP = 0x0117;
constexpr unsigned WM_MENUSELECT = 0x011F;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_ENTERMENULOOP = 0x0211;
constexpr unsigned WM_EXITMENULOOP = 0x0212;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned CM_BASE = 0xB000;
constexpr unsigned CM_DIALOGKEY = CM_BASE + 5;
constexpr unsigned CM_MOUSEENTER = CM_BASE + 19;
constexpr unsigned CM_MOUSELEAVE = CM_BASE + 20;
constexpr unsigned CM_RELEASE = CM_BASE + 33;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// A screen point in one LParam: X in the low 16 bits, Y in the next 16, both signed.
constexpr LPARAM PointToLParam(int X, int Y) {
  return LPARAM((uint32_t(uint16_t(int16_t(Y))) << 16) | uint16_t(int16_t(X)));
}
constexpr int LParamX(LPARAM L) {
  return int16_t(uint16_t(L & 0xFFFF));
}
constexpr int LParamY(LPARAM L) {
  return int16_t(uint16_t((L >> 16) & 0xFFFF));
}

// Whatever a handle stands for: a windowed control, or a window of another process.
class IMessageTarget {
public:
  virtual ~IMessageTarget() = default;
  virtual void WndProc(TMessage& Message) = 0;
};

// Runs Target's handler on a message at once and returns the handler's result.
LRESULT DeliverMessage(IMessageTarget& Target, unsigned Msg, WPARAM WParam, LPARAM LParam);

// The handle table. A handle is never reused, so a message to a freed window finds nothing.
HWND AllocateHWnd(IMessageTarget* Target);
void DeallocateHWnd(HWND Handle);
IMessageTarget* FindMessageTarget(HWND Handle);
bool IsWindow(HWND Handle);

// Queues a message for the main thread; any thread may call it. False when the window is unknown.
bool PostMessage(HWND Handle, unsigned Msg, WPARAM WParam, LPARAM LParam);
// Runs the window's handler at once; a call from a worker waits until the main thread ran it (a
// main thread waiting for that worker runs it meanwhile).
LRESULT SendMessage(HWND Handle, unsigned Msg, WPARAM WParam, LPARAM LParam);
// Removes queued copies of a message for a window; returns how many were removed.
int RemoveQueuedMessages(HWND Handle, unsigned Msg);
bool IsMessageQueued(HWND Handle, unsigned Msg);
// Dispatches now the messages queued for the window (0: every queued message); what their
// handlers post meanwhile waits for the next turn. A queued WM_QUIT is removed and dropped. Main
// thread only.
void DispatchQueuedMessages(HWND Handle);

// Hooks see each posted message before its window does, newest hook first; one that sets
// Handled keeps it from the window and from older hooks. They also see the mouse-button presses and
// releases (WM_LBUTTONDOWN to WM_RBUTTONUP, hwnd: the windowed control under the pointer) before
// that control does.
using TMessageHook = std::function<void(TMsg& Msg, bool& Handled)>;
int AddMessageHook(TMessageHook Hook);
void RemoveMessageHook(int Id);
// Runs the hooks on a message, newest first, until one handles it; true when one did.
bool RunMessageHooks(TMsg& Msg);

// Runs Code on the main thread's terms: an exception (of any type) goes to the exception handler (the
// application's, once it is there) instead of unwinding through the toolkit.
void RunGuarded(TObject* Sender, const std::function<void()>& Code);
using TExceptionHandler = std::function<void(TObject* Sender, const std::exception& E)>;
void SetExceptionHandler(TExceptionHandler Handler);
