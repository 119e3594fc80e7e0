// A folder where writing fails for want of room: a tmpfs of one page mounted over a temporary folder, filled
// up, where the process may mount one; else a limit on the size of the files this process writes (a write
// past it fails as on a full disk). Files put there first (Put) stay readable; nothing new fits.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QDir>
#include <QStringList>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

class TFullDisk {
public:
  TFullDisk() { fMounted = ::mount("tmpfs", QFile::encodeName(fDir.path()).constData(), "tmpfs", 0, "size=4k") == 0; }
  ~TFullDisk() {
    Lift();
    if (fMounted) ::umount2(QFile::encodeName(fDir.path()).constData(), MNT_DETACH);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

  QString Folder() const { return fDir.path(); }
  QString File(const QString& name) const { return fDir.path() + '/' + name; }
  // Writes a small file while there is room.
  void Put(const QString& name, const QByteArray& bytes) {
    QFile f(File(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  // From now on nothing more fits.
  void Fill() {
    if (fMounted) {
      QFile filler(File(QStringLiteral(".filler")));
      if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        while (filler.write(QByteArray(512, 'x')) > 0) {
        }
      return;
    }
    getrlimit(RLIMIT_FSIZE, &fOldLimit);
    fOldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {rlim_t(512), fOldLimit.rlim_max};
    fLimited = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  // Room again (for the test's own files).
  void Lift() {
    if (!fLimited) return;
    setrlimit(RLIMIT_FSIZE, &fOldLimit);
    signal(SIGXFSZ, fOldHandler);
    fLimited = false;
  }
  // The files there, the filler aside.
  QStringList Files() const {
    QStringList names = QDir(fDir.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral(".filler"));
    return names;
  }

private:
  QTemporaryDir fDir;
  bool fMounted = false;
  bool fLimited = false;
  struct rlimit fOldLimit {};
  void (*fOldHandler)(int) = SIG_DFL;
};
