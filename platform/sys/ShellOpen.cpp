/*
 * Opens targets with the xdg-open found on the PATH. It decides whether an extension has a desktop
 * handler by mapping the extension to MIME types through Qt's database, then scanning the XDG
 * association files for each type. The files are read again on every call, and the scan stops at
 * the first association it finds.
 */
#include "platform/sys/ShellOpen.h"

#include "platform/sys/Environment.h"
#include "platform/sys/Processes.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace {

// The association files, most specific first.
QStringList associationFiles() {
  QStringList files;
  // The user's own mimeapps.list comes first, then those of the system configuration folders.
  files << SpecialFolderPath(CSIDL_APPDATA) + "/mimeapps.list";
  for (const QString& d : SystemConfigFolders())
    files << d + "/mimeapps.list";
  QStringList dataDirs{SpecialFolderPath(CSIDL_LOCAL_APPDATA)};
  QString sys = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS"));
  // An unset or empty XDG_DATA_DIRS falls back to the usual default pair.
  if (sys.isEmpty()) sys = QStringLiteral("/usr/local/share:/usr/share");
  dataDirs << sys.split(':', Qt::SkipEmptyParts);
  for (const QString& d : dataDirs)
    files << d + "/applications/mimeapps.list" << d + "/applications/mimeinfo.cache";
  return files;
}

// True when the file associates a desktop entry with the type in one of the sections that name handlers.
bool fileAssociates(const QString& fileName, const QString& mimeType) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray key = mimeType.toUtf8() + '=';
  bool inHandlers = false;
  int lines = 0;
  // Reading stops after 100000 lines, and each line is cut at about 64 KiB, which bounds the work
  // spent on a huge file.
  while (!f.atEnd() && ++lines < 100000) {
    const QByteArray line = f.readLine(65536).trimmed();
    if (line.startsWith('[')) {
      inHandlers = line == "[Default Applications]" || line == "[Added Associations]" || line == "[MIME Cache]";
      continue;
    }
    // A line such as "application/pdf=a.desktop;b.desktop;" counts only when some entry between
    // the semicolons is not blank. "application/pdf=" alone or ";;" does not count.
    if (inHandlers && line.startsWith(key)) {
      for (const QByteArray& entry : line.mid(key.size()).split(';'))
        if (!entry.trimmed().isEmpty()) return true;
    }
  }
  return false;
}

} // namespace

bool ShellOpen(const QString& target) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && LaunchProgram(opener, {target});
}

bool HasOpenHandlerForExtension(const QString& extension) {
  if (extension.isEmpty()) return false;
  // The extension is taken with or without its dot: "pdf" and ".pdf" both give "file.pdf".
  const QString name = QStringLiteral("file") + (extension.startsWith('.') ? extension : '.' + extension);
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
  const QStringList files = associationFiles();
  for (const QMimeType& t : types)
    for (const QString& f : files)
      if (fileAssociates(f, t.name())) return true;
  return false;
}
