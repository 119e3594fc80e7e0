/*
 * Finds the user who started a root program through sudo or pkexec, or a user given by name or
 * number, and works as that user in two ways. LaunchProgramAsUser forks a detached process that
 * drops root for good and then runs a program. TActingAsUser switches only the effective IDs, the
 * groups and HOME for a scope, and switches them back when it is destroyed. DropToUser returns a
 * step number, and the child writes that number with errno through a close-on-exec pipe, so the
 * parent can name the step that failed.
 */
#include "platform/sys/InvokingUser.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Fail(QString* why, const QString& reason) {
  if (why) *why = reason;
  return false;
}

// Runs in the new process, after fork: only calls that are safe there. Reports errno and the step that
// failed through the pipe, and never returns.
[[noreturn]] void DropAndRun(const TInvokingUser& user, char* const* argv, char* const* envp, int report) {
  const auto fail = [report](int step) {
    const int message[2] = {step, errno};
    (void)!write(report, message, sizeof message);
    _exit(127);
  };
  sigset_t none;
  sigemptyset(&none);
  // Clears the signal mask inherited from the forking thread, so the program starts with no
  // signals blocked.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (const int step = DropToUser(user)) fail(step);
  execve(argv[0], argv, envp);
  // execve returns only when it fails; step 5 names that failure.
  fail(5);
  _exit(127);
}

} // namespace

int DropToUser(const TInvokingUser& user) {
  // The groups go first, then the group, then the user, because after setuid the other two can no
  // longer be changed.
  if (setgroups(user.groups.size(), user.groups.data()) != 0) return 1;
  if (setgid(user.gid) != 0) return 2;
  if (setuid(user.uid) != 0) return 3;
  // If root can be taken back, the saved ID still allows it, so the drop is treated as a failed
  // setuid.
  if (setuid(0) == 0) { // the drop must be for good
    errno = EPERM;
    return 3;
  }
  // Falls back to / when the home folder cannot be entered.
  if (chdir(user.home.constData()) != 0 && chdir("/") != 0) return 4;
  return 0;
}

std::optional<TInvokingUser> InvokingUser(QString* why) {
  QByteArray text = qgetenv("SUDO_UID");
  // sudo's variable is used before pkexec's; an unset, non-numeric or zero value means no other
  // user started the program.
  if (text.isEmpty()) text = qgetenv("PKEXEC_UID");
  bool ok = false;
  const uint uid = text.toUInt(&ok);
  if (!ok || uid == 0) {
    Fail(why, QStringLiteral("no user other than root started this program (SUDO_UID and PKEXEC_UID are unset)"));
    return std::nullopt;
  }
  return NamedUser(QString::number(uid), why);
}

std::optional<TInvokingUser> NamedUser(const QString& nameOrNumber, QString* why) {
  std::vector<char> buffer(65536);
  passwd entry{}, *found = nullptr;
  bool number = false;
  // Text that parses as a number is taken as a uid, and anything else as a user name.
  const uint uid = nameOrNumber.toUInt(&number);
  const int failed =
      number ? getpwuid_r(uid_t(uid), &entry, buffer.data(), buffer.size(), &found)
             : getpwnam_r(QFile::encodeName(nameOrNumber).constData(), &entry, buffer.data(), buffer.size(), &found);
  if (failed != 0 || !found) {
    Fail(why, QStringLiteral("user %1 is unknown").arg(nameOrNumber));
    return std::nullopt;
  }
  if (found->pw_uid == 0) {
    Fail(why, QStringLiteral("user %1 is root").arg(nameOrNumber));
    return std::nullopt;
  }
  TInvokingUser user;
  user.uid = found->pw_uid;
  user.gid = found->pw_gid;
  user.name = found->pw_name;
  user.home = found->pw_dir;
  int count = 64;
  user.groups.resize(size_t(count));
  // When the array is too short, getgrouplist fails and puts the needed size in count; the array
  // is resized to twice that and tried again while count stays below 65536.
  while (getgrouplist(found->pw_name, found->pw_gid, user.groups.data(), &count) < 0 && count < 65536)
    user.groups.resize(size_t(count *= 2));
  user.groups.resize(size_t(std::max(count, 0)));
  return user;
}

