// Applying update files: files put in place atomically and only when intact and confined, program files
// by their version, deletions to the trash, commands with a limit, and the outcome written back.
#include "UpdateFolders.h"
#include "platform/sys/PrivateFile.h"
#include "platform/sys/RunCommand.h"
#include "platform/sys/VersionInfo.h"
#include "updater/ApplyUpdate.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
  // Applies the update file and returns the log, one entry per line; each new line is shown to onLine first.
  QStringList Run(const QString& updateFile, const std::function<void(const QString&)>& onLine = {}) {
    TUpdaterCommand command;
    command.defaultDestination = Path("program");
    command.dataFolder = Path("data");
    command.installingVersion = "1.2.3.4";
    applier = std::make_unique<TUpdateApplier>(command, TestPublisherPublicKey());
    QStringList log;
    applier->OnAddMessage = [&](const QString& text) {
      if (onLine) onLine(text);
      log << text;
    };
    applier->OnAppendMessage = [&log](const QString& text) { log.last() += text; };
    applier->Vouch({updateFile});
    applier->Apply(updateFile);
    return log;
  }
  static QString ModeOf(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8) : "missing";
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
  const QString badDate = Update("<FILE DATE=\"20261340000000\"/>", "Velmora", "1.2");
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

  // A refused deletion leaves the update not installed, with its error.
  for (const QString& outside : {Path("outside/keep.dat"), Path("data/../outside/keep.dat"), Path("data")}) {
    const QString refused = Update("<DELETE DESTINATION=\"" + outside + "\"/>", "Velmora", "1.2");
    Run(refused);
    EXPECT_EQ(applier->Errors(), 1) << outside.toStdString();
    EXPECT_EQ(Stored(refused, "STATUS", "INSTALLED"), "") << outside.toStdString();
    EXPECT_EQ(Stored(refused, "STATUS", "ERROR"), outside + " could not be deleted.");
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

TEST_F(Apply, NothingRunsOrLandsOfAnUpdateFileItsPublisherDidNotSign) {
  const QString marker = Path("data/ran");
  const QString file = Update(Payload("a.dat", "a", Path("data/a.dat")) + "<COMMAND>echo</COMMAND>");
  const QString signedText = ReadTextFile(file, 1 << 16);
  const QList<TUnsignedUpdate> cases = UnsignedUpdates(
      signedText, QString(signedText).replace(">echo<", ">touch " + marker + "<"), "COMMAND \"touch " + marker + "\"");
  for (const auto& c : cases) {
    Update(Payload("a.dat", "a", Path("data/a.dat")) + "<COMMAND>echo</COMMAND>");
    WriteTextFile(file, c.text);
    if (!c.keepDescription) QFile::remove(SignedDescriptionPath(file));
    const QByteArray before = ReadBytes(file);
    const QStringList log = Run(file);
    EXPECT_EQ(applier->Errors(), 1) << c.what;
    ASSERT_EQ(applier->ErrorLines().size(), 1) << c.what;
    EXPECT_TRUE(applier->ErrorLines()[0].startsWith(file + ": " + c.refusal)) << applier->ErrorLines()[0].toStdString();
    EXPECT_FALSE(QFile::exists(marker)) << c.what;
    EXPECT_FALSE(QFile::exists(Path("data/a.dat"))) << c.what;
    EXPECT_EQ(ReadBytes(file), before) << c.what << ": the file is left as it was";
  }
}

TEST_F(Apply, OnlyANewerUpdateOfThisProductRunsAndItsCommandAsSigned) {
  // The main program installed, with the version its file carries.
  WriteBytes(Path("program/Velmora"), ReadBytes(kDummy));
  const TFileVersion v = ReadProgramFileVersion(Path("program/Velmora"));
  const QString installed = QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
  const QString marker = Path("data/ran");
  struct {
    const char* product;
    QString version;
    bool runs;
  } cases[] = {
      {"Velmora", installed + ".1", true},
      {"Velmora", installed, false},
      {"SomeOtherProduct", installed + ".1", false},
  };
  for (const auto& c : cases) {
    QFile::remove(marker);
    // As the main program keeps it: the signed "%basepath%" expanded to the data folder.
    const QString file = Update("<COMMAND>touch %basepath%/ran</COMMAND>", c.product, c.version);
    WriteTextFile(file, ReadTextFile(file, 1 << 16).replace("%basepath%", QFileInfo(Path("data")).canonicalFilePath()));
    Run(file);
    EXPECT_EQ(QFile::exists(marker), c.runs) << c.product << ' ' << c.version.toStdString();
    EXPECT_EQ(applier->Errors(), c.runs ? 0 : 1) << c.product << ' ' << c.version.toStdString();
    EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), c.runs ? "Y" : "") << c.product << ' ' << c.version.toStdString();
  }
}

