/*
 * Writes a container in one pass: a 17-byte header, each entry's bytes in the order added, then a
 * map naming every entry's place, closed by the map's length. fPos follows the offset of the next
 * byte written, so beginEntry can record where data lands before it is written. All output goes
 * through fOut, either the file itself or the scrambling stream over it, so scrambling covers the
 * header too. Finish must come last; it writes the map and commits the atomic file.
 */
#include "tools/qvnwriter/QVNWriter.h"

#include "foundation/files/QVFImageFile.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {
void put64(QByteArray& out, int64_t v) {
  // The 8 bytes are the value's in-memory bytes, so the byte order is the host's.
  out.append(reinterpret_cast<const char*>(&v), 8);
}
} // namespace

TQVNWriter::TQVNWriter(const QString& fileName, int format, const QByteArray& key)
    : fFile(fileName), fOut(&fFile), fFormat(format == 0 ? 0 : 1) {
  if (!key.isEmpty()) {
    fScrambler = std::make_unique<TObfuscationStream>(&fFile, key);
    fOut = fScrambler.get();
  }
  // The first 16 bytes of the format's signature plus a NUL make the header, so the first entry
  // starts at offset 17.
  QByteArray header(QVFFileVersions[fFormat].signature, 16);
  header.append('\0');
  fOut->WriteBuffer(header.constData(), header.size());
  fPos = header.size();
}

void TQVNWriter::beginEntry(const QString& name, int64_t length, TDateTime time) {
  // The length check counts UTF-8 bytes after "/" has become "\".
  QByteArray utf8 = QString(name).replace('/', '\\').toUtf8();
  if (utf8.size() > QVFMaxNameLen)
    throw EQVFError(Format("Entry name longer than %d bytes: %s", {QVFMaxNameLen, name}));
  // The entry's offset is recorded before its data, and fPos moves by the promised length; the
  // caller must then write exactly length bytes or every later offset in the map is wrong.
  fItems.push_back({utf8, fPos, length, time});
  fPos += length;
}

void TQVNWriter::AddEntry(const QString& name, const QByteArray& data, TDateTime time) {
  beginEntry(name, data.size(), time);
  fOut->WriteBuffer(data.constData(), data.size());
}

void TQVNWriter::AddEntry(const QString& name, TStream& source, int64_t count, TDateTime time) {
  beginEntry(name, count, time);
  // Copies in 1 MiB pieces; a count of 2.5 MiB reads and writes 1, 1 and 0.5 MiB.
  QByteArray buf(1 << 20, Qt::Uninitialized);
  int64_t left = count;
  while (left > 0) {
    const int64_t n = std::min<int64_t>(left, buf.size());
    source.ReadBuffer(buf.data(), n);
    fOut->WriteBuffer(buf.constData(), n);
    left -= n;
  }
}

void TQVNWriter::AddFile(const QString& name, const QString& path) {
  TFileStream f(path, fmOpenRead | fmShareDenyNone);
  AddEntry(name, f, f.Size(), DateTimeFromQt(QFileInfo(path).lastModified()));
}

void TQVNWriter::Finish() {
  QByteArray map;
  for (const Item& it : fItems) {
    // fPos is where the map starts, so this is the entry's own offset; a format 1 entry named
    // "a.png" takes 4 × 8 + 8 + 5 + 5 = 50 bytes, putting the next one at fPos + 50.
    put64(map, fPos + map.size()); // Location: this map entry's offset
    put64(map, it.start);
    put64(map, it.length);
    put64(map, it.name.size());
    if (fFormat == 1) map.append(reinterpret_cast<const char*>(&it.time), 8);
    map.append(it.name);
    map.append(5, '\0'); // the NUL and four spare bytes
  }
  // The size is taken before it is appended, so the last 8 bytes give the map's length without
  // themselves.
  put64(map, map.size());
  fOut->WriteBuffer(map.constData(), map.size());
  fFile.Commit();
}

int PackFolder(const QString& folder, const QString& output, int format, const QByteArray& key) {
  const QDir root(folder);
  if (!root.exists()) throw EFOpenError(QString("Folder not found: \"%1\"").arg(folder));
  QStringList files;
  // Hidden files are packed as well.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << root.relativeFilePath(it.next());
  // Sorting the relative names makes the entry order the same on every run.
  std::sort(files.begin(), files.end());
  TQVNWriter w(output, format, key);
  for (const QString& f : files)
    w.AddFile(f, root.filePath(f));
  w.Finish();
  return int(files.size());
}
