// The real program and the real updater, copied into a program folder of their own, against the loopback
// stand-in server: the timer's check finds an update, the program downloads it, asks "Updates ready" (the test
// answers it as a user would, through the display), hands over to the updater and closes; the updater replaces
// the data file and starts the program again, as the same user.
#include "../ChildProgram.h"
#include "../online/StandInServer.h"
#include "../platform/TempHome.h"
#include "WaitFor.h"
#include "WindowTitles.h"
#include "../journeys/XServer.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/Registry.h"
#include "shell/Startup.h"
#include "tools/demoinitial/DemoInitialFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
// Newer than the program being run, which counts as installed at its build time.
const QString kDate = QStringLiteral("20301231000000");
const QByteArray kNewData = "the new data";

// The running processes of Program (by their program file) and the user each runs as.
QMap<qint64, uint> ProcessesOf(const QString& program) {
  QMap<qint64, uint> found;
  const QString wanted = QFileInfo(program).canonicalFilePath();
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number || QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != wanted) continue;
    QFile status("/proc/" + entry + "/status");
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Uid:")) found[pid] = line.mid(4).simplified().split(' ').value(0).toUInt();
  }
  return found;
}

// Run as root, the programs run as "nobody": the updater starts the program again only as a user other than root.
struct TRunAs {
  uid_t uid = getuid();
  gid_t gid = getgid();
  bool other = false;
};

TRunAs ProgramUser() {
  TRunAs user;
  if (geteuid() != 0) return user;
  if (const passwd* nobody = getpwnam("nobody")) {
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
    user.other = true;
  }
  return user;
}

void GiveTree(const QString& root, const TRunAs& user) {
  if (!user.other) return;
  std::error_code error;
  ASSERT_EQ(::chown(root.toLocal8Bit().constData(), user.uid, user.gid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.toStdString(), error))
    ASSERT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
}

class UpdateEndToEnd : public ::testing::Test {
protected:
  // The authority outlives every test's home (each test's temporary folder is its home's).
  static void SetUpTestSuite() { TStandInServer::CAFile(); }
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
    QDir().mkpath(home.path("run"));
    QFile::setPermissions(home.path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    home.set("XDG_RUNTIME_DIR", home.path("run"));
    home.set("QT_QPA_PLATFORM", "xcb");
    // The box is answered with a key, which goes to the window with the X server's focus: on the display the tests
    // share, a window of another test's program takes it whenever it comes up. The programs and the key meet on a
    // server of this test's own, which any local user may reach.
    display.emplace(TWindowManager::NoManager);
    home.set("DISPLAY", display->Display());
    home.unset("XAUTHORITY");
    // The stand-in's authority, in the home, where the user the programs run as reads it.
    ASSERT_TRUE(QFile::copy(TStandInServer::CAFile(), home.path("authority.pem")));
    home.set("VELMORA_EXTRA_CA_FILE", home.path("authority.pem"));
    TrustTestPublisher(); // the installation's settings name the key of the stand-in's signatures
  }

  void TearDown() override {
    for (const QString& started : {program, updater})
      for (qint64 pid : ProcessesOf(started).keys())
        ::kill(pid_t(pid), SIGKILL);
  }

