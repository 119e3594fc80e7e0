#include "JourneyStack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

constexpr size_t kStackBytes = size_t(64) << 20; // mapped as used

struct TSide {
  ucontext_t Context{};
  const void* Bottom = nullptr; // the stack, for the address sanitizer
  size_t Size = 0;
  void* Tsan = nullptr; // the fiber, for the thread sanitizer
};

TSide gProgram, gJourney;
const std::function<int()>* gBody = nullptr;
const std::function<void()>* gAtRest = nullptr; // what the journey waits to have run at the program's rest
int gResult = 0;
bool gInJourney = false, gDone = false;
// Since when the program's side runs while the journey waits to go on (steady clock, ms); 0 while it does not.
std::atomic<int64_t> gProgramSince{0};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Leaves From for To; returns when something switches back to From. The sanitizers are told of every switch.
void Switch(TSide& From, TSide& To, bool FromEnds = false) {
#if defined(__SANITIZE_ADDRESS__)
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(FromEnds ? nullptr : &fake, To.Bottom, To.Size);
#endif
#if defined(__SANITIZE_THREAD__)
  __tsan_switch_to_fiber(To.Tsan, 0);
#endif
  gProgramSince = &To == &gProgram && !FromEnds ? NowMs() : 0;
  swapcontext(&From.Context, &To.Context);
#if defined(__SANITIZE_ADDRESS__)
  // Back on From: whoever switched here was on the other side.
  TSide& other = &From == &gJourney ? gProgram : gJourney;
  __sanitizer_finish_switch_fiber(fake, &other.Bottom, &other.Size);
#endif
}

void JourneyEntry() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(nullptr, &gProgram.Bottom, &gProgram.Size);
#endif
  gResult = (*gBody)();
  gDone = true;
  Switch(gJourney, gProgram, true);
  std::abort(); // never resumed
}

// The journey goes on until it lets the program run again (or ends); nothing while it is running already, as when
// the program's timer fires in events that a step of the journey processes itself.
void Resume() {
  if (gInJourney || gDone) return;
  gInJourney = true;
  Switch(gProgram, gJourney);
  gInJourney = false;
}

// Watches the program's side from a thread of its own until the journey has ended.
class THangWatch {
public:
  THangWatch(int HangMs, const std::function<void(int)>& OnHang)
      : fThread([this, HangMs, OnHang] {
          std::unique_lock lock(fMutex);
          while (!fEnded) {
            fWake.wait_for(lock, std::chrono::milliseconds(100));
            const int64_t since = gProgramSince;
            if (since && NowMs() - since > HangMs) OnHang(int(NowMs() - since));
          }
        }) {}
  ~THangWatch() {
    {
      std::lock_guard lock(fMutex);
      fEnded = true;
    }
    fWake.notify_one();
    fThread.join();
  }
  THangWatch(const THangWatch&) = delete;
  THangWatch& operator=(const THangWatch&) = delete;

private:
  std::mutex fMutex;
  std::condition_variable fWake;
  bool fEnded = false;
  std::thread fThread;
};

} // namespace

int RunBesideProgram(const std::function<int()>& Journey, int HangMs, const std::function<void(int)>& OnHang) {
  void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) {
    std::fprintf(stderr, "journey: no stack for the journey\n");
    return 2;
  }
  gBody = &Journey;
  getcontext(&gJourney.Context);
  gJourney.Context.uc_stack.ss_sp = stack;
  gJourney.Context.uc_stack.ss_size = kStackBytes;
  gJourney.Context.uc_link = nullptr;
  makecontext(&gJourney.Context, JourneyEntry, 0);
  gJourney.Bottom = stack;
  gJourney.Size = kStackBytes;
#if defined(__SANITIZE_THREAD__)
  gProgram.Tsan = __tsan_get_current_fiber();
  gJourney.Tsan = __tsan_create_fiber(0);
#endif

  // The application comes with the journey's first test: the program's side runs its events once it is there,
  // and a timer in every loop of it, nested ones too, lets the journey go on.
  std::unique_ptr<QTimer> timer;
  const THangWatch watch(HangMs, OnHang);
  Resume();
  while (!gDone) {
    if (!timer && QCoreApplication::instance()) {
      timer = std::make_unique<QTimer>();
      timer->setInterval(1);
      QObject::connect(timer.get(), &QTimer::timeout, [] { Resume(); });
      timer->start();
    }
    if (timer)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    else
      Resume();
    // Back here, the program is in no handler.
    if (gAtRest) std::exchange(gAtRest, nullptr)->operator()();
  }
  timer.reset();
#if defined(__SANITIZE_THREAD__)
  __tsan_destroy_fiber(gJourney.Tsan);
#endif
  munmap(stack, kStackBytes);
  return gResult;
}

bool RunAtProgramRest(const std::function<void()>& Action, int TimeoutMs) {
  if (!gInJourney) {
    Action();
    return true;
  }
  QElapsedTimer t;
  t.start();
  gAtRest = &Action;
  while (gAtRest == &Action && t.elapsed() < TimeoutMs)
    Switch(gJourney, gProgram);
  const bool ran = gAtRest != &Action;
  if (!ran) gAtRest = nullptr;
  return ran;
}

void LetProgramRun() {
  if (!gInJourney) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return;
  }
  Switch(gJourney, gProgram);
}
