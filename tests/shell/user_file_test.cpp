// The content files of the main window on the demo content: an empty or cut short user file, or one with a comment
// never closed, is kept aside as a damaged one and the user defaults are loaded and saved; a user file reached
// through symbolic links is saved into the file they lead to; a failed save names the system's reason; a session
// recorded by the real program outlives its crash; a base file that cannot be used is named with the parser's reason.
#include "MainWindowRun.h"
#include "RealProgram.h"
#include "WaitFor.h"
#include "platform/sys/IpcWindows.h"
#include "shell/ShellMessages.h"
#include "tests/ChildProgram.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace {

QString UserFolder(const TempHome& home) {
  return home.path("config") + "/VelmoraV1/";
}

QString UserFolder(const MainWindowRun& run) {
  return UserFolder(run.home);
}

// The Name attributes of the children of a list, joined with ",".
QString Names(const TXMLElement* list) {
  QStringList names;
  for (int i = 0; list && i < list->ElementCount(); ++i)
    names << list->GetElement(i)->GetAttribute(cv::Name);
  return names.join(',');
}

QString ReadUserFile(const QString& fileName) {
  return ReadTextFile(fileName, 1 << 20);
}

} // namespace

// A user file that does not read whole (empty, cut short, a comment never closed) is kept aside byte for byte with the
// "User file damaged" message, the user defaults are loaded, and the next save writes them. The damaged ones are the
// file the program writes for the user defaults, cut short or with a comment opened in it.
TEST(UserFile, OneThatDoesNotReadWholeIsKeptAsideAndTheDefaultsAreLoadedAndSaved) {
  // Starts on the bytes as the user file; the reason the message gives begins with reason. Returns the file saved.
  const auto start = [](const QByteArray& bytes, const QString& reason) {
    SCOPED_TRACE(reason.toStdString());
    MainWindowRun run;
    const QString folder = UserFolder(run);
    EXPECT_TRUE(QDir().mkpath(folder));
    WriteFileAtomic(folder + "Velmora.mvs", bytes);
    EXPECT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
    TContentStore& c = run.w->Content();
    EXPECT_EQ(c.userFilename, folder + "Velmora.mvs");

    const QStringList kept = QDir(folder).entryList({"Velmora.mvs.*.damaged"}, QDir::Files);
    if (kept.size() != 1) {
      ADD_FAILURE() << "kept: " << kept.join(',').toStdString();
      return QByteArray();
    }
    QFile keptFile(folder + kept[0]);
    EXPECT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), bytes);
    EXPECT_EQ(run.boxes.size(), 1) << run.boxes.join('\n').toStdString();
    const QString box = run.boxes.value(0);
    const QString opening = "User file damaged: The user file " + c.userFilename + " cannot be read:\r\n" + reason;
    const QString ending =
        "\r\n\r\nIt has been kept as " + folder + kept[0] + " and Velmora starts with the default settings.";
    EXPECT_TRUE(box.startsWith(opening) && box.endsWith(ending)) << box.toStdString();
    // The user defaults of the content: presentations, an album and favourites.
    EXPECT_EQ(Names(c.SequencesXML), "My consultation,Quick check");
    EXPECT_EQ(Names(c.AlbumsXML), "Demo album");
    EXPECT_EQ(Names(c.FavoritesXML), "GoodOpenNoMusclesSide,Bite Basics");

    // The next save writes them.
    EXPECT_TRUE(c.SaveXML(true));
    QFile saved(c.userFilename);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    for (const char* name : {"My consultation", "Quick check", "Demo album", "GoodOpenNoMusclesSide", "Bite Basics"})
      EXPECT_TRUE(text.contains(QByteArray("Name=\"") + name + '"')) << name << "\n" << text.toStdString();
    EXPECT_EQ(run.boxes.size(), 1);
    return text;
  };

  const QByteArray written = start(QByteArray(), "The file is empty.");
  const qsizetype albums = written.indexOf("<ALBUMS"), rootEnd = written.lastIndexOf("</VELMORA>");
  ASSERT_TRUE(albums > 0 && rootEnd > albums) << written.toStdString();
  const QByteArray comment = written.left(albums) + "<!-- edited by hand\r\n" + written.mid(albums);
  start(comment, QString("Malformed XML (expecting > at position %1 in tag !--)").arg(albums + 1));
  start(written.left(albums), "Malformed XML (");
  start(written.left(rootEnd), "Malformed XML (");
  start(written.left(written.size() / 2), ""); // the reason depends on where the cut falls
}