TEST_F(Apply, TheTemporaryFileOfAKilledWriteGoesWhenTheFileIsWrittenAgain) {
  // A write killed before its rename leaves "<name>.tmp-" and six characters beside the file.
  const QString left = Path("data/a.dat.tmp-Ab3xY9");
  WriteBytes(left, QByteArray(1 << 20, 'x'));
  const QStringList decoys = {"data/a.dat.tmp-Ab3xY", "data/a.dat.tmp-Ab3xY90", "data/b.dat.tmp-Ab3xY9",
                              "data/a.dat.tmq-Ab3xY9", "data/xa.dat.tmp-Ab3xY9"};
  for (const QString& decoy : decoys)
    WriteBytes(Path(decoy), "kept");
  Run(Update(Payload("a.dat", "new", Path("data/a.dat"))));
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_EQ(ReadBytes(Path("data/a.dat")), "new");
  EXPECT_FALSE(QFile::exists(left));
  for (const QString& decoy : decoys)
    EXPECT_EQ(ReadBytes(Path(decoy)), "kept") << decoy.toStdString();
}

// Run as root for a user (SUDO_UID names "nobody"), the updater touches the user's folders and runs commands
// as that user, and refuses what a third user owns.
class ApplyForAUser : public Apply {
protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user nobody";
    user = nobody->pw_uid;
    group = nobody->pw_gid;
    ASSERT_NE(user, stranger);
    chmod(QFile::encodeName(root.path()).constData(), 0755); // the user reaches the folders
    qputenv("SUDO_UID", QByteArray::number(user));
  }
  void TearDown() override { qunsetenv("SUDO_UID"); }
  // The file, or the folder and everything in it, belong to the owner.
  void Give(const QString& path, uid_t owner) {
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), owner, group), 0);
    if (!QFileInfo(path).isDir()) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path.toStdString()))
      ASSERT_EQ(lchown(entry.path().c_str(), owner, group), 0) << entry.path();
  }
  static uid_t Owner(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
  }
  // A file of root's alone in a folder of root's alone: none of its bytes may reach the user through the updater.
  QString Secret(const QString& name) {
    QDir().mkpath(Path("secret"));
    chmod(QFile::encodeName(Path("secret")).constData(), 0700);
    const QString file = Path("secret/" + name);
    WriteBytes(file, kSecret);
    chmod(QFile::encodeName(file).constData(), 0600);
    return file;
  }
  // Swaps the entry for a symbolic link to target.
  static void Swap(const QString& entry, const QString& target) {
    ASSERT_EQ(rename(QFile::encodeName(entry).constData(), QFile::encodeName(entry + "-was").constData()), 0);
    ASSERT_TRUE(QFile::link(target, entry));
  }
  // No file below the folder holds a byte of the secret.
  void ExpectNoSecretBelow(const QString& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString())) {
      if (entry.is_regular_file() && !entry.is_symlink()) {
        EXPECT_FALSE(ReadBytes(QString::fromStdString(entry.path())).contains("TOPSECRET")) << entry.path();
      }
    }
  }
  static constexpr char kSecret[] = "TOPSECRET-ROOT-ONLY-0123";
  uid_t user = 0;
  gid_t group = 0;
  const uid_t stranger = 54321; // owns nothing else on this machine
};

TEST_F(ApplyForAUser, TheUsersFoldersAreWrittenAndCommandsRunAsTheUser) {
  const QString file =
      Update(Payload("a.dat", "a", Path("data/sub/a.dat")) + "<COMMAND>grep ^Uid: /proc/self/status</COMMAND>");
  Give(Path("data"), user);
  Give(Path("cache"), user);
  const QStringList log = Run(file);
  EXPECT_EQ(applier->Errors(), 0) << log.join('\n').toStdString();
  EXPECT_EQ(ReadBytes(Path("data/sub/a.dat")), "a");
  EXPECT_EQ(Owner(Path("data/sub")), user);
  EXPECT_EQ(Owner(Path("data/sub/a.dat")), user);
  // The command ran as the user for good: real, effective, saved and file-system user alike.
  const QString id = QString::number(user);
  EXPECT_TRUE(log.contains(QStringList{"Uid:", id, id, id, id}.join('\t'))) << log.join('\n').toStdString();
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "Y");
  EXPECT_EQ(Owner(file), user) << "the update file is the user's and stays so";
}

