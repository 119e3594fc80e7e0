#include "platform/ui/Messages.h"

#include "platform/rtl/Threads.h"

#include <QCoreApplication>
#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace {

struct Hook {
  int id;
  TMessageHook hook;
};

struct MessageState {
  std::mutex lock; // guards every field below
  QHash<HWND, IMessageTarget*> targets;
  HWND nextHandle = 0x1000;
  std::deque<TMsg> queue;
  bool wakePending = false;
  std::vector<Hook> hooks; // main thread only
  int nextHook = 1;
  TExceptionHandler exceptionHandler; // main thread only
};

MessageState& State() {
  static MessageState* state = new MessageState; // lives as long as the process
  return *state;
}

void DrainQueue();

void WakeMainThreadLocked(MessageState& s) {
  if (s.wakePending) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return; // nothing runs the queue yet; DispatchQueuedMessages still can
  s.wakePending = true;
  QMetaObject::invokeMethod(app, [] { DrainQueue(); }, Qt::QueuedConnection);
}

LRESULT Deliver(HWND handle, unsigned msg, WPARAM w, LPARAM l) {
  IMessageTarget* target = FindMessageTarget(handle);
  return target ? DeliverMessage(*target, msg, w, l) : 0;
}

void DispatchOne(TMsg msg) {
  if (RunMessageHooks(msg) || msg.hwnd == 0) return;
  RunGuarded(nullptr, [&] { Deliver(msg.hwnd, msg.message, msg.wParam, msg.lParam); });
}

bool TakeNext(HWND handle, TMsg& out) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (handle != 0 && it->hwnd != handle) continue;
    out = *it;
    s.queue.erase(it);
    return true;
  }
  return false;
}

// Dispatches the messages for Handle (0: every one) that were queued when it began: messages
// posted meanwhile wait for the next turn, so that a handler posting to itself can neither starve
// painting and input nor keep a pump from returning. The thread's WM_QUIT ends the toolkit's loop
// when EndLoopOnQuit; otherwise every WM_QUIT is dropped.
void DispatchPending(HWND Handle, bool EndLoopOnQuit) {
  MessageState& s = State();
  size_t count;
  {
    std::lock_guard guard(s.lock);
    count = Handle == 0 ? s.queue.size()
                        : static_cast<size_t>(std::count_if(s.queue.begin(), s.queue.end(),
                                                            [Handle](const TMsg& m) { return m.hwnd == Handle; }));
  }
  TMsg msg;
  for (size_t i = 0; i < count && TakeNext(Handle, msg); ++i) {
    if (msg.message == WM_QUIT && (!EndLoopOnQuit || msg.hwnd == 0)) {
      if (EndLoopOnQuit) QCoreApplication::exit(static_cast<int>(msg.wParam));
      continue;
    }
    DispatchOne(msg);
  }
}

void DrainQueue() {
  {
    MessageState& s = State();
    std::lock_guard guard(s.lock);
    s.wakePending = false;
  }
  DispatchPending(0, true);
}

} // namespace

LRESULT DeliverMessage(IMessageTarget& Target, unsigned Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  Target.WndProc(m);
  return m.Result;
}

HWND AllocateHWnd(IMessageTarget* Target) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  const HWND h = s.nextHandle++;
  s.targets.insert(h, Target);
  return h;
}

void DeallocateHWnd(HWND Handle) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  s.targets.remove(Handle);
  // Copies still queued for the window would be dropped at dispatch anyway; drop them now.
  std::erase_if(s.queue, [Handle](const TMsg& m) { return m.hwnd == Handle; });
}

IMessageTarget* FindMessageTarget(HWND Handle) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  return s.targets.value(Handle, nullptr);
}

bool IsWindow(HWND Handle) { return Handle != 0 && FindMessageTarget(Handle) != nullptr; }

bool PostMessage(HWND Handle, unsigned Msg, WPARAM WParam, LPARAM LParam) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  if (Handle != 0 && !s.targets.contains(Handle)) return false;
  s.queue.push_back(TMsg{Handle, Msg, WParam, LParam});
  WakeMainThreadLocked(s);
  return true;
}

LRESULT SendMessage(HWND Handle, unsigned Msg, WPARAM WParam, LPARAM LParam) {
  if (IsMainThread()) return Deliver(Handle, Msg, WParam, LParam);
  // Through the threads' synchronised calls, so that a main thread waiting for this worker still
  // runs the handler instead of deadlocking.
  LRESULT result = 0;
  TThread::Synchronize(nullptr, [&] { RunGuarded(nullptr, [&] { result = Deliver(Handle, Msg, WParam, LParam); }); });
  return result;
}

int RemoveQueuedMessages(HWND Handle, unsigned Msg) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  return static_cast<int>(
      std::erase_if(s.queue, [&](const TMsg& m) { return m.hwnd == Handle && m.message == Msg; }));
}

bool IsMessageQueued(HWND Handle, unsigned Msg) {
  MessageState& s = State();
  std::lock_guard guard(s.lock);
  for (const TMsg& m : s.queue)
    if (m.hwnd == Handle && m.message == Msg) return true;
  return false;
}

void DispatchQueuedMessages(HWND Handle) { DispatchPending(Handle, false); }

int AddMessageHook(TMessageHook Hook) {
  MessageState& s = State();
  const int id = s.nextHook++;
  s.hooks.push_back({id, std::move(Hook)});
  return id;
}

void RemoveMessageHook(int Id) {
  std::erase_if(State().hooks, [Id](const Hook& h) { return h.id == Id; });
}

bool RunMessageHooks(TMsg& Msg) {
  // A hook may add or remove hooks (a list closing removes its own): the ones there at the start run,
  // unless removed meanwhile, each from a copy of itself.
  std::vector<int> ids;
  for (const Hook& h : State().hooks) ids.push_back(h.id);
  bool handled = false;
  for (auto id = ids.rbegin(); id != ids.rend() && !handled; ++id) {
    const std::vector<Hook>& hooks = State().hooks;
    const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == *id; });
    if (it == hooks.end()) continue;
    const TMessageHook hook = it->hook;
    hook(Msg, handled);
  }
  return handled;
}

void SetExceptionHandler(TExceptionHandler Handler) { State().exceptionHandler = std::move(Handler); }

void RunGuarded(TObject* Sender, const std::function<void()>& Code) {
  const auto report = [Sender](const std::exception& e) {
    const TExceptionHandler& handler = State().exceptionHandler;
    if (handler)
      handler(Sender, e);
    else
      qWarning("Unhandled exception: %s", e.what());
  };
  try {
    Code();
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(Exception(QStringLiteral("Unknown exception")));
  }
}
