// The text the XML reader walks. Either a whole text the caller holds, walked as it is; or text decoded
// a window at a time, from UTF-8 bytes read from a stream or from a text decoded before, with every line
// break (CR, LF or CR LF) made CR LF and a last line without one ended by CR LF. A window holds one
// chunk of text and what the reader still needs from before it (the tag or value it is in), so that
// the memory it takes does not grow with the document.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>

class TStream;

class TXMLTextWindow {
public:
  // Raised while reading bytes that are not UTF-8, so that the caller reads them another way.
  struct ENotUtf8 {};

  // Bytes read from a stream per chunk, and units taken from a decoded text.
  static constexpr qsizetype kChunkBytes = qsizetype(128) << 10;

  // The whole text, walked as it is (no line rule); the caller keeps it alive.
  explicit TXMLTextWindow(const QString& text);
  // UTF-8 from the stream's position on, a leading byte-order mark passed over. More than maxBytes
  // bytes raise EReadError naming `name` and the limit; bytes that are not UTF-8 raise ENotUtf8.
  // The chunk is smaller only where a test wants many edges in a short text.
  TXMLTextWindow(TStream& stream, int64_t maxBytes, const QString& name, qsizetype chunk = kChunkBytes);
  // A text decoded before, its lines read the same way; the caller keeps it alive.
  static TXMLTextWindow Lines(const QString& text);

  TXMLTextWindow(TXMLTextWindow&&) = default;
  TXMLTextWindow(const TXMLTextWindow&) = delete;
  TXMLTextWindow& operator=(const TXMLTextWindow&) = delete;

  const QChar* Data() const { return fData; }
  qsizetype Size() const { return fSize; }
  // Where Data() stands in the whole text.
  int64_t Base() const { return fBase; }
  // Drops the text before keep (0 <= keep <= Size()) and adds the next chunk after what stays; returns
  // keep, by which every position in the window moved down, or -1 (and changes nothing) when the
  // text has ended. A chunk is at least as long as what stays, so a piece larger than a chunk costs
  // no more than its length to carry.
  qsizetype More(qsizetype keep);
  // Reads the rest of the input without keeping it: false when its bytes are not UTF-8.
  bool RestIsUtf8();

private:
  TXMLTextWindow() = default;
  // Decodes up to `count` more units of text into the free room from fSize on; false at the end.
  bool decodeChunk(qsizetype count);
  // Appends the units with the line rule, in the room from fSize on.
  void appendLines(const char16_t* src, qsizetype count);
  void end();
  void reserve(qsizetype units);
  // Reads up to count bytes after the carried ones into fBytes; returns how many it holds in all.
  qsizetype readBytes(qsizetype count);

  const QChar* fData = nullptr;
  qsizetype fSize = 0;
  int64_t fBase = 0;
  bool fEnded = true;
  qsizetype fChunk = kChunkBytes;

  // Windowed text: the room it is decoded into.
  std::unique_ptr<char16_t[]> fRoom;
  qsizetype fCapacity = 0;
  // The last unit read was a CR: its line was ended, and an LF after it belongs to it.
  bool fAfterCR = false;
  bool fAnyText = false;
  // The last unit read.
  char16_t fLast = 0;

  // From a stream: the bytes of one chunk, beginning with those of a character cut at the last edge.
  TStream* fStream = nullptr;
  int64_t fMaxBytes = 0;
  int64_t fRead = 0;
  QString fName;
  std::unique_ptr<unsigned char[]> fBytes;
  qsizetype fByteRoom = 0;
  qsizetype fCarried = 0;
  bool fStarted = false;

  // From a text decoded before: what is still to be read.
  QStringView fRest;
};
