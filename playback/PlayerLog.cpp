#include "playback/PlayerLog.h"

#include "playback/FFMpegApi.h"

#include <memory>
#include <mutex>

namespace {

std::mutex procLock;
std::shared_ptr<const TLogProc> procShared; // under procLock

} // namespace

void PlayerLog::SetProc(TLogProc proc) {
  std::shared_ptr<const TLogProc> next = proc ? std::make_shared<const TLogProc>(std::move(proc)) : nullptr;
  std::lock_guard g(procLock);
  procShared.swap(next);
}

void PlayerLog::Report(int level, const QString& text) {
  AVProc.av_log(nullptr, level, "%s\n", text.toUtf8().constData());
  std::shared_ptr<const TLogProc> proc;
  {
    std::lock_guard g(procLock);
    proc = procShared;
  }
  // Called outside the lock: the procedure may take a lock of its own.
  if (proc) (*proc)(text);
}
