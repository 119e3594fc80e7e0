// Applying update files: files put in place atomically and only when intact and confined, program files
// by their version, deletions to the trash, commands with a limit, and the outcome written back.
#include "UpdateFolders.h"
#include "platform/sys/RunCommand.h"
#include "platform/sys/VersionInfo.h"
#include "updater/ApplyUpdate.h"

#include <QElapsedTimer>
#include <QProcess>
#include <thread>
#include <csignal>
#include <sys/stat.h>

namespace {

const QString kDummy = QStringLiteral(VELMORA_BINARY_DIR "/tests/updater/updater_dummy_program");

// The process has ended (gone, or only waiting to be reaped).
bool Ended(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const qsizetype end = text.lastIndexOf(')');
  return end >= 0 && text.mid(end + 2, 1) == "Z";
}

// A killed process's end is seen a moment after the signal: waits for it, bounded.
bool EndsSoon(qint64 pid) {
  QElapsedTimer t;
  t.start();
  while (!Ended(pid) && t.elapsed() < 10000)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Ended(pid);
}

class Apply : public UpdateFolders {
protected:
  // Applies the update file and returns the log, one entry per line.
  QStringList Run(const QString& updateFile) {
    TUpdaterCommand command;
    command.defaultDestination = Path("program");
    command.dataFolder = Path("data");
    command.installingVersion = "1.2.3.4";
    applier = std::make_unique<TUpdateApplier>(command);
    QStringList log;
    applier->OnAddMessage = [&log](const QString& text) { log << text; };
    applier->OnAppendMessage = [&log](const QString& text) { log.last() += text; };
    applier->Apply(updateFile);
    return log;
  }
  std::unique_ptr<TUpdateApplier> applier;
};

TEST_F(Apply, ARunningProgramIsReplacedByANewFileAndKeepsRunning) {
  const QString target = Path("program/Velmora");
  // An older program (it carries no version) that is running.
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), target));
  QProcess running;
  running.start(target, {"300"});
  ASSERT_TRUE(running.waitForStarted());
  const QByteArray newer = ReadBytes(kDummy);
  const QString file = Update(Payload("Velmora", newer, target));

  const QStringList log = Run(file);
  EXPECT_EQ(applier->Errors(), 0) << log.join('\n').toStdString();
  EXPECT_EQ(ReadBytes(target), newer);
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_FALSE(Ended(running.processId())) << "the running program was written over";
  EXPECT_TRUE(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(running.processId())).endsWith(" (deleted)"));
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "Y");
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLINGVERSION"), "1.2.3.4");
  EXPECT_EQ(Stored(file, "FILE", "INSTALLED"), "Y");
  running.kill();
  running.waitForFinished();
}

TEST_F(Apply, AProgramOfTheSameVersionIsKeptAndTheUpdateCountsAsInstalled) {
  const QString target = Path("program/Velmora");
  const QByteArray installed = ReadBytes(kDummy);
  WriteBytes(target, installed);
  const QString file = Update(Payload("Velmora", installed + "other bytes, same version", target));

  const QStringList log = Run(file);
  EXPECT_EQ(ReadBytes(target), installed);
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_TRUE(log.join('\n').contains("Not updating file: the one you have is already the latest version."))
      << log.join('\n').toStdString();
  EXPECT_EQ(Stored(file, "FILE", "INSTALLED"), "Y");
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "Y");
  EXPECT_EQ(Stored(file, "STATUS", "ERROR"), "");
}

TEST_F(Apply, AFileIsPutInPlaceOnlyWhenIntactConfinedAndWritten) {
  QDir().mkpath(Path("outside/real"));
  ASSERT_TRUE(QFile::link(Path("outside/real"), Path("data/link")));
  WriteBytes(Path("program/blocker"), "a file where a folder would go");
  const QByteArray bytes = "new content";
  struct {
    const char* what;
    QString destination;
    bool damaged, missing;
  } refused[] = {
      {"wrong digest", Path("data/a.dat"), true, false},
      {"missing download", Path("data/a.dat"), false, true},
      {"outside the folders", Path("outside/a.dat"), false, false},
      {"parent folder", Path("data/../outside/a.dat"), false, false},
      {"symbolic link escape", Path("data/link/a.dat"), false, false},
      {"folder cannot be made", Path("program/blocker/a.dat"), false, false},
  };
  for (const auto& c : refused) {
    QString element = Payload("a.dat", bytes, c.destination);
    if (c.damaged) WriteBytes(Path(QStringLiteral("cache/%1/a.dat").arg(kStem)), "new contenT");
    if (c.missing) QFile::remove(Path(QStringLiteral("cache/%1/a.dat").arg(kStem)));
    const QString file = Update(element);
    const QStringList log = Run(file);
    EXPECT_EQ(applier->Errors(), 1) << c.what << "\n" << log.join('\n').toStdString();
    EXPECT_EQ(applier->ErrorLines().size(), 1) << c.what;
    for (const char* place : {"data/a.dat", "outside/a.dat", "outside/real/a.dat"})
      EXPECT_FALSE(QFile::exists(Path(place))) << c.what << ": " << place;
    EXPECT_EQ(Stored(file, "FILE", "INSTALLED"), "") << c.what;
    EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "") << c.what;
    EXPECT_FALSE(Stored(file, "STATUS", "ERROR").isEmpty()) << c.what;
  }
}

