#include "playback/FFMpegThread.h"

void TFFMpegThread::doStatusCallback(TFFMpegStatus status) {
  mm->status = status;
  if (mm->StatusCallback) mm->StatusCallback(status);
  if (mm->PlayerStatusCallback) {
    TFFMpegMovie* movie = mm;
    // The handler reads the status as it stands when it runs, as the player expects.
    Synchronize([movie] {
      if (movie->PlayerStatusCallback) movie->PlayerStatusCallback(movie->status.load());
    });
  }
}

QString FatalExceptionText(const TThread* thread) {
  std::exception_ptr e = thread->FatalException();
  if (!e) return QString();
  try {
    std::rethrow_exception(e);
  } catch (const Exception& x) {
    return x.Message();
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}