bool LaunchProgramAsUser(const TInvokingUser& user, const QString& program, const QStringList& arguments,
                         QString* why) {
  // Everything the new process needs is made here: after fork it may only call what is safe there.
  std::vector<QByteArray> args{QFile::encodeName(program)};
  for (const QString& a : arguments)
    args.push_back(a.toLocal8Bit());
  std::vector<QByteArray> environment{"PATH=/usr/bin:/bin", "HOME=" + user.home, "USER=" + user.name,
                                      "LOGNAME=" + user.name};
  for (const char* name : {"LANG", "LC_ALL", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
    if (const char* value = getenv(name)) environment.push_back(QByteArray(name) + '=' + value);
  std::vector<char*> argv, envp;
  for (QByteArray& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  for (QByteArray& e : environment)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return Fail(why, QString::fromLocal8Bit(strerror(errno)));
  const pid_t child = fork();
  // Double fork: the first child starts a new session and exits at once, so the caller waits only
  // for this short-lived child while the program runs on without it.
  if (child == 0) { // a child that lets the program go on alone: it ends at once
    close(report[0]);
    setsid();
    const pid_t program = fork();
    if (program == 0) DropAndRun(user, argv.data(), envp.data(), report[1]);
    _exit(program < 0 ? 1 : 0);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    return Fail(why, QString::fromLocal8Bit(strerror(errno)));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int message[2] = {0, 0};
  ssize_t n;
  // The read blocks until the grandchild writes a failure or its execve closes the close-on-exec
  // write end, so a program that started leaves zero bytes here.
  while ((n = read(report[0], message, sizeof message)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == ssize_t(sizeof message)) {
    static const char* const kSteps[] = {"", "setgroups", "setgid", "setuid", "chdir", "exec"};
    // A step outside 1 to 5 is reported as exec.
    const int step = message[0] >= 1 && message[0] <= 5 ? message[0] : 5;
    return Fail(why, QStringLiteral("%1 failed: %2")
                         .arg(QString::fromLatin1(kSteps[step]), QString::fromLocal8Bit(strerror(message[1]))));
  }
  // Reached only when no failure message came; the first child exits with 1 when its second fork
  // failed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail(why, QStringLiteral("fork failed"));
  return true;
}

TActingAsUser::TActingAsUser(const TInvokingUser* user) : fUser(user) {
  if (!fUser) return;
  // Only root may set another user's groups and IDs.
  if (geteuid() != 0) {
    fUser = nullptr;
    throw EActingAsUser(QStringLiteral("Only a program running as root acts as another user"));
  }
  fUid = geteuid();
  fGid = getegid();
  const int count = getgroups(0, nullptr);
  fGroups.resize(size_t(std::max(count, 0)));
  if (count < 0 || getgroups(count, fGroups.data()) != count) fGroups.clear();
  const auto keep = [](const char* name) {
    return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
  };
  fHome = keep("HOME");
  // An unset variable is kept as nullopt, so restore unsets it again instead of setting it empty.
  fDataHome = keep("XDG_DATA_HOME");
  // The groups and the group first: once the user is taken, they can no longer be set.
  if (setgroups(fUser->groups.size(), fUser->groups.data()) != 0 || setegid(fUser->gid) != 0 ||
      seteuid(fUser->uid) != 0) {
    const int error = errno;
    // Undoes any step already taken before the exception is raised.
    restore();
    throw EActingAsUser(
        QStringLiteral("Cannot act as user %1: %2").arg(fUser->uid).arg(QString::fromLocal8Bit(strerror(error))));
  }
  qputenv("HOME", fUser->home);
  // Paths built from these variables now lead into the user's home instead of root's.
  qputenv("XDG_DATA_HOME", fUser->home + "/.local/share");
}

TActingAsUser::~TActingAsUser() {
  if (fUser) restore();
}

void TActingAsUser::restore() {
  // Root first: the group and the groups need it. A program that cannot take back its own rights must not
  // go on with the user's in place of them, nor with root's in place of the user's.
  if (seteuid(fUid) != 0 || setegid(fGid) != 0 || setgroups(fGroups.size(), fGroups.data()) != 0) std::abort();
  const auto put = [](const char* name, const std::optional<QByteArray>& value) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  };
  put("HOME", fHome);
  put("XDG_DATA_HOME", fDataHome);
}
