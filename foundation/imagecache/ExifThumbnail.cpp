#include "foundation/imagecache/ExifThumbnail.h"

#include <cstring>

namespace {

constexpr uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kAPP1 = 0xE1;
// Segments looked at for the Exif block; cameras write it first or second.
constexpr int kMaxSegments = 64;
constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

constexpr uint16_t kTagCompression = 0x0103, kTagJpegOffset = 0x0201, kTagJpegLength = 0x0202;
constexpr uint16_t kTypeShort = 3, kTypeLong = 4;
constexpr uint16_t kCompressionJpeg = 6;
constexpr size_t kEntrySize = 12;

// The TIFF structure inside the Exif block: every number is read in its byte order and only from inside it.
class TTiff {
public:
  TTiff(const uint8_t* data, size_t size) : d(data), n(size) {}

  // The byte order and the mark 42; the offset of the first directory.
  bool Header(uint32_t& firstDirectory) {
    if (n < 8) return false;
    if (d[0] == 'I' && d[1] == 'I')
      little = true;
    else if (!(d[0] == 'M' && d[1] == 'M'))
      return false;
    uint16_t mark = 0;
    return u16(2, mark) && mark == 42 && u32(4, firstDirectory);
  }

  // A directory at offset: its entry count, checked to fit together with the link to the next one.
  bool Directory(uint32_t offset, uint16_t& count) const {
    if (offset < 8 || !u16(offset, count)) return false;
    const size_t needed = 2 + size_t(count) * kEntrySize + 4;
    return needed <= n - offset;
  }
  // The offset of the directory after the one at offset (0 when none); the directory was checked.
  uint32_t Next(uint32_t offset, uint16_t count) const {
    uint32_t next = 0;
    u32(offset + 2 + size_t(count) * kEntrySize, next);
    return next;
  }
  // The tag of entry i and its value when it is one short or one long number held in the entry itself.
  bool Entry(uint32_t offset, uint16_t i, uint16_t& tag, uint32_t& value) const {
    const size_t at = offset + 2 + size_t(i) * kEntrySize;
    uint16_t type = 0;
    uint32_t count = 0;
    if (!u16(at, tag) || !u16(at + 2, type) || !u32(at + 4, count) || count != 1) return false;
    if (type == kTypeLong) return u32(at + 8, value);
    uint16_t shortValue = 0;
    if (type != kTypeShort || !u16(at + 8, shortValue)) return false;
    value = shortValue;
    return true;
  }

  size_t Size() const { return n; }
  const uint8_t* At(size_t offset) const { return d + offset; }

private:
  bool u16(size_t at, uint16_t& v) const {
    if (at > n || n - at < 2) return false;
    v = little ? uint16_t(d[at] | d[at + 1] << 8) : uint16_t(d[at] << 8 | d[at + 1]);
    return true;
  }
  bool u32(size_t at, uint32_t& v) const {
    if (at > n || n - at < 4) return false;
    const uint8_t* p = d + at;
    v = little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
               : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    return true;
  }

  const uint8_t* d;
  size_t n;
  bool little = false;
};

// The embedded JPEG named by the second directory (the first one's successor), relative to the TIFF block.
std::optional<TExifThumbnail> inTiff(const uint8_t* data, size_t size) {
  TTiff tiff(data, size);
  uint32_t first = 0;
  uint16_t count = 0;
  if (!tiff.Header(first) || !tiff.Directory(first, count)) return std::nullopt;
  const uint32_t second = tiff.Next(first, count);
  if (second == 0 || second == first || !tiff.Directory(second, count)) return std::nullopt;
  std::optional<uint32_t> offset, length;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t tag = 0;
    uint32_t value = 0;
    if (!tiff.Entry(second, i, tag, value)) continue;
    if (tag == kTagJpegOffset) offset = value;
    if (tag == kTagJpegLength) length = value;
    if (tag == kTagCompression && value != kCompressionJpeg) return std::nullopt; // an uncompressed thumbnail
  }
  if (!offset || !length || *offset > tiff.Size() || *length > tiff.Size() - *offset || *length < 4)
    return std::nullopt;
  const uint8_t* jpeg = tiff.At(*offset);
  if (jpeg[0] != 0xFF || jpeg[1] != kSOI) return std::nullopt;
  return TExifThumbnail{*offset, *length};
}

} // namespace

std::optional<TExifThumbnail> FindExifThumbnail(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != kSOI) return std::nullopt;
  size_t pos = 2;
  for (int segment = 0; segment < kMaxSegments; ++segment) {
    if (pos >= size || data[pos] != 0xFF) return std::nullopt;
    while (pos < size && data[pos] == 0xFF) // fill bytes before the marker
      ++pos;
    if (pos >= size) return std::nullopt;
    const uint8_t marker = data[pos++];
    if (marker == kSOS || marker == kEOI || marker == 0) return std::nullopt; // the picture begins: no Exif block
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;       // markers without a length
    if (size - pos < 2) return std::nullopt;
    const size_t length = size_t(data[pos]) << 8 | data[pos + 1];
    if (length < 2 || length > size - pos) return std::nullopt;
    if (marker == kAPP1 && length >= 2 + sizeof kExifHeader &&
        std::memcmp(data + pos + 2, kExifHeader, sizeof kExifHeader) == 0) {
      const size_t tiff = pos + 2 + sizeof kExifHeader;
      std::optional<TExifThumbnail> found = inTiff(data + tiff, pos + length - tiff);
      if (found) found->offset += tiff;
      return found;
    }
    pos += length;
  }
  return std::nullopt;
}
