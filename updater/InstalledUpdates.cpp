/*
 * Keeps the record as plain text lines, each an update joined to a version by '='. Lookups compare
 * whole trimmed non-blank lines exactly. Adding an entry rereads the file and writes it again
 * entirely and atomically, with a heading line when it held nothing.
 */
#include "updater/InstalledUpdates.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// A line per update: years of updates fit many times over.
constexpr int64_t kMaxRecordSize = 1 << 20;

QStringList Lines(const QString& file) {
  // A missing record means nothing is installed; a record that exists but cannot be read raises
  // from ReadFileBytes.
  if (!QFileInfo::exists(file)) return {};
  QStringList lines;
  for (const QString& line : QString::fromUtf8(ReadFileBytes(file, kMaxRecordSize)).split(u'\n'))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  return lines;
}

// Matching is exact: update Foo at version 2.1 matches only the line Foo=2.1, never Foo=2.10.
QString Line(const QString& update, const QString& version) {
  return update + u'=' + version;
}

} // namespace

QString InstalledUpdatesFile(const QString& ProgramFolder) {
  return QDir(ProgramFolder).filePath(QStringLiteral("InstalledUpdates.conf"));
}

bool UpdateInstalledAt(const QString& ProgramFolder, const QString& Update, const QString& Version) {
  return Lines(InstalledUpdatesFile(ProgramFolder)).contains(Line(Update, Version));
}

void RecordInstalledUpdate(const QString& ProgramFolder, const QString& Update, const QString& Version) {
  const QString file = InstalledUpdatesFile(ProgramFolder);
  QStringList lines = Lines(file);
  // The heading is itself a line, so it is added only once, also when the file held only blank
  // lines.
  if (lines.isEmpty()) lines << QStringLiteral("# The updates installed here, and the version installed then.");
  // Already recorded: the file is left as it is.
  if (lines.contains(Line(Update, Version))) return;
  lines << Line(Update, Version);
  TAtomicFileStream out(file);
  out.SetMode(0644);
  const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
  out.Write(text.constData(), text.size());
  out.Commit();
}
