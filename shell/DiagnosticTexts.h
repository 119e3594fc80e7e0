// The texts of the main window's diagnostics, made without a window: the debug memo's lines with their repeat
// counts, the trees the debug page walks, the memory report, the movie report and the live memory read-out.
#pragma once

#include "platform/sys/MemoryFigures.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// Adds one debug text to the memo's lines: the same text as the last line's raises that line's count
// ("<count>\t<text>"), any other text is a new line "\t<text>".
void AddDebugLine(QStringList& lines, const QString& text);

// The trees of the debug page, in the order its title walks them.
extern const char* const kDebugTrees[5];
// The tree after the one named (the first after the last, and for a name not in the list).
QString NextDebugTree(const QString& shown);

// A list's packets or pictures as the memory report shows them.
struct TCacheFigures {
  qint64 count = 0, bytes = 0, limit = 0;
};

// The memory report: the allocator's figures, the movie player's caches when there is one, and one line per
// template clone pool.
QString MemoryUsageReport(const TMemoryFigures& memory, const TCacheFigures* audio, const TCacheFigures* video,
                          const QStringList& cloneLines);

// What the movie report tells of the player and its open movie.
struct TMovieInfo {
  QString displayName, movieFile;
  QString videoCodec, pixelFormat;
  // With a video stream: its frames, time base, the container's bit rate and the ticks of one frame.
  struct TVideoStream {
    qint64 frames = 0;
    int timeBaseNum = 0, timeBaseDen = 0;
    qint64 bitRate = 0;
    int frameStep = 0;
  };
  std::optional<TVideoStream> video;
  std::optional<QSize> encodedSize; // with a video decoder
  TCacheFigures pictures;           // a limit of the largest 64-bit value is no limit
  // With an audio thread and an audio stream.
  struct TAudio {
    QString codec;
    int sampleFormat = -1; // the decoder library's sample format number; -1 for none
    bool decoderOpen = false;
    int bits = 0, channels = 0;
    TCacheFigures packets;
    qint64 queued = 0; // bytes waiting on the sound device
  };
  std::optional<TAudio> audio;
  QString parentName, windowName;
  QSize parentSize, windowSize, renderSize, imageSize;
  bool screenSaver = false;
  QString libraryVersions; // one line each, ended by CR LF
};

// The decoder library's name of a sample format number, in the library's order; unknown numbers count as none.
QString SampleFormatName(int format);
// The movie information report.
QString MovieInfoReport(const TMovieInfo& info);

// The live read-out of the control panel: small, medium and total bytes and blocks, and the bytes in use.
QString LiveMemoryStatus(const TMemoryFigures& memory);
