/*
 * Builds diagnostic texts as plain strings from figures gathered elsewhere; the functions hold no
 * state beyond the fixed tree list. The reports join their lines with CR LF, and empty entries in
 * the line lists become blank lines.
 */
#include "shell/DiagnosticTexts.h"

#include <iterator>
#include <limits>

const char* const kDebugTrees[5] = {"Main", "Notes", "Presentations", "Features", "Session"};

void AddDebugLine(QStringList& lines, const QString& text) {
  // Example: with the last line "\tfoo" and the text "foo", the empty count fails to parse and
  // counts as 1, giving "2\tfoo"; the next "foo" gives "3\tfoo".
  if (!lines.isEmpty()) {
    QString& last = lines.last();
    const int tab = last.indexOf('\t');
    // The first tab of the last line separates its count from its text; a line without a tab never
    // matches.
    if (tab >= 0 && QStringView(last).mid(tab + 1) == text) {
      bool isNumber = false;
      const int count = last.left(tab).toInt(&isNumber);
      last = QString::number((isNumber ? count : 1) + 1) + '\t' + text;
      return;
    }
  }
  lines.append('\t' + text);
}

QString NextDebugTree(const QString& shown) {
  const int n = int(std::size(kDebugTrees));
  // The modulo wraps the index, so "Session" is followed by "Main".
  for (int i = 0; i < n; ++i)
    if (shown == QLatin1String(kDebugTrees[i])) return QString::fromLatin1(kDebugTrees[(i + 1) % n]);
  // Names not in the list restart at the first tree.
  return QString::fromLatin1(kDebugTrees[0]);
}

namespace {

// Byte and block sums over the small size classes.
struct TSmallSums {
  qint64 bytes = 0, blocks = 0;
};

// Adds block size times block count for every small class, in any order.
TSmallSums SmallSums(const TMemoryFigures& memory) {
  TSmallSums sums;
  for (const TSizeClassFigures& c : memory.smallClasses) {
    sums.bytes += c.blockSize * c.blockCount;
    sums.blocks += c.blockCount;
  }
  return sums;
}

// A negative value prints as "n/a".
QString Figure(qint64 value) {
  return value < 0 ? QStringLiteral("n/a") : QString::number(value);
}

} // namespace

QString MemoryUsageReport(const TMemoryFigures& memory, const TCacheFigures* audio, const TCacheFigures* video,
                          const QStringList& cloneLines) {
  // Opens with a blank line, the allocator's name followed by whether it is installed, and another
  // blank line.
  QStringList lines{QString(), memory.manager + (memory.installed ? QStringLiteral(" True") : QStringLiteral(" False")),
                    QString()};
  qint64 total = 0;
  if (memory.smallClasses.isEmpty()) {
    lines << QStringLiteral("Small: %1 does not give its size classes").arg(memory.manager);
  } else {
    // The classes in order of size, summed up to a bound that doubles each time it is reached.
    qint64 bound = memory.smallClasses.first().blockSize, bytes = 0, blocks = 0;
    for (int i = 0; i < memory.smallClasses.size(); ++i) {
      const TSizeClassFigures& c = memory.smallClasses[i];
      bytes += c.blockSize * c.blockCount;
      blocks += c.blockCount;
      // Classes must come smallest first. Example with sizes 8, 16, 24, 32, 48, 64: lines for 8,
      // for 16, for 24+32 under bound 32, and for 48+64 under bound 64. A bound that no size
      // equals is never advanced, so every class from there on lands in one final line closed by
      // the last class.
      if (c.blockSize == bound || i == memory.smallClasses.size() - 1) {
        lines << QStringLiteral("Small (%1 bytes): %2 bytes in %3 blocks)").arg(bound).arg(bytes).arg(blocks);
        // The last class always closes a group, so the total covers every small class.
        total += bytes;
        bound *= 2;
        bytes = blocks = 0;
      }
    }
  }
  // Medium and large lines appear only when their bytes are above zero; their block counts may
  // print as "n/a".
  if (memory.mediumBytes > 0) {
    lines << QStringLiteral("Medium: %1 bytes in %2 blocks").arg(memory.mediumBytes).arg(Figure(memory.mediumBlocks));
    total += memory.mediumBytes;
  }
  if (memory.largeBytes > 0) {
    lines << QStringLiteral("Large: %1 bytes in %2 blocks").arg(memory.largeBytes).arg(Figure(memory.largeBlocks));
    total += memory.largeBytes;
  }
  lines << QString()
        << QStringLiteral("Reserved: %1 for medium, %2 for large").arg(memory.reservedMedium).arg(memory.reservedLarge)
        << QString()
        << QStringLiteral("Total: %1 (%2 including reserved)")
               .arg(total)
               .arg(total + memory.reservedMedium + memory.reservedLarge)
        << QString();
  // The cache lines need both caches; with either one missing, neither line appears.
  if (audio && video) {
    lines << QStringLiteral("Audio Packets: %1 (%2 bytes) [limit: %3]")
                 .arg(audio->count)
                 .arg(audio->bytes)
                 .arg(audio->limit)
          << QStringLiteral("Video Packets: %1 (%2 bytes) [limit: %3]")
                 .arg(video->count)
                 .arg(video->bytes)
                 .arg(video->limit);
  }
  // The clone pool lines follow after one more blank line.
  lines << QString() << cloneLines;
  return lines.join(QStringLiteral("\r\n"));
}