TEST_F(ApplyForAUser, WhatAThirdUserOwnsIsRefused) {
  const QString marker = Path("data/ran");
  const QString command = "<COMMAND>touch " + marker + "</COMMAND>";
  struct {
    const char* what;
    QString owned; // what the stranger owns
    QString destination;
    bool wholeUpdate; // the whole update is refused, its command too (else only the file)
  } cases[] = {
      {"the update file", QString("cache/%1.upd").arg(kStem), Path("data/a.dat"), true},
      {"the update cache", "cache", Path("data/a.dat"), true},
      {"the downloaded file", QString("cache/%1/a.dat").arg(kStem), Path("data/a.dat"), false},
      {"the destination's folder", "data/foreign", Path("data/foreign/a.dat"), false},
  };
  for (const auto& c : cases) {
    QDir().mkpath(Path("data/foreign"));
    const QString file = Update(Payload("a.dat", "a", c.destination) + (c.wholeUpdate ? command : QString()));
    Give(Path("data"), user);
    Give(Path("cache"), user);
    Give(Path(c.owned), stranger);
    const QStringList log = Run(file);
    EXPECT_GE(applier->Errors(), 1) << c.what;
    EXPECT_TRUE(log.join('\n').contains("owned by another user")) << c.what << "\n" << log.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(c.destination)) << c.what;
    EXPECT_FALSE(QFile::exists(marker)) << c.what;
    Give(Path("cache"), 0);
    QFile::remove(c.destination);
  }
}

// The update files a user hands over are read as the user would, through no link at any step, also a link planted
// between the look at an entry and its opening; a file refused or unreadable is never quoted.
TEST_F(ApplyForAUser, WhatTheUserHandsOverIsReadAsTheUserWouldThroughNoLink) {
  const QString name = QString::fromLatin1(kStem) + ".upd";
  const QString handed = Path("cache/" + name);
  struct {
    const char* what;
    std::function<QString()> plant; // makes the case; the path handed over
    QString plantedAt;              // the entry swapped for a link to the secret as it is about to be opened
    const char* reason;             // empty: applied
  } cases[] = {
      {"the user's own update file", [&] { return handed; }, {}, ""},
      {"the update folder a link to a folder of root's",
       [&] {
         Secret(name);
         Swap(Path("cache"), Path("secret"));
         return handed;
       },
       {},
       "a symbolic link"},
      {"the update file a link to a file of root's",
       [&] {
         Swap(handed, Secret(name));
         return handed;
       },
       {},
       "a symbolic link"},
      {"a file of root's named as it is", [&] { return Secret(name); }, {}, "Permission denied"},
      {"a file of root's linked hard into the user's folder",
       [&] {
         QFile::remove(handed);
         EXPECT_EQ(link(QFile::encodeName(Secret(name)).constData(), QFile::encodeName(handed).constData()), 0);
         return handed;
       },
       {},
       "Permission denied"},
      {"an update folder others may change",
       [&] {
         chmod(QFile::encodeName(Path("cache")).constData(), 0777);
         return handed;
       },
       {},
       "writable by others"},
      {"a file of the user's that is no update file",
       [&] {
         WriteBytes(handed, kSecret);
         return handed;
       },
       {},
       "Error installing this update"},
      {"the update folder swapped once looked at",
       [&] {
         Secret(name);
         return handed;
       },
       Path("cache"), "Refused: "},
      {"the update file swapped once looked at",
       [&] {
         Secret(name);
         return handed;
       },
       handed, "Refused: "},
  };
  // The user's own folder holds the update folder: the user may swap it.
  ASSERT_EQ(chown(QFile::encodeName(root.path()).constData(), user, group), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& left : {QStringLiteral("secret"), QStringLiteral("cache-was")})
      QDir(Path(left)).removeRecursively();
    if (QFileInfo(Path("cache")).isSymLink()) QFile::remove(Path("cache"));
    QDir(Path("cache")).removeRecursively();
    QFile::remove(Path("data/a.dat"));
    Update(Payload("a.dat", "a", Path("data/a.dat")));
    Give(Path("data"), user);
    Give(Path("cache"), user);
    const QString file = c.plant();
    // Called with the user's rights, as the user would swap it.
    bool planted = false;
    OpenRootOrUserFileStep = [&](const QString& entry) {
      if (planted || entry != c.plantedAt) return;
      planted = true;
      Swap(entry, QFileInfo(entry).isDir() ? Path("secret") : Path("secret/" + name));
    };
    const QStringList log = Run(file);
    OpenRootOrUserFileStep = nullptr;
    EXPECT_EQ(planted, !c.plantedAt.isEmpty());
    const QString all = log.join('\n') + '\n' + applier->ErrorLines().join('\n');
    EXPECT_FALSE(all.contains("TOPSECRET")) << all.toStdString();
    if (!*c.reason) {
      EXPECT_EQ(applier->Errors(), 0) << all.toStdString();
      EXPECT_EQ(ReadBytes(Path("data/a.dat")), "a");
      continue;
    }
    EXPECT_EQ(applier->Errors(), 1) << all.toStdString();
    EXPECT_TRUE(applier->ErrorLines().value(0).contains(c.reason)) << all.toStdString();
    EXPECT_FALSE(QFile::exists(Path("data/a.dat")));
  }
}

