// The user behind a program that runs as root through sudo or pkexec, starting a program as that user, and
// acting with that user's rights for a while.
#pragma once

#include "platform/rtl/SysUtils.h"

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
// The user of that name or number, other than root, with the groups the user belongs to; nothing (and the reason in
// why) otherwise.
std::optional<TInvokingUser> NamedUser(const QString& nameOrNumber, QString* why = nullptr);
// In a new process, after fork: takes the user's groups, group and user for good and goes to the user's home
// (or "/"). 0, or the step that failed (1 groups, 2 group, 3 user, 4 folder) with errno telling why. Makes only
// calls that are safe after fork.
int DropToUser(const TInvokingUser& user);
// Starts the program detached, as the user: in the new process the groups, the group and the user are
// dropped to the user's (for good: root cannot be taken back) before the program runs, with a clean
// environment: PATH=/usr/bin:/bin, the user's HOME, USER and LOGNAME, and of this process's only LANG,
// LC_ALL and the display's variables. False, with the reason in why, when it did not start.
bool LaunchProgramAsUser(const TInvokingUser& user, const QString& program, const QStringList& arguments,
                         QString* why = nullptr);

// While it lives, the process acts with the user's rights (its effective user and group and its groups) and
// its environment names the user's home (HOME, and XDG_DATA_HOME below it, where the trash is); both are
// given back at its end. For a program that runs as root and must do as the user what touches the user's
// folders. A null user changes nothing. Raises EActingAsUser when the rights cannot be taken.
VELMORA_EXCEPTION(EActingAsUser, Exception)
class TActingAsUser {
public:
  explicit TActingAsUser(const TInvokingUser* user);
  ~TActingAsUser();
  TActingAsUser(const TActingAsUser&) = delete;
  TActingAsUser& operator=(const TActingAsUser&) = delete;

private:
  void restore();
  const TInvokingUser* fUser;
  std::vector<gid_t> fGroups;
  uid_t fUid = 0;
  gid_t fGid = 0;
  std::optional<QByteArray> fHome, fDataHome;
};
