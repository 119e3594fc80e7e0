// The user behind a program that runs as root through sudo or pkexec, and starting a program as that user.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>
#include <vector>

struct TInvokingUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
  QByteArray name, home;
};

// The user named by SUDO_UID or PKEXEC_UID, with the groups the user belongs to. Nothing (and the reason
// in why) when neither names a user other than root, or the user is unknown to the system.
std::optional<TInvokingUser> InvokingUser(QString* why = nullptr);
// Starts the program detached, as the user: in the new process the groups, the group and the user are
// dropped to the user's (for good: root cannot be taken back) before the program runs, with a clean
// environment: PATH=/usr/bin:/bin, the user's HOME, USER and LOGNAME, and of this process's only LANG,
// LC_ALL and the display's variables. False, with the reason in why, when it did not start.
bool LaunchProgramAsUser(const TInvokingUser& user, const QString& program, const QStringList& arguments,
                         QString* why = nullptr);