// A downloaded file is read once, as the user would, into a file of root's own with no name (mode 0600), checked
// there and put in place from it: whatever the download's name leads to afterwards does not land.
TEST_F(ApplyForAUser, ADownloadedFileLandsAsItWasCheckedWhateverItsNameLeadsToAfterwards) {
  const QString payload = Path(QString("cache/%1/a.dat").arg(kStem));
  const QString file = Update(Payload("a.dat", "checked bytes", Path("data/a.dat")));
  Give(Path("cache"), user); // the content folder stays the installation's (root's)
  const QString secret = Secret("a.dat");
  QStringList copies; // the copies open while the file is put in place: owner, mode, whether named
  const QStringList log = Run(file, [&](const QString& line) {
    if (!line.startsWith("Copying to")) return;
    Swap(payload, secret);
    for (const QFileInfo& fd :
         QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      const QString target = fd.symLinkTarget();
      struct stat st {};
      if (target.contains("/VelmoraUpdate-") && stat(QFile::encodeName(fd.filePath()).constData(), &st) == 0)
        copies << QStringLiteral("%1 %2 %3").arg(st.st_uid).arg(st.st_mode & 07777, 0, 8).arg(st.st_nlink);
    }
  });
  EXPECT_EQ(applier->Errors(), 0) << log.join('\n').toStdString();
  EXPECT_EQ(copies, QStringList({"0 600 0"})) << "one copy of root's, mode 0600, with no name";
  EXPECT_EQ(ReadBytes(Path("data/a.dat")), "checked bytes");
  EXPECT_EQ(Owner(Path("data/a.dat")), 0u);
  ExpectNoSecretBelow(Path("data"));
}

TEST_F(Apply, ACommandsOutputIsLoggedAndOneThatOverrunsCounts) {
  const QString file = Update("<COMMAND>echo hello</COMMAND><COMMAND WAIT=\"1\">sleep 300</COMMAND>");
  const QStringList log = Run(file);
  EXPECT_EQ(log.mid(0, 2), QStringList({"Running: \"echo hello\" ...", "hello"}));
  EXPECT_EQ(applier->Errors(), 1);
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "");
}

