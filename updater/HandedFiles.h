// What the updater is handed from the side of the user it acts for: the update files, the signed descriptions
// beside them and the files the updates bring. Run as root, the updater reads them as that user would: with the
// user's rights, through no link at any step, and only when root or that user owns them and the folders above them
// (platform/sys/PrivateFile.h). So root reads nothing the user could not, and what was checked is what is read.
#pragma once

#include "platform/sys/InvokingUser.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

// A file's bytes copied into a file of this process's own that has no name (mode 0600): nobody else can open,
// change or swap it, however long it is kept.
class TPrivateCopy {
  int fFd;

public:
  explicit TPrivateCopy(int fd) : fFd(fd) {}
  TPrivateCopy(TPrivateCopy&& other) noexcept : fFd(std::exchange(other.fFd, -1)), Size(other.Size), MD5(other.MD5) {}
  TPrivateCopy(const TPrivateCopy&) = delete;
  TPrivateCopy& operator=(const TPrivateCopy&) = delete;
  ~TPrivateCopy();

  int Fd() const { return fFd; }
  // A path that opens this very file (for readers that take a name).
  QString Path() const;
  int64_t Size = 0;
  QString MD5; // upper-case hexadecimal
};

class THandedFiles {
public:
  // Run as root (root), for the user (null: root's own files only); not run as root, with this process's own rights.
  THandedFiles(bool root, const TInvokingUser* user) : fRoot(root), fUser(user) {}

  // The file's bytes, at most maxSize. Raises EUpdatePath when the file is refused, EReadError when it cannot be read
  // or is larger.
  QByteArray Read(const QString& path, int64_t maxSize) const;
  // The file's bytes (at most maxSize; the copy ends there) read once into a private copy, with their size and digest.
  // Raises as Read does.
  TPrivateCopy Copy(const QString& path, int64_t maxSize) const;

private:
  int open(const QString& path) const;
  bool fRoot;
  const TInvokingUser* fUser;
};