// The user file is a relative link to a relative link to the file: loading reads that file, saving replaces
// it in its own folder, and both links stay.
TEST(UserFile, ALinkedUserFileStaysALinkAndItsTargetIsSaved) {
  MainWindowRun run;
  const QString folder = UserFolder(run);
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QDir().mkpath(run.home.path("store/deep")));
  const QString real = run.home.path("store/deep/mine.mvs");
  const QString hop = run.home.path("store/hop.mvs");
  WriteFileAtomic(real, "<?xml version=\"1.0\"?>\r\n<VELMORA><FAVORITES><MOVIE Name=\"ChewingCycle\"/></FAVORITES>"
                        "</VELMORA>");
  ASSERT_TRUE(QFile::link("deep/mine.mvs", hop));
  ASSERT_TRUE(QFile::link("../../store/hop.mvs", folder + "Velmora.mvs"));
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  TContentStore& c = run.w->Content();
  EXPECT_EQ(Names(c.FavoritesXML), "ChewingCycle");

  c.FavoritesXML->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "GoodCloseFront");
  ASSERT_TRUE(c.SaveXML(true));
  EXPECT_TRUE(QFileInfo(folder + "Velmora.mvs").isSymLink());
  EXPECT_TRUE(QFileInfo(hop).isSymLink());
  EXPECT_TRUE(ReadUserFile(real).contains("Name=\"GoodCloseFront\"")) << ReadUserFile(real).toStdString();
  EXPECT_EQ(QDir(folder).entryList({"Velmora.mvs*"}, QDir::Files | QDir::System | QDir::Hidden),
            QStringList({"Velmora.mvs"}));
  EXPECT_EQ(QDir(run.home.path("store/deep")).entryList(QDir::Files | QDir::Hidden), QStringList({"mine.mvs"}));
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
}

// "-U" names the user file: it is the one loaded and saved, and the per-user folder's own is left alone.
TEST(UserFile, TheOneTheCommandLineNamesIsLoadedAndSaved) {
  QTemporaryDir elsewhere;
  const QString named = elsewhere.filePath("practice.mvs");
  MainWindowRun run(kDemoData, {"-U", named});
  const QString folder = UserFolder(run);
  ASSERT_TRUE(QDir().mkpath(folder));
  WriteFileAtomic(named, "<?xml version=\"1.0\"?>\r\n<VELMORA><FAVORITES><MOVIE Name=\"ChewingCycle\"/></FAVORITES>"
                         "</VELMORA>");
  WriteFileAtomic(folder + "Velmora.mvs", "<?xml version=\"1.0\"?>\r\n<VELMORA><FAVORITES><MOVIE "
                                          "Name=\"GoodCloseFront\"/></FAVORITES></VELMORA>");
  const QString decoy = ReadUserFile(folder + "Velmora.mvs");
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  TContentStore& c = run.w->Content();
  EXPECT_EQ(c.userFilename, named);
  EXPECT_EQ(Names(c.FavoritesXML), "ChewingCycle");

  c.FavoritesXML->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "GoodOpenNoMusclesSide");
  ASSERT_TRUE(c.SaveXML(true));
  EXPECT_TRUE(ReadUserFile(named).contains("Name=\"GoodOpenNoMusclesSide\"")) << ReadUserFile(named).toStdString();
  EXPECT_EQ(ReadUserFile(folder + "Velmora.mvs"), decoy);
}

TEST(UserFile, AFailedSaveNamesTheSystemsReason) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  TContentStore& c = run.w->Content();
  // A user file whose folder is a regular file.
  const QString notAFolder = run.home.path("not-a-folder");
  WriteFileAtomic(notAFolder, "x");
  c.userFilename = notAFolder + "/Velmora.mvs";
  run.Answer = [](const QString& title, int) { return title == "Cannot save file" ? idCancel : idOK; };
  EXPECT_FALSE(c.SaveXML(true));
  ASSERT_EQ(run.boxes.size(), 1);
  EXPECT_TRUE(run.boxes[0].startsWith("Cannot save file: Cannot save to " + c.userFilename + "."))
      << run.boxes[0].toStdString();
  EXPECT_TRUE(run.boxes[0].contains(QString::fromLocal8Bit(strerror(ENOTDIR)))) << run.boxes[0].toStdString();
}