// A signed command that fails leaves its update not installed, says so, and runs again when the update is offered
// again; one that succeeds, however it is quoted, is shown as it was signed.
TEST_F(Apply, AnUpdateWhoseCommandFailsIsNotInstalledAndIsOfferedAgain) {
  const QString runs = Path("data/runs");
  struct {
    QString command;
    QString shown;
    QString failure; // empty: it succeeds
  } cases[] = {
      {"echo ran >> " + runs + "; exit 3", "Running: \"echo ran >> " + runs + "; exit 3\" ...",
       "The command failed (exit status 3)."},
      {"echo ran >> " + runs + "; " + Path("program/no-such-tool"),
       "Running: \"echo ran >> " + runs + "; " + Path("program/no-such-tool") + "\" ...",
       "The command failed (exit status 127)."},
      {"\"/bin/sh\" -c 'echo ran >> " + runs + "'", "Running: \"/bin/sh\" -c 'echo ran >> " + runs + "' ...", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.toStdString());
    QFile::remove(runs);
    const QString file =
        Update("<COMMAND>" + QString(c.command).replace("&", "&amp;").replace(">", "&gt;") + "</COMMAND>");
    const QStringList log = Run(file);
    EXPECT_EQ(log.value(0), c.shown);
    EXPECT_EQ(applier->Errors(), c.failure.isEmpty() ? 0 : 1) << log.join('\n').toStdString();
    EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), c.failure.isEmpty() ? "Y" : "");
    EXPECT_EQ(Stored(file, "STATUS", "ERROR"), c.failure);
    if (c.failure.isEmpty()) continue;
    EXPECT_TRUE(log.contains(c.failure)) << log.join('\n').toStdString();
    EXPECT_EQ(applier->ErrorLines(), QStringList({file + ": " + c.failure}));
    Run(file);
    EXPECT_EQ(ReadBytes(runs), "ran\nran\n") << "offered again, it runs again";
  }
}

// Run as root, an update is applied once while the installation stays at a version: an update file that says
// nothing of it having been installed (its STATUS taken back) runs none of its steps again. At another version of
// the installation it applies.
TEST_F(Apply, AnUpdateInstalledAtThisVersionIsNotAppliedAgainByARunAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "the record is kept by runs as root";
  QDir().mkpath(Path("xdg"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(Path("xdg")));
  const QString runs = Path("data/runs");
  const QString file = Update(Payload("a.dat", "a", Path("data/a.dat")) + "<DELETE DESTINATION=\"" +
                              Path("data/old.dat") + "\"/><COMMAND>echo ran &gt;&gt; " + runs + "</COMMAND>");
  const QByteArray presented = ReadBytes(file);
  WriteBytes(Path("data/old.dat"), "old");
  Run(file);
  ASSERT_EQ(applier->Errors(), 0);
  ASSERT_EQ(ReadBytes(runs), "ran\n");
  const QString record = Path("program/InstalledUpdates.conf");
  EXPECT_EQ(ModeOf(record), "644");

  WriteBytes(file, presented); // no INSTALLED: the file as it was before
  WriteBytes(Path("data/old.dat"), "new since");
  QFile::remove(Path("data/a.dat"));
  const QStringList log = Run(file);
  EXPECT_TRUE(log.contains("This update is installed already.")) << log.join('\n').toStdString();
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_EQ(ReadBytes(runs), "ran\n") << "the command ran again";
  EXPECT_EQ(ReadBytes(Path("data/old.dat")), "new since") << "the deletion was done again";
  EXPECT_FALSE(QFile::exists(Path("data/a.dat")));
  EXPECT_EQ(Stored(file, "STATUS", "INSTALLED"), "Y") << "the file learns that it is installed";

  // Recorded at another version of the installation (one installed again since): applied again.
  WriteBytes(record, ReadBytes(record).replace("=0.0.0.0", "=0.9.0.0"));
  WriteBytes(file, presented);
  Run(file);
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_EQ(ReadBytes(runs), "ran\nran\n");
  EXPECT_EQ(ReadBytes(Path("data/a.dat")), "a");
  qunsetenv("XDG_DATA_HOME");
}

// What an update adds to the installation is for every user to read, whatever the umask of whoever applied it.
TEST_F(Apply, FoldersAndFilesAnUpdateAddsAreEveryonesToReadWhateverTheUmask) {
  WriteBytes(Path("data/kept.dat"), "old");
  chmod(QFile::encodeName(Path("data/kept.dat")).constData(), 0640);
  const mode_t umaskBefore = umask(077);
  Run(Update(Payload("a.dat", "a", Path("data/new/sub/a.dat")) +
             Payload("kept.dat", "new", Path("data/kept.dat"), " DATE=\"20991231000000\"")));
  umask(umaskBefore);
  EXPECT_EQ(applier->Errors(), 0);
  EXPECT_EQ(ModeOf(Path("data/new")), "755");
  EXPECT_EQ(ModeOf(Path("data/new/sub")), "755");
  EXPECT_EQ(ModeOf(Path("data/new/sub/a.dat")), "644");
  EXPECT_EQ(ReadBytes(Path("data/kept.dat")), "new");
  EXPECT_EQ(ModeOf(Path("data/kept.dat")), "640") << "a file replaced keeps its mode";
}

} // namespace