  // What the programs logged, for a failure's message.
  QString ReadLog() const {
    QString text;
    for (const QFileInfo& log : QDir(home.root).entryInfoList({"log *.log"}, QDir::Files)) {
      QFile file(log.filePath());
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.read(1 << 20));
    }
    return text;
  }

  // The programs in the program folder and the demo content in the data folder, with a data file the update
  // replaces; the update options as the options dialog stores them; the update on the server.
  void Install(const QString& folder, const QString& data) {
    QDir().mkpath(folder);
    QDir().mkpath(data);
    program = folder + "/Velmora";
    updater = folder + "/VelmoraUpdate";
    ASSERT_TRUE(QFile::copy(VELMORA_BINARY_DIR "/shell/Velmora", program));
    ASSERT_TRUE(QFile::copy(VELMORA_BINARY_DIR "/updater/VelmoraUpdate", updater));
    for (const QFileInfo& entry : QDir(kDemoData).entryInfoList(QDir::Files))
      ASSERT_TRUE(QFile::copy(entry.filePath(), data + "/" + entry.fileName()));
    // The demo content turns the automatic check off for its products; this content leaves it to the user.
    const QString content = data + "/Velmora.mvi";
    WriteTextFile(content, ReadTextFile(content, 1 << 24)
                               .replace("<DEFAULT Name=\"CheckUpdates\">False</DEFAULT>",
                                        "<DEFAULT Name=\"CheckUpdates\">True</DEFAULT>"));
    WriteTextFile(data + "/a.dat", "the old data");
    {
      TRegistry registry;
      ASSERT_TRUE(registry.OpenKey(QStringLiteral("SOFTWARE\\NORVANE\\VELMORA\\V1"), true));
      registry.WriteBinaryData("CheckUpdates", QByteArray(1, 1));
      registry.WriteBinaryData("DownloadUpdates", QByteArray(1, 1));
      registry.WriteString("InstallUpdates", "Download");
    }
    server.Serve("/d/files/a.dat", TStandInReply::Status(200, "OK", kNewData));
    server.ServeSigned(
        "/d/u.xml",
        QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>Data: new</DESCRIPTION>"
                       "<FILE URL=\"files/a.dat\" DESTINATION=\"%basepath%\\a.dat\" FILESIZE=\"%3\" MD5=\"%4\"/>"
                       "</UPDATE>")
            .arg(GetProgramVersion("1111") + ".1", kDate)
            .arg(kNewData.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(kNewData, QCryptographicHash::Md5).toHex()))
            .toUtf8());
    server.Serve("/update/check",
                 TStandInReply::Status(
                     200, "OK", ("Velmora!" + GetProgramVersion("1111") + ".1!" + kDate + "!/d/u.xml\r\n").toUtf8()));
  }

  std::string Asked() const {
    QStringList asked;
    for (const TStandInRequest& request : server.Requests())
      asked << QString::fromLatin1(request.target);
    return asked.join(", ").toStdString();
  }

  // Starts the program against the stand-in server, logging; as the other user through the tool that takes its
  // ids for good before it runs the program.
  bool Start(TChildProgram& child, const TRunAs& user, const QStringList& more) {
    const QStringList args =
        more + QStringList{"--HTTPSERVER=" + server.BaseURL(), "--Logging", "--Logfile", home.path("log")};
    if (!user.other) return child.Start(program, args);
    return child.Start("setpriv", QStringList{"--reuid=" + QString::number(user.uid),
                                              "--regid=" + QString::number(user.gid), "--clear-groups", "--", program} +
                                      args);
  }

  std::optional<TXServer> display;
  TempHome home;
  TStandInServer server;
  QString program, updater;
  std::optional<QTemporaryDir> installed;
};

} // namespace

TEST_F(UpdateEndToEnd, FoundDownloadedHandedOverAppliedAndStartedAgain) {
  const TRunAs user = ProgramUser();
  const QString folder = home.path("program");
  const QString data = home.path("content");
  ASSERT_NO_FATAL_FAILURE(Install(folder, data));
  WriteInitialUpdate(data, ProgramDownloadFolder());
  ASSERT_NO_FATAL_FAILURE(GiveTree(home.root, user));

  TChildProgram first;
  ASSERT_TRUE(Start(first, user, {"-p", data, "--AllowRestart"}));
  QString box;
  ASSERT_TRUE(WaitFor([&] { return !(box = WindowTitled("Updates ready")).isEmpty(); }, 60000))
      << "the program did not offer the downloaded update; the server was asked for: " << Asked() << "\n"
      << ReadLog().toStdString();
  ASSERT_TRUE(PressReturnIn(box));
  ASSERT_TRUE(first.WaitForEnd(30000)) << "the program did not close for the update";
  EXPECT_EQ(first.ExitCode(), 0);

  qint64 again = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto running = ProcessesOf(program);
        again = running.isEmpty() ? 0 : running.firstKey();
        return again != 0;
      },
      60000))
      << "the program was not started again; the data file holds \""
      << ReadTextFile(data + "/a.dat", 1024).toStdString() << "\"\n"
      << ReadLog().toStdString();
  EXPECT_NE(again, first.Pid());
  EXPECT_EQ(ProcessesOf(program).value(again), user.uid);
  EXPECT_EQ(ReadTextFile(data + "/a.dat", 1024), QString::fromLatin1(kNewData));

  // The program started again closes normally when asked to end.
  ::kill(pid_t(again), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !ProcessesOf(program).contains(again); }, 30000));
}

