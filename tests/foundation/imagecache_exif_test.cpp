// Finding the picture a camera embeds in a JPEG's Exif block: the files are outside input, so every damaged
// offset, count and length must give nothing rather than a range outside the bytes.
#include "foundation/imagecache/ExifThumbnail.h"
#include "tools/camerajpeg/CameraJpeg.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Where CameraJpeg puts things: the TIFF block after the start, the marker, the length and "Exif\0\0"; its
// second directory (three entries: compression, offset, length) after a first one of one entry.
constexpr int Tiff = 2 + 2 + 2 + 6;
constexpr int FirstLink = Tiff + 8 + 2 + 12;
constexpr int SecondCount = Tiff + 26;
constexpr int CompressionValue = SecondCount + 2 + 8;
constexpr int OffsetValue = SecondCount + 2 + 12 + 8;
constexpr int LengthValue = SecondCount + 2 + 24 + 8;
constexpr int Embedded = Tiff + 26 + 2 + 36 + 4;

QImage filled(int w, int h, QColor c) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(c);
  return image;
}

QByteArray camera(bool bigEndian = false) {
  TCameraJpeg how;
  how.thumbnail = filled(16, 12, Qt::green);
  how.bigEndian = bigEndian;
  return CameraJpeg(filled(64, 48, Qt::red), how);
}

std::optional<TExifThumbnail> find(const QByteArray& bytes) {
  return FindExifThumbnail(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

void put16(QByteArray& b, int at, uint16_t v) {
  b[at] = char(v);
  b[at + 1] = char(v >> 8);
}

void put32(QByteArray& b, int at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}

// An APP segment that is not the Exif block.
QByteArray segment(char marker, const QByteArray& body) {
  QByteArray s("\xFF");
  s.append(marker).append(char((body.size() + 2) >> 8)).append(char(body.size() + 2)).append(body);
  return s;
}

} // namespace

TEST(ExifThumbnail, FoundInBothByteOrdersWhereTheFileSaysItIs) {
  for (bool big : {false, true}) {
    const QByteArray file = camera(big);
    const auto found = find(file);
    ASSERT_TRUE(found) << big;
    EXPECT_EQ(found->offset, size_t(Embedded));
    const QImage embedded =
        QImage::fromData(QByteArray::fromRawData(file.constData() + found->offset, qsizetype(found->length)), "JPEG");
    EXPECT_EQ(embedded.size(), QSize(16, 12));
  }
}

TEST(ExifThumbnail, DamagedBlocksGiveNothing) {
  const QByteArray good = camera();
  ASSERT_TRUE(find(good));
  const int length = int(find(good)->length);
  const int exifEnd = Embedded + length; // where the Exif segment ends: the embedded picture comes last
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
    bool found;
  };
  const Case cases[] = {
      {"untouched", [](QByteArray&) {}, true},
      {"not a JPEG", [](QByteArray& b) { b[1] = char(0xD9); }, false},
      {"an unknown byte order", [](QByteArray& b) { b[Tiff] = 'X'; }, false},
      {"no mark 42", [](QByteArray& b) { put16(b, Tiff + 2, 43); }, false},
      {"no second directory", [](QByteArray& b) { put32(b, FirstLink, 0); }, false},
      {"the second directory is the first", [](QByteArray& b) { put32(b, FirstLink, 8); }, false},
      {"the second directory past the block", [=](QByteArray& b) { put32(b, FirstLink, uint32_t(exifEnd - Tiff)); },
       false},
      {"entries past the block", [](QByteArray& b) { put16(b, SecondCount, 0xFFFF); }, false},
      {"fewer entries: no length", [](QByteArray& b) { put16(b, SecondCount, 2); }, false},
      {"an uncompressed thumbnail", [](QByteArray& b) { put16(b, CompressionValue, 1); }, false},
      {"the picture past the block", [=](QByteArray& b) { put32(b, OffsetValue, uint32_t(exifEnd - Tiff)); }, false},
      {"a length past the block", [=](QByteArray& b) { put32(b, LengthValue, uint32_t(length + 1)); }, false},
      {"a length that wraps", [](QByteArray& b) { put32(b, LengthValue, 0xFFFFFFFF); }, false},
      {"an offset that wraps", [](QByteArray& b) { put32(b, OffsetValue, 0xFFFFFFF0); }, false},
      {"too short to be a JPEG", [](QByteArray& b) { put32(b, LengthValue, 3); }, false},
      {"no JPEG at the offset", [](QByteArray& b) { b[Embedded] = 0; }, false},
      {"the segment longer than the file", [](QByteArray& b) { b.truncate(Embedded + 10); }, false},
      {"a segment length below 2", [](QByteArray& b) { put16(b, 4, 0x0100); }, false},
      {"the picture's scan before any Exif block", [](QByteArray& b) { b.insert(2, segment('\xDA', "x")); }, false},
      {"fill bytes before the marker", [](QByteArray& b) { b.insert(2, "\xFF\xFF"); }, true},
      {"another block first", [](QByteArray& b) { b.insert(2, segment('\xE1', "http://ns.adobe.com/xap/1.0/")); },
       true},
  };
  for (const Case& c : cases) {
    QByteArray file = good;
    c.damage(file);
    const auto found = find(file);
    EXPECT_EQ(bool(found), c.found) << c.what;
    if (found) {
      EXPECT_LE(found->offset + found->length, size_t(file.size())) << c.what;
    }
  }
  EXPECT_FALSE(FindExifThumbnail(nullptr, 0));
  EXPECT_FALSE(find(QByteArray("\xFF\xD8", 2)));
}

// Cameras put the block first or second; a file whose segments never end is not walked to its end.
TEST(ExifThumbnail, SegmentsBeforeTheBlockAreBounded) {
  for (int before : {63, 64}) {
    QByteArray file = camera();
    for (int i = 0; i < before; ++i)
      file.insert(2, segment('\xE2', "ICC"));
    EXPECT_EQ(bool(find(file)), before == 63) << before;
  }
}

// A head of the file will do once it holds the block; any shorter cut gives nothing.
TEST(ExifThumbnail, EveryCutOfTheFileIsSafe) {
  const QByteArray file = camera();
  const size_t end = size_t(Embedded) + find(file)->length;
  for (qsizetype n = 0; n <= file.size(); ++n) {
    const auto found = find(file.left(n));
    EXPECT_EQ(bool(found), size_t(n) >= end) << n;
  }
}
