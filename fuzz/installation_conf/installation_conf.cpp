// The installation's settings file over arbitrary bytes ("@ROOT@" in them stands for the target's own folder): a
// setting is read or the file refused with its own error; a value read is one trimmed line, the value of the first
// line that names it; the shared data folder it names is taken only when it is an absolute path that can be had
// and read, and refused with a reason otherwise. Only folders inside the target's own are tried, so that nothing
// outside it is made.
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"
#include "fuzz/MemoryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, qPrintable(detail));
  std::abort();
}

// The value of the first line that names the setting, as the file's text gives it.
QString Expected(const QString& text, const QString& name) {
  for (const QString& line : text.split(u'\n')) {
    const QString l = line.trimmed();
    const qsizetype eq = l.indexOf(u'=');
    if (!l.startsWith(u'#') && eq > 0 && l.left(eq).trimmed() == name) return l.mid(eq + 1).trimmed();
  }
  return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemoryFolder temporary(QStringLiteral("installation_conf"));
  static const QString root = QFileInfo(temporary.path()).canonicalFilePath();
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  bytes.replace("@ROOT@", QFile::encodeName(root));
  WriteFileAtomic(InstallationFile(root), bytes);
  const QString text = QString::fromUtf8(bytes);
  QStringList names = {QStringLiteral("CommonDataFolder"), QString(), QStringLiteral("#CommonDataFolder")};
  // The names the file's first lines give.
  for (const QString& line : text.split(u'\n').mid(0, 16))
    names << line.section(u'=', 0, 0).trimmed();
  try {
    for (const QString& name : names) {
      const QString value = InstallationSetting(root, name);
      if (value.contains(u'\n') || value != value.trimmed() || value != Expected(text, name))
        Fail("a setting read otherwise", name + "=" + value);
    }
  } catch (const Exception&) {
    return 0;
  }
  const QString named = QDir::cleanPath(Expected(text, QStringLiteral("CommonDataFolder")));
  if (QDir::isAbsolutePath(named) && named != root && !named.startsWith(root + u'/')) return 0;
  QString why;
  const QString shared = SharedDataFolderOf(root, &why);
  if (shared.isEmpty() && !named.isEmpty() && why.isEmpty())
    Fail("a shared data folder refused without a reason", named);
  if (!shared.isEmpty() && (shared != named || !QFileInfo(shared).isDir() || !QFileInfo(shared).isReadable()))
    Fail("a shared data folder that cannot be used", shared);
  PublicFolderIn(shared, QStringLiteral("1"));
  return 0;
}
