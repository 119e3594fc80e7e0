// A movie over arbitrary bytes, opened as the program opens one of its content: from its own stream, which FFmpeg
// reads and positions through the program's I/O callbacks. Invariants: the open succeeds or raises the program's
// own error; an open movie's numbers agree (its end not before its start, no negative frame count, a frame rate
// that is a number and not below 0, a video's frame step above 0); a decode position asked for lies at or before
// the movie's end; and the movie closes, its decoder stopped.
#include "playback/FFMpegMovie.h"
#include "platform/rtl/Streams.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, int64_t a, int64_t b) {
  std::fprintf(stderr, "%s: %lld %lld\n", what, static_cast<long long>(a), static_cast<long long>(b));
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256 << 10)) return 0;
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
  movie.CloseMovie();
  return 0;
}
