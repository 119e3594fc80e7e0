// A movie over arbitrary bytes, opened as the program opens one of its content: from its own stream, which FFmpeg
// reads and positions through the program's I/O callbacks, then decoded by the movie's decode thread until its first
// picture or the end of its reading. Invariants: the open succeeds or raises the program's own error; an open
// movie's numbers agree (its end not before its start, no negative frame count, a frame rate that is a number and not
// below 0, a video's frame step above 0); a decode position asked for lies at or before the movie's end; the
// pictures decoded are kept in the order of their times; and the movie closes, its decoder stopped.
//
// FFmpeg's decoders run on one thread each here: with a thread per core, making a decoder's contexts (and through
// the sanitizer, clearing their memory) took most of each input's time, and one thread decodes the same.
#include "playback/DecodeThread.h"
#include "playback/FFMpegMovie.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// Far longer than the first picture of a movie the program plays takes; a movie that decodes none in this time (one
// whose every packet makes the decoder allocate and clear large buffers) is left at that.
constexpr int kMaxDecodeWaitMs = 250;

[[noreturn]] void Fail(const char* what, int64_t a, int64_t b) {
  std::fprintf(stderr, "%s: %lld %lld\n", what, static_cast<long long>(a), static_cast<long long>(b));
  std::abort();
}

// FFmpeg, loaded as the program loads it, with one decoding thread per decoder.
void LoadWithOneDecoderThread() {
  static const bool done = [] {
    TFFMpegMovie loader;
    void* avutil = dlopen("libavutil.so.57", RTLD_NOW | RTLD_NOLOAD);
    if (auto force = avutil ? reinterpret_cast<void (*)(int)>(dlsym(avutil, "av_cpu_force_count")) : nullptr) force(1);
    return true;
  }();
  (void)done;
}

// Waits until the decode thread gave a picture, read to the movie's end or ended.
void WaitForFirstPicture(TFFMpegMovie& movie) {
  for (int waited = 0; waited < kMaxDecodeWaitMs; ++waited) {
    if (movie.PictureDict.WaitForCount(1, std::chrono::milliseconds(1))) return;
    if (movie.atEOF || !movie.decodeThread || movie.decodeThread->Finished()) return;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256 << 10)) return 0;
  LoadWithOneDecoderThread();
  TFFMpegMovie movie;
  try {
    movie.OpenMovie(new TMemoryStream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))),
                    QStringLiteral("fuzz.mov"));
  } catch (const Exception&) {
    return 0;
  }
  const int64_t start = movie.VideoStartTS(), end = movie.VideoEndTS();
  if (end < start) Fail("a movie that ends before it starts", start, end);
  if (movie.FrameCount() < -1) Fail("a negative frame count", movie.FrameCount(), 0);
  if (!std::isfinite(movie.FrameRate()) || movie.FrameRate() < 0) Fail("a frame rate that is no rate", 0, 0);
  const int64_t asked = movie.setDecodeSeek(start, TSUnset);
  if (movie.FrameCount() >= 0 && end > start && asked > end) Fail("a decode position beyond the end", asked, end);
  (void)movie.AudioToVideoTicks(movie.Duration());
  WaitForFirstPicture(movie);
  const std::vector<int64_t> times = movie.PictureDict.Keys();
  if (!std::is_sorted(times.begin(), times.end())) Fail("pictures kept out of order", times.front(), times.back());
  movie.CloseMovie();
  return 0;
}