TEST_F(Apply, DestinationsAndTheRecordOfTheOutcome) {
  // A relative destination lies below the program folder; the file takes the update's date.
  const QString file = Update(Payload("x.dat", "x", "sub\\x.dat") + "<OTHER/>" +
                              Payload("y.dat", "y", Path("data"), " DATE=\"20261001000000\""));
  Run(file);
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_EQ(ReadBytes(Path("program/sub/x.dat")), "x");
  EXPECT_EQ(QFileInfo(Path("program/sub/x.dat")).lastModified(), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
  EXPECT_EQ(ReadBytes(Path("data/y.dat")), "y") << "a destination that is a folder takes the file's name";
  EXPECT_EQ(QFileInfo(Path("data/y.dat")).lastModified(), QDateTime(QDate(2026, 10, 1), QTime(0, 0)));
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "Y");

  // Installed already: neither applied nor rewritten.
  const QByteArray stored = ReadBytes(file);
  QFile::remove(Path("program/sub/x.dat"));
  EXPECT_TRUE(Run(file).isEmpty());
  EXPECT_EQ(ReadBytes(file), stored);
  EXPECT_FALSE(QFile::exists(Path("program/sub/x.dat")));

  // Broken and unreadable update files count, each with its line, and stay as they were.
  const QString broken = Path("cache/broken.upd");
  WriteTextFile(broken, "<UPDATE><FILE/>");
  const QString badDate = Update("<FILE DATE=\"20261340000000\"/>");
  const QByteArray badDateBytes = ReadBytes(badDate);
  Run(broken);
  EXPECT_EQ(applier->ErrorLines(), QStringList({broken + ": Error installing this update"}));
  Run(badDate);
  EXPECT_EQ(applier->Errors(), 1);
  EXPECT_EQ(ReadBytes(badDate), badDateBytes);
}

TEST_F(Apply, DeletionsGoToTheTrashAndNeverLeaveTheFolders) {
  QDir().mkpath(Path("xdg"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(Path("xdg")));
  WriteBytes(Path("data/old.dat"), "old");
  WriteBytes(Path("program/rel/old2.dat"), "old2");
  WriteBytes(Path("outside/keep.dat"), "keep");
  const QString file =
      Update("<DELETE DESTINATION=\"" + Path("data/old.dat") +
             "\"/><DELETE DESTINATION=\"rel\\old2.dat\"/><DELETE DESTINATION=\"" + Path("data/none.dat") + "\"/>");
  const QStringList log = Run(file);
  EXPECT_FALSE(QFile::exists(Path("data/old.dat")));
  EXPECT_FALSE(QFile::exists(Path("program/rel/old2.dat")));
  EXPECT_EQ(ReadBytes(Path("xdg/Trash/files/old.dat")), "old");
  EXPECT_EQ(ReadBytes(Path("xdg/Trash/files/old2.dat")), "old2");
  EXPECT_TRUE(log.contains("File \"" + Path("data/none.dat") + "\" not found.")) << log.join('\n').toStdString();
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "Y") << "a missing file to delete is no failure";

  for (const QString& outside : {Path("outside/keep.dat"), Path("data/../outside/keep.dat"), Path("data")}) {
    Run(Update("<DELETE DESTINATION=\"" + outside + "\"/>"));
    EXPECT_EQ(applier->Errors(), 1) << outside.toStdString();
  }
  EXPECT_EQ(ReadBytes(Path("outside/keep.dat")), "keep");
  EXPECT_TRUE(QFileInfo(Path("data")).isDir());
  qunsetenv("XDG_DATA_HOME");
}

TEST(RunCommand, OutputsEnvironmentAndLimit) {
  qputenv("VELMORA_TEST_SECRET", "leaked");
  struct {
    const char* command;
    int wait;
    const char* output;
    int exitStatus;
    bool timedOut;
  } cases[] = {
      {"echo one; echo two", 5, "one\ntwo\n", 0, false},
      {"echo out; echo err >&2; exit 3", 5, "out\n\nError: err\n", 3, false},
      {"cat; echo read-to-end", 5, "read-to-end\n", 0, false},
      {"env | grep -c -e VELMORA_TEST_SECRET -e ^PATH=/usr/bin:/bin$", 5, "1\n", 0, false},
  };
  for (const auto& c : cases) {
    const TCommandResult r = RunCmd(QString::fromLatin1(c.command), c.wait);
    EXPECT_EQ(r.output, QString::fromLatin1(c.output)) << c.command;
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.command;
    EXPECT_EQ(r.timedOut, c.timedOut) << c.command;
    EXPECT_TRUE(r.failure.isEmpty()) << c.command;
  }
  qunsetenv("VELMORA_TEST_SECRET");

  // Past the limit the command and what it started are killed, also one that keeps the output open.
  for (const char* sleeper : {"echo $$; exec sleep 300", "sleep 300 & echo $!; wait"}) {
    const TCommandResult r = RunCmd(QString::fromLatin1(sleeper), 1);
    EXPECT_TRUE(r.timedOut) << sleeper;
    EXPECT_EQ(r.exitStatus, -1) << sleeper;
    const qint64 pid = r.output.trimmed().toLongLong();
    ASSERT_GT(pid, 0) << sleeper;
    EXPECT_TRUE(EndsSoon(pid)) << sleeper;
  }
}

TEST_F(Apply, ACommandsOutputIsLoggedAndOneThatOverrunsCounts) {
  const QString file = Update("<COMMAND>echo hello</COMMAND><COMMAND WAIT=\"1\">sleep 300</COMMAND>");
  const QStringList log = Run(file);
  EXPECT_EQ(log.mid(0, 2), QStringList({"Running: \"echo hello\" ...", "hello"}));
  EXPECT_EQ(applier->Errors(), 1);
}

} // namespace
