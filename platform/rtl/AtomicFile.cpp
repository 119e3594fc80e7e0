#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/SysUtils.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void WriteFileAtomic(const QString& fileName, const QByteArray& data) {
  const QByteArray target = QFile::encodeName(fileName);
  QByteArray tmpl = target + ".tmp-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0)
    throw EFCreateError(QString("Cannot create file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(strerror(errno))));
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st;
  mode_t mode = 0666;
  if (stat(target.constData(), &st) == 0) mode = st.st_mode & 07777;
  else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(fd, mode);

  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, size_t(left));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int err = errno;
      ::close(fd);
      ::unlink(tmpl.constData());
      throw EWriteError(QString("Cannot write file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(strerror(err))));
    }
    p += w;
    left -= w;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.constData());
    throw EWriteError(QString("Cannot write file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(strerror(err))));
  }
  if (::rename(tmpl.constData(), target.constData()) != 0) {
    int err = errno;
    ::unlink(tmpl.constData());
    throw EWriteError(QString("Cannot write file \"%1\". %2").arg(fileName, QString::fromLocal8Bit(strerror(err))));
  }
  // Make the rename itself durable.
  QByteArray dir = QFile::encodeName(QFileInfo(fileName).absolutePath());
  int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
