// The real program and the real updater, copied into a program folder of their own, against the loopback
// stand-in server: the timer's check finds an update, the program downloads it, asks "Updates ready" (the test
// answers it as a user would, through the display), hands over to the updater and closes; the updater replaces
// the data file and starts the program again, as the same user.
#include "../ChildProgram.h"
#include "../online/StandInServer.h"
#include "../platform/TempHome.h"
#include "WaitFor.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/Registry.h"
#include "shell/Startup.h"
#include "tools/demoinitial/DemoInitialFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kDemoData = QStringLiteral(VELMORA_BINARY_DIR "/demo/data");
// Newer than the program being run, which counts as installed at its build time.
const QString kDate = QStringLiteral("20301231000000");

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

// The id of the visible window with that exact title, empty while there is none.
QString WindowTitled(const QString& title) {
  TChildProgram search;
  if (!search.Start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}, {}, true) ||
      !search.WaitForEnd(10000))
    return {};
  return QString::fromLatin1(search.Output()).split('\n', Qt::SkipEmptyParts).value(0);
}

bool PressReturnIn(const QString& window) {
  TChildProgram press;
  return press.Start("xdotool", {"windowfocus", "--sync", window, "key", "Return"}) && press.WaitForEnd(30000) &&
         press.ExitCode() == 0;
}

class UpdateEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
    QDir().mkpath(home.path("run"));
    QFile::setPermissions(home.path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    home.set("XDG_RUNTIME_DIR", home.path("run"));
    home.set("QT_QPA_PLATFORM", "xcb");
    home.set("VELMORA_EXTRA_CA_FILE", TStandInServer::CAFile());
    TrustTestPublisher(); // the installation's settings name the key of the stand-in's signatures
    // The display's key, readable by the user the programs run as.
    if (const QString key = qEnvironmentVariable("XAUTHORITY"); !key.isEmpty()) {
      ASSERT_TRUE(QFile::copy(key, home.path("Xauthority")));
      home.set("XAUTHORITY", home.path("Xauthority"));
    }
  }

  void TearDown() override {
    for (qint64 pid : ProcessesOf(program).keys())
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

  TempHome home;
  TStandInServer server;
  QString program;
};

} // namespace

TEST_F(UpdateEndToEnd, FoundDownloadedHandedOverAppliedAndStartedAgain) {
  const TRunAs user = ProgramUser();
  const QString folder = home.path("program");
  const QString data = home.path("content");
  QDir().mkpath(folder);
  QDir().mkpath(data);
  program = folder + "/Velmora";
  ASSERT_TRUE(QFile::copy(VELMORA_BINARY_DIR "/shell/Velmora", program));
  ASSERT_TRUE(QFile::copy(VELMORA_BINARY_DIR "/updater/VelmoraUpdate", folder + "/VelmoraUpdate"));
  for (const QFileInfo& entry : QDir(kDemoData).entryInfoList(QDir::Files))
    ASSERT_TRUE(QFile::copy(entry.filePath(), data + "/" + entry.fileName()));
  // The demo content turns the automatic check off for its products; this content leaves it to the user.
  const QString content = data + "/Velmora.mvi";
  WriteTextFile(content, ReadTextFile(content, 1 << 24)
                             .replace("<DEFAULT Name=\"CheckUpdates\">False</DEFAULT>",
                                      "<DEFAULT Name=\"CheckUpdates\">True</DEFAULT>"));
  WriteInitialUpdate(data, ProgramDownloadFolder());
  WriteTextFile(data + "/a.dat", "the old data");

  // The update options, as the options dialog stores them.
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("SOFTWARE\\NORVANE\\VELMORA\\V1"), true));
    registry.WriteBinaryData("CheckUpdates", QByteArray(1, 1));
    registry.WriteBinaryData("DownloadUpdates", QByteArray(1, 1));
    registry.WriteString("InstallUpdates", "Download");
  }

  const QByteArray newData = "the new data";
  server.Serve("/d/files/a.dat", TStandInReply::Status(200, "OK", newData));
  server.ServeSigned(
      "/d/u.xml",
      QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>Data: new</DESCRIPTION>"
                     "<FILE URL=\"files/a.dat\" DESTINATION=\"%basepath%\\a.dat\" FILESIZE=\"%3\" MD5=\"%4\"/>"
                     "</UPDATE>")
          .arg(GetProgramVersion("1111") + ".1", kDate)
          .arg(newData.size())
          .arg(QString::fromLatin1(QCryptographicHash::hash(newData, QCryptographicHash::Md5).toHex()))
          .toUtf8());
  server.Serve("/update/check",
               TStandInReply::Status(
                   200, "OK", ("Velmora!" + GetProgramVersion("1111") + ".1!" + kDate + "!/d/u.xml\r\n").toUtf8()));
  ASSERT_NO_FATAL_FAILURE(GiveTree(home.root, user));

  const QStringList args{"-p",        data,        "--AllowRestart", "--HTTPSERVER=" + server.BaseURL(),
                         "--Logging", "--Logfile", home.path("log")};
  TChildProgram first;
  // As the other user, through the tool that takes its ids for good before it runs the program.
  if (user.other)
    ASSERT_TRUE(
        first.Start("setpriv", QStringList{"--reuid=" + QString::number(user.uid),
                                           "--regid=" + QString::number(user.gid), "--clear-groups", "--", program} +
                                   args));
  else
    ASSERT_TRUE(first.Start(program, args));

  QString box;
  ASSERT_TRUE(WaitFor([&] { return !(box = WindowTitled("Updates ready")).isEmpty(); }, 60000))
      << "the program did not offer the downloaded update; the server was asked for: " <<
      [&] {
        QStringList asked;
        for (const TStandInRequest& request : server.Requests())
          asked << QString::fromLatin1(request.target);
        return asked.join(", ").toStdString();
      }()
      << "\n"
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
  EXPECT_EQ(ReadTextFile(data + "/a.dat", 1024), QString::fromLatin1(newData));

  // The program started again closes normally when asked to end.
  ::kill(pid_t(again), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !ProcessesOf(program).contains(again); }, 30000));
}
