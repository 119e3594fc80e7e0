// The writer's lock file beside the user file over arbitrary bytes ("@ROOT@" in them stands for the target's own
// folder), as a later start reads it: the writer's process number and the runtime folder of its session.
// Invariants: the process read is none or the positive number the first line holds; joining the writer's session
// either keeps this start's runtime folder or takes the one the lock names, and only when it is a private folder of
// this user. Only runtime folders inside the target's folder are tried, so that nothing outside it is made.
#include "platform/rtl/AtomicFile.h"
#include "platform/sys/UserRuntime.h"
#include "shell/StartupInstance.h"
#include "fuzz/MemoryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

struct TFolders {
  TFolders() {
    for (const QString& folder : {own, tmp})
      QDir().mkpath(folder);
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A runtime folder of no session falls back to the temporary folder's.
    qputenv("TMPDIR", QFile::encodeName(tmp));
  }
  TMemoryFolder temporary{QStringLiteral("lock_file")};
  QString root = QFileInfo(temporary.path()).canonicalFilePath();
  QString own = root + "/run", tmp = root + "/tmp", userFile = root + "/user/Velmora.mvs";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (8 << 10)) return 0;
  static const TFolders f;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  bytes.replace("@ROOT@", QFile::encodeName(f.root));
  QDir().mkpath(f.root + "/user");
  WriteFileAtomic(TWriterLock::FileName(f.userFile), bytes);

  // A lock file longer than any the program writes is not read.
  const QStringList lines = bytes.size() > 8192 ? QStringList() : QString::fromUtf8(bytes).split(u'\n');
  bool ok = false;
  const qint64 written = lines.isEmpty() ? 0 : lines[0].trimmed().toLongLong(&ok);
  if (TWriterLock::Holder(f.userFile) != (ok && written > 0 ? written : 0))
    Fail("a process read otherwise", lines.value(0));

  // Folders outside the target's own are not tried: a private runtime folder may be made inside one.
  if (lines.size() >= 3 && !lines[1].isEmpty() &&
      !QDir::cleanPath(QDir(f.root).absoluteFilePath(lines[1])).startsWith(f.root + u'/'))
    return 0;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(f.own));
  TWriterLock::JoinWritersSession(f.userFile);
  // The environment keeps a value up to its first null character.
  const QString theirs =
      lines.size() >= 3 ? QFile::decodeName(QFile::encodeName(lines[1]).split('\0').constFirst()) : QString();
  const QString now = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (now != f.own && (now != theirs || PrivateRuntimeFolder().isEmpty()))
    Fail("the session joined is no private folder of this user's", now);
  return 0;
}