QString SampleFormatName(int format) {
  static const char* const names[] = {
      "AV_SAMPLE_FMT_U8",  "AV_SAMPLE_FMT_S16",  "AV_SAMPLE_FMT_S32",  "AV_SAMPLE_FMT_FLT",  "AV_SAMPLE_FMT_DBL",
      "AV_SAMPLE_FMT_U8P", "AV_SAMPLE_FMT_S16P", "AV_SAMPLE_FMT_S32P", "AV_SAMPLE_FMT_FLTP", "AV_SAMPLE_FMT_DBLP",
      "AV_SAMPLE_FMT_S64", "AV_SAMPLE_FMT_S64P", "AV_SAMPLE_FMT_NB"};
  // Numbers outside the table, negative ones included, give the none name.
  if (format < 0 || format >= int(std::size(names))) return QStringLiteral("AV_SMAPLE_FMT_NONE");
  return QString::fromLatin1(names[format]);
}

QString MovieInfoReport(const TMovieInfo& info) {
  const auto size = [](const QString& name, QSize s) {
    return QStringLiteral("%1:%2 x %3").arg(name).arg(s.width()).arg(s.height());
  };
  QStringList lines{QStringLiteral("%1 (%2)").arg(info.displayName, info.movieFile),
                    QStringLiteral("VideoCodec: %1; Pixels: %2").arg(info.videoCodec, info.pixelFormat)};
  if (const auto& v = info.video)
    lines << QStringLiteral("%1 frames at %2/%3 rate (%4 bps) - frame-step:%5;")
                 .arg(v->frames)
                 .arg(v->timeBaseNum)
                 .arg(v->timeBaseDen)
                 .arg(v->bitRate)
                 .arg(v->frameStep);
  if (info.encodedSize)
    lines << QStringLiteral("Encoded size: %1 x %2").arg(info.encodedSize->width()).arg(info.encodedSize->height());
  // Example: a limit of 8000 with 5000 bytes prints "(5000/8000 bytes)"; a limit of the largest
  // 64-bit value drops the "/8000" part.
  const bool unlimited = info.pictures.limit == std::numeric_limits<qint64>::max();
  lines << QStringLiteral("Video Cache: %1 items,  (%2%3 bytes) ")
               .arg(info.pictures.count)
               .arg(info.pictures.bytes)
               .arg(unlimited ? QString() : '/' + QString::number(info.pictures.limit));
  if (const auto& a = info.audio) {
    lines << QStringLiteral("AudioCodec: %1; Pixels: %2").arg(a->codec, SampleFormatName(a->sampleFormat));
    // The decoder line needs an opened decoder; the cache and queue lines appear for any audio.
    if (a->decoderOpen)
      lines << QStringLiteral("Audio Coded: %1 %2 bits, %3 channels").arg(a->codec).arg(a->bits).arg(a->channels);
    lines << QStringLiteral("Audio Cache: %1 items (%2 bytes)").arg(a->packets.count).arg(a->packets.bytes)
          << QStringLiteral("Audio Queue: %1").arg(a->queued);
  } else {
    lines << QStringLiteral("No Audio stream");
  }
  lines << QStringLiteral("Parent size: ") + size(info.parentName, info.parentSize)
        << QStringLiteral("Window size: ") + size(info.windowName, info.windowSize)
        << QStringLiteral("Render size: %1 x %2").arg(info.renderSize.width()).arg(info.renderSize.height())
        << QStringLiteral("Image size: %1 x %2").arg(info.imageSize.width()).arg(info.imageSize.height())
        << QStringLiteral("Screen saver: ") +
               (info.screenSaver ? QStringLiteral("enabled") : QStringLiteral("disabled"))
        << QString();
  // The list ends in an empty entry, so the join already ends with CR LF, and the added one leaves
  // a blank line before the library versions.
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + info.libraryVersions;
}

QString LiveMemoryStatus(const TMemoryFigures& memory) {
  const TSmallSums small = SmallSums(memory);
  // Medium blocks below zero print as "n/a" but count as zero in the block total.
  const qint64 mediumBlocks = std::max<qint64>(memory.mediumBlocks, 0);
  return QStringLiteral("s: %1/%2\r\nm: %3/%4\r\nt: %5/%6\r\n%7")
      .arg(small.bytes)
      .arg(small.blocks)
      .arg(memory.mediumBytes)
      .arg(Figure(memory.mediumBlocks))
      .arg(small.bytes + memory.mediumBytes + memory.largeBytes)
      .arg(small.blocks + mediumBlocks + memory.largeBlocks)
      .arg(memory.allocatedBytes);
}
