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
