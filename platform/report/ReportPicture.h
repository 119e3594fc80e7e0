// The pictures of a report as laid-out pages hold them: the bytes of the picture's file, decoded only when
// the picture is drawn, so that pages keep their pictures in the files' compressed form; or a picture that was
// made in memory for the report, as it is.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

class TStream;

// The largest picture read for a report, encoded.
constexpr int64_t kMaxReportPictureBytes = 64 << 20;

class TReportPicture {
public:
  // Null when the bytes hold no picture that can be read.
  static std::shared_ptr<const TReportPicture> FromBytes(QByteArray bytes);
  // Its size alone, for laying pages out that are not drawn: read from the start of the stream, and from the rest
  // (at most maxBytes in all) only when the start does not give it; null as above.
  static std::shared_ptr<const TReportPicture> SizeFrom(TStream& stream, int64_t maxBytes);
  // Null for a null image.
  static std::shared_ptr<const TReportPicture> FromImage(QImage image);
  // Read from the stream's position (at most kMaxReportPictureBytes): its bytes, or with sizeOnly its size alone.
  static std::shared_ptr<const TReportPicture> Read(TStream& stream, bool sizeOnly);
  const QByteArray& Bytes() const { return fBytes; }
  // As the picture is shown (turned as its file says).
  QSize Size() const { return fSize; }
  // The picture made in memory, else the bytes decoded at Size(): a null image when they cannot be decoded after
  // all (or there are none).
  QImage Decode() const;

  TReportPicture(QByteArray bytes, QSize size) : fBytes(std::move(bytes)), fSize(size) {}

private:
  friend class TPictureDecoder;
  QByteArray fBytes;
  QSize fSize;
  QImage fImage;
};

// Decodes pictures for one output, keeping the last few: a picture shown again soon after (the same bytes, or the
// same pixels made in memory) is decoded once and gives the very same image, which an output may then store once.
class TPictureDecoder {
public:
  QImage Image(const TReportPicture& picture);

private:
  static constexpr size_t kKept = 8;
  struct TEntry {
    QByteArray Bytes;
    QImage Image;
  };
  std::vector<TEntry> fEntries; // the latest last
};
