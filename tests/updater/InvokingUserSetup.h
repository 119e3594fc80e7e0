// Run as root, an updater starts the main program only as the user who invoked it (SUDO_UID): a test
// names "nobody" so, and opens the folders that user must reach (to all, with the sticky bit, so that the
// updater still trusts what lies in them). The user id the program is expected to run as; nothing changes
// for another user.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

inline uint ExpectInvokingUser(const QStringList& folders) {
  if (geteuid() != 0) return getuid();
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) {
    ADD_FAILURE() << "no user nobody";
    return 0;
  }
  for (const QString& folder : folders)
    chmod(QFile::encodeName(folder).constData(), 01777);
  qputenv("SUDO_UID", QByteArray::number(nobody->pw_uid));
  return nobody->pw_uid;
}
