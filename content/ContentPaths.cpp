// Path macros and indirect values ("!" and a file of the data folder).
#include "foundation/files/SarnImageFiles.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "content/ContentStore.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <cerrno>

QString TContentStore::ExpandPath(const QString& path, TExpandPathLocaleBehaviour behaviour) const {
  QString s = path;
  s = StringReplaceAll(s, QStringLiteral("%basedir%"), basePath, true);
  s = StringReplaceAll(s, QStringLiteral("%basepath%"), basePath, true);
  s = StringReplaceAll(s, QStringLiteral("%exedir%"), exePath, true);
  s = StringReplaceAll(s, QStringLiteral("%exepath%"), exePath, true);
  s = StringReplaceAll(s, QStringLiteral("%prespath%"), presentationFolder, true);
  if (behaviour != eplbIgnore) {
    const TContentTranslator* xl = Services().LookupTranslator();
    const QString locale = behaviour == eplbReplace && xl ? xl->Locale() : QString();
    s = StringReplaceAll(s, QStringLiteral("%locale\\%"), locale.isEmpty() ? QString() : locale + '\\', true);
    s = StringReplaceAll(s, QStringLiteral("%locale%"), locale, true);
  }
  // Doubled backslashes collapse, except in a network path.
  for (int i = s.indexOf(QStringLiteral("\\\\")); i > 0; i = s.indexOf(QStringLiteral("\\\\")))
    s.remove(i, 1);
  if (s.size() > 2 && (s.startsWith(QStringLiteral(".\\")) || s.startsWith(QStringLiteral("./"))))
    s = QDir::currentPath() + s.mid(2);
  return ExpandEnvironmentText(s);
}

namespace {
// A macro, a separator or a drive letter (C:) at the start marks a name that is not taken relative
// to the data folder.
bool IsRootedName(const QString& s) {
  return s.startsWith('%') || s.startsWith('\\') || s.startsWith('/') || (s.size() > 1 && s[1] == ':');
}

// Only files of the data folder (on disk or in its containers) may be read for an indirect value.
bool InsideFolder(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString p = QDir::cleanPath(NativePath(path));
  const QString f = QDir::cleanPath(NativePath(folder));
  // The separator after the folder keeps out the folder itself and siblings such as C:/data2 for
  // C:/data; the comparison minds case.
  return p.startsWith(f + '/');
}
} // namespace

// "!notes\a.txt" returns the text of that file under basePath, and a text under three characters
// or without a leading ! is returned unchanged. A file outside the folder or one that cannot be
// read gives '_' and its path, which NotesFromXML takes as a cue to retry unlocalised.
QString TContentStore::CheckIndirect(const QString& s) const {
  if (s.size() < 3 || !s.startsWith('!')) return s;
  const QString rest = s.mid(1);
  const QString path = ExpandPath(IsRootedName(rest) ? rest : IncludeTrailingPathDelimiter(basePath) + rest);
  const bool debug = Services().DebugLevel() > 1;
  if (debug) Services().Debug("CheckIndirect: (" + basePath + ") " + s + "=" + path);
  if (GlobalImageFiles && InsideFolder(path, ExpandPath(basePath)) && GlobalImageFiles->FileExists(path)) {
    TStringList lines;
    LoadStringsFromImageFiles(lines, path);
    return lines.Text();
  }
  if (debug) Services().Debug("     LastError: " + IntToStr(errno));
  return '_' + path;
}
