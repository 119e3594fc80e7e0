/*
 * Judges whether another user may have put entries in a folder, and opens files there without
 * trusting them. IsSharedFolder reads the folder's owner and write bits, asking IsOwnPrivateGroup
 * about group-writable ones. SharedEntryRefusal examines an entry by lstat, so a link shows as a
 * link. OpenOwnFile checks the entry, opens it without following links, then checks the descriptor
 * again, raising EFCreateError through refuse.
 */
#include "platform/rtl/SharedFolder.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The group is this user's own: named after the user, the user's primary group, with no other members.
bool IsOwnPrivateGroup(gid_t gid) {
  // The passwd strings take the buffer's first half and the group strings its second, so the
  // user's name stays valid during the group lookup.
  std::vector<char> buffer(16384);
  passwd pw{}, *user = nullptr;
  group gr{}, *found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size() / 2, &user) != 0 || !user || user->pw_gid != gid)
    return false;
  if (getgrgid_r(gid, &gr, buffer.data() + buffer.size() / 2, buffer.size() / 2, &found) != 0 || !found) return false;
  if (std::strcmp(found->gr_name, user->pw_name) != 0) return false;
  // Any listed member other than this user makes the group shared; an empty member list passes.
  for (char** member = found->gr_mem; member && *member; ++member)
    if (std::strcmp(*member, user->pw_name) != 0) return false;
  return true;
}

[[noreturn]] void refuse(const QString& fileName, const QString& why) {
  throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
}

} // namespace

bool IsSharedFolder(const QByteArray& folder) {
  struct stat st {};
  if (::stat(folder.constData(), &st) != 0) return true;
  // A folder owned by root passes this test; /tmp is caught by its S_IWOTH bit next.
  if (st.st_uid != geteuid() && st.st_uid != 0) return true;
  if (st.st_mode & S_IWOTH) return true;
  return (st.st_mode & S_IWGRP) && !IsOwnPrivateGroup(st.st_gid);
}

QByteArray FolderOfPath(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  // "/a/b" gives "/a", "/b" gives "/", "b" gives ".".
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QString SharedEntryRefusal(const QByteArray& path, bool folder) {
  struct stat st {};
  // A missing entry yields no refusal; creating it is left to the caller.
  if (::lstat(path.constData(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return QStringLiteral("It is a link in a folder that other users may change.");
  if (folder && !S_ISDIR(st.st_mode)) return QStringLiteral("It is not a folder.");
  if (!folder && !S_ISREG(st.st_mode)) return QStringLiteral("It is not a regular file.");
  if (st.st_uid != geteuid()) return QStringLiteral("It belongs to another user of a folder that users share.");
  return {};
}

QString SharedSubfolderRefusal(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  return IsSharedFolder(FolderOfPath(path)) ? SharedEntryRefusal(path, true) : QString();
}

int OpenOwnFile(const QString& fileName) {
  const QByteArray path = QFile::encodeName(fileName);
  const bool shared = IsSharedFolder(FolderOfPath(path));
  if (shared)
    if (const QString why = SharedEntryRefusal(path); !why.isEmpty()) refuse(fileName, why);
  const int noFollow = shared ? O_NOFOLLOW : 0;
  // O_EXCL makes an existing entry fail with EEXIST instead of being opened, and O_NOFOLLOW keeps
  // creation off links in any folder.
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // An existing entry is reopened without O_CREAT; O_NONBLOCK keeps a pipe from holding the open,
  // and links are refused only in shared folders.
  if (fd < 0 && errno == EEXIST) fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | noFollow);
  if (fd < 0) refuse(fileName, errno == ELOOP ? SharedEntryRefusal(path) : QString::fromLocal8Bit(strerror(errno)));
  // What was opened is looked at again: the entry may have changed since.
  struct stat st {};
  QString why;
  // Blocking is restored and the position set to the end, so writes follow the bytes already
  // there.
  if (::fstat(fd, &st) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      ::lseek(fd, 0, SEEK_END) < 0)
    why = QString::fromLocal8Bit(strerror(errno));
  else if (!S_ISREG(st.st_mode))
    why = QStringLiteral("It is not a regular file.");
  else if (shared && st.st_uid != geteuid())
    why = QStringLiteral("It belongs to another user of a folder that users share.");
  if (!why.isEmpty()) {
    ::close(fd);
    refuse(fileName, why);
  }
  return fd;
}