// The real program records a session (titled on its command line) and is killed, as a crash ends it, once the user
// file holds the session: the next start has it and saves it at its close. The files holding it are the user's alone.
TEST(UserFile, ASessionRecordedOutlivesACrash) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the X display of the test run";
  const QString program = QStringLiteral(VELMORA_BINARY_DIR "/shell/Velmora");
  TempHome home;
  PrepareProgramHome(home, kDemoData);
  const QString userFile = UserFile(home);
  const auto saved = [&] { return QFile::exists(userFile) ? ReadUserFile(userFile) : QString(); };
  // The window shows and the start is over.
  const auto started = [&](TChildProgram& p) {
    WaitFor(
        [&] {
          return !p.Running() || (FindWindow(QString::fromLatin1(kMainWindowClass), userFile) != 0 &&
                                  !TStartupLock::IsStarting(p.Pid()));
        },
        60000);
    return p.Running() && FindWindow(QString::fromLatin1(kMainWindowClass), userFile) != 0;
  };

  TChildProgram first;
  ASSERT_TRUE(first.Start(program, {"-p", kDemoData, "--RECORD=Before the crash"}));
  ASSERT_TRUE(started(first)) << "the program did not start";
  ASSERT_TRUE(WaitFor([&] { return saved().contains("TITLE=\"Before the crash\""); }, 60000))
      << "the session never reached the user file: " << saved().toStdString();
  kill(pid_t(first.Pid()), SIGKILL);
  ASSERT_TRUE(first.WaitForEnd(30000));
  const auto inode = [&] {
    struct stat st;
    return stat(QFile::encodeName(userFile).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t crashed = inode();

  // The next start loads the session and its close writes it again (a new file, put in place of the old).
  TChildProgram second;
  ASSERT_TRUE(second.Start(program, {"-p", kDemoData}));
  ASSERT_TRUE(started(second)) << "the program did not start again";
  kill(pid_t(second.Pid()), SIGTERM);
  ASSERT_TRUE(second.WaitForEnd(60000));
  EXPECT_NE(inode(), crashed) << "the close did not save";
  EXPECT_TRUE(saved().contains("TITLE=\"Before the crash\"")) << saved().toStdString();
  EXPECT_TRUE(QDir(UserFolder(home)).entryList({"*.damaged"}, QDir::Files).isEmpty());

  const auto mode = [](const QString& path) {
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  EXPECT_EQ(mode(userFile), 0600u);
  EXPECT_EQ(mode(home.path("config/Norvane/registry/HKCU.reg")), 0600u);
  for (const QString& folder : {UserFolder(home), home.path("config/Norvane/registry")})
    EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();
}

// Last in this program: the start it aborts stays aborted for the process.
TEST(BaseFile, OneThatCannotBeReadIsNamedWithTheParsersReason) {
  QTemporaryDir data;
  const QString damaged = "<?xml version=\"1.0\"?>\r\n<VELMORA><MOVIES><MOVIE Name=\"A\">";
  WriteFileAtomic(data.filePath("Velmora.mvi"), damaged.toUtf8());
  QString reason;
  try {
    TXML().XMLFromFile(data.filePath("Velmora.mvi"));
  } catch (const Exception& e) {
    reason = e.Message();
  }
  ASSERT_FALSE(reason.isEmpty()) << "the text does not parse";

  MainWindowRun run(data.path());
  EXPECT_FALSE(run.Create());
  const QStringList shown = run.boxes.filter("Base file");
  ASSERT_EQ(shown.size(), 1) << run.boxes.join('\n').toStdString();
  EXPECT_EQ(shown[0], "Base file damaged.: The base file " + data.filePath("Velmora.mvi") + " cannot be used:\r\n" +
                          reason + "\r\n\r\nReinstalling may fix this problem.");
}
