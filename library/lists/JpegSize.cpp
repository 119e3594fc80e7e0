/*
 * Walks a JPEG's segment heads through the read callback, from just after the start marker, up to
 * the first start-of-frame, and returns the size it holds.
 */
#include "library/lists/JpegSize.h"

namespace {
constexpr int kMaxSegments = 4096; // far more than any real header holds

int BigEndian16(const QByteArray& b, int at) {
  return (uchar(b[at]) << 8) | uchar(b[at + 1]);
}
} // namespace

std::optional<QSize> JpegFrameSize(const std::function<QByteArray(qint64 offset, int count)>& read) {
  const QByteArray start = read(0, 2);
  if (start.size() < 2 || uchar(start[0]) != 0xFF || uchar(start[1]) != 0xD8) return std::nullopt;
  qint64 at = 2;
  for (int segment = 0; segment < kMaxSegments; ++segment) {
    const QByteArray head = read(at, 4);
    if (head.size() < 4 || uchar(head[0]) != 0xFF) return std::nullopt;
    const uchar marker = uchar(head[1]);
    const int length = BigEndian16(head, 2);
    if (length < 2) return std::nullopt;
    if (marker == 0xC0 || marker == 0xC1) {
      const QByteArray frame = read(at + 4, 5); // precision, height, width
      if (frame.size() < 5) return std::nullopt;
      // In the frame bytes after the segment head, bytes 1 and 2 hold the height and bytes 3 and 4
      // the width.
      return QSize(BigEndian16(frame, 3), BigEndian16(frame, 1));
    }
    // The length counts its own two bytes but not the marker's, so the next segment starts 2 +
    // length on.
    at += 2 + length;
  }
  return std::nullopt;
}