// A shared installation, root's, which its users may only read. A user's program, run as a second account, downloads
// the update into the user's own cache, may not install it, and names what the administrator runs; that command, run
// as root, installs the update into the installation's content and records the outcome in the user's update file.
TEST_F(UpdateEndToEnd, AUserOfASharedInstallationIsGivenTheCommandThatInstallsTheUpdate) {
  const TRunAs user = ProgramUser();
  if (!user.other) GTEST_SKIP() << "needs root, to run the program as a second account";
  // Outside the user's home; it outlives the programs started from it, which TearDown ends.
  const QTemporaryDir& installation = installed.emplace("/tmp/velmora-installation-XXXXXX");
  const QString folder = installation.path() + "/lib/velmora";
  const QString common = installation.path() + "/var/lib/velmora";
  const QString shared = common + "/VelmoraV" + GetProgramVersion("1", true);
  const QString data = shared + "/Run";
  ASSERT_NO_FATAL_FAILURE(Install(folder, data));
  WriteTextFile(folder + "/Installation.conf", "CommonDataFolder=" + common + "\n");
  WriteInitialUpdate(data, ProgramDownloadFolder(common));
  QDir().mkpath(shared + "/thumbCache");
  // The machine's settings, which name the test publisher's key, are root's too: an updater run as root reads no
  // other.
  home.set("XDG_CONFIG_DIRS", installation.path() + "/etc/xdg");
  TrustTestPublisher();
  ASSERT_NO_FATAL_FAILURE(GiveTree(home.root, user));
  // Every mode as the install sets it: the users read and run, the owner alone writes.
  ::chmod(QFile::encodeName(installation.path()).constData(), 0755);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(installation.path().toStdString()))
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
  for (const QString& file : {program, updater})
    ::chmod(QFile::encodeName(file).constData(), 0755);
  ::chmod(QFile::encodeName(shared + "/thumbCache").constData(), 01777);

  TChildProgram users;
  ASSERT_TRUE(Start(users, user, {}));
  QString box;
  ASSERT_TRUE(WaitFor([&] { return !(box = WindowTitled("Administrator permission required")).isEmpty(); }, 60000))
      << "the program did not say that the update needs the administrator; windows: "
      << WindowTitles().join(", ").toStdString() << "; the server was asked for: " << Asked() << "\n"
      << ReadLog().toStdString();
  const QString log = ReadLog();
  const QString marker = "; as root: ";
  ASSERT_TRUE(log.contains(marker)) << log.toStdString();
  const QString command = log.mid(log.indexOf(marker) + marker.size()).section('\n', 0, 0).trimmed();
  // The update lies in the user's own cache.
  const QString cache = home.path("data") + "/VelmoraV" + GetProgramVersion("1", true) + "/updates";
  const QStringList downloaded = QDir(cache).entryList({"*.upd"}, QDir::Files);
  ASSERT_EQ(downloaded.size(), 1) << downloaded.join(", ").toStdString();
  const QString updateFile = cache + "/" + downloaded[0];
  EXPECT_EQ(QDir(shared + "/updates").entryList({"Velmora*.upd"}, QDir::Files), QStringList());
  EXPECT_EQ(command, "'" + updater + "' -o '" + QString::fromLocal8Bit(getpwuid(user.uid)->pw_name) + "' -u '" +
                         updateFile + "'");
  ASSERT_TRUE(PressReturnIn(box));
  EXPECT_EQ(ReadTextFile(data + "/a.dat", 1024), "the old data");

  // The administrator runs it, as root.
  TChildProgram administrator;
  ASSERT_TRUE(administrator.Start("/bin/sh", {"-c", command}, {{"SUDO_UID", ""}}));
  EXPECT_TRUE(WaitFor([&] { return ReadTextFile(data + "/a.dat", 1024) == QString::fromLatin1(kNewData); }, 60000))
      << "the update was not installed; windows: " << WindowTitles().join(", ").toStdString();
  EXPECT_TRUE(WaitFor([&] { return !WindowTitled("Update completed").isEmpty(); }, 60000))
      << WindowTitles().join(", ").toStdString();
  QFileInfo installed(data + "/a.dat");
  EXPECT_EQ(installed.ownerId(), 0u);
  TXML stored;
  ReadUpdateXML(stored, updateFile);
  EXPECT_EQ(UpdateRoot(stored)->GetFirstElementByName("STATUS")->GetAttribute("INSTALLED"), "Y");
  EXPECT_EQ(QFileInfo(updateFile).ownerId(), user.uid) << "the user's update file stays the user's";
}
