// The hand-over to the updater program: its command line, the rights and trust checks, and the start.
#include "../platform/UiTestEnvironment.h"
#include "UpdateClientFixture.h"
#include "foundation/params/Params.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdaterCommandLine.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "uikit/dialogs/MessageBox.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTimer>
#include <pwd.h>
#include <unistd.h>

namespace {

// Each command is turned into arguments and parsed back, and the result must equal the original:
// the fully filled one (values with spaces must stay single arguments), the closing one, and a
// default-constructed one whose empty fields must also survive.
TEST(UpdaterCommandLine, ArgumentsReadBackAsTheyWereGiven) {
  TUpdaterCommand full;
  full.waitProgram = "/opt/v m/Velmora";
  full.executeAfter = "/opt/v m/Velmora";
  full.executeParams = {"--kiosk", "a b", "-u"};
  full.asLoggedOnUser = true;
  full.defaultDestination = "/opt/v m";
  full.dataFolder = "/var/lib/v";
  full.appName = "Velmora Pro";
  full.installingVersion = "1.2.3.4";
  full.updatesToDo = {"/c/one.upd", "/c/two words.upd"};
  full.forUser = "ann";
  full.verbose = 2;
  TUpdaterCommand closing; // no program to start: no -L or -l, and empty options left out
  closing.waitProgram = "/opt/Velmora";
  closing.updatesToDo = {"/c/one.upd"};
  for (const TUpdaterCommand& c : {full, closing, TUpdaterCommand{}})
    EXPECT_EQ(ParseUpdaterArguments(UpdaterArguments(c)), c) << UpdaterArguments(c).join(' ').toStdString();
  // The closing command yields only -w and -u with their values; every field left at its default
  // adds no option at all.
  EXPECT_EQ(UpdaterArguments(closing), QStringList({"-w", "/opt/Velmora", "-u", "/c/one.upd"}));
}

// Each row gives the arguments and the expected update list, verbose count, asLoggedOnUser and
// defaultDestination. For example, in the last row -L sets asLoggedOnUser, -r consumes "key", and
// -D consumes "-u" as its folder, so no update is listed.
TEST(UpdaterCommandLine, ReadingFollowsTheOptionRules) {
  struct {
    QStringList args;
    QStringList updates;
    int verbose;
    bool loggedOn;
    QString destination;
  } cases[] = {
      {{"--verbose", "-u", "f"}, {"f"}, 1, false, ""},                 // --verbose takes no value
      {{"-u", "f", "--verbose", "-u", "g"}, {"f", "g"}, 1, false, ""}, // nor from between two options
      {{"--verbose", "--verbose", "-d", "/p"}, {}, 2, false, "/p"},    // each counts; the next keeps its meaning
      {{"-u", "f", "--verbose"}, {"f"}, 1, false, ""},                 // also in the last place
      {{"--Verbose", "-u", "f"}, {}, 0, false, ""},                    // another spelling is an unknown option
      {{"-u", "f", "-u"}, {"f"}, 0, false, ""},                        // a trailing option without value
      {{"--Restart", "-u", "f"}, {}, 0, false, ""},                    // an unknown option takes the next one
      {{"stray", "-U", "f", "--Restart"}, {"f"}, 0, false, ""},        // either case; a lone word is ignored
      {{"-L", "-l", "-d", "/p"}, {}, 0, false, "/p"},                  // -l after -L; -d keeps its folder
      {{"-L", "-r", "key", "-D", "-u"}, {}, 0, true, "-u"},            // -r is read; a value may begin with "-"
  };
  for (const auto& c : cases) {
    const TUpdaterCommand r = ParseUpdaterArguments(c.args);
    // The joined argument line labels every failure, so a broken row can be found in the output.
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(r.updatesToDo, c.updates) << what;
    EXPECT_EQ(r.verbose, c.verbose) << what;
    EXPECT_EQ(r.asLoggedOnUser, c.loggedOn) << what;
    EXPECT_EQ(r.defaultDestination, c.destination) << what;
  }
}

// Records every message box and answers it with the next queued result (OK when none is queued).
class BoxAnswers {
public:
  // The previous hook is saved and the new one records "title: body". Answers are taken first-in,
  // first-out, and an empty queue answers mrOk. The answer is applied from a zero-delay timer, on
  // a later turn of the event loop, so a modal box is open to take it.
  BoxAnswers() : fSaved(MessageBoxHook) {
    MessageBoxHook = [this](const QString& title, const QString& body) {
      shown << title + ": " + body;
      const int answer = answers.isEmpty() ? mrOk : answers.takeFirst();
      QTimer::singleShot(0, [answer] {
        // Every modal TMessageBox among the screen's forms gets the same answer.
        for (int i = 0; i < Screen()->FormCount(); ++i)
          if (auto* box = dynamic_cast<TMessageBox*>(Screen()->Forms(i)); box && box->IsModal())
            box->SetModalResult(answer);
      });
    };
  }
  // Restoring the saved hook keeps this object's recording out of later tests.
  ~BoxAnswers() { MessageBoxHook = fSaved; }
  // Tests split each entry at its first ':' to recover the box title.
  QStringList shown;
  QList<int> answers;

private:
  std::function<void(const QString&, const QString&)> fSaved;
};

class HandOver : public UpdateClientFixture {
protected:
  // The program path and its command line are set before InitParams. The first test expects
  // executeAfter to be this path and executeParams to be the remaining two entries. The updater
  // script is written beside the program.
  void SetUp() override {
    UpdateClientFixture::SetUp();
    program = Folder("program") + "/Velmora";
    SetProcessCommandLine({program, "--kiosk", "a b"});
    InitParams(false);
    updater = Folder("program") + "/VelmoraUpdate";
    WriteScript(updater);
  }
  void TearDown() override {
    // The access-check hook and the command line are reset before the base teardown, so the next
    // test starts with neither.
    SetAccessCheck(nullptr);
    SetProcessCommandLine({});
    UpdateClientFixture::TearDown();
  }
  // A stand-in updater: writes the arguments it was given, one per line, beside itself.
  static void WriteScript(const QString& path) {
    // Each argument is written on its own line into a .tmp file, which is then renamed to .args.
    // The .args file therefore appears only once it is complete, and Received waits for exactly
    // that file.
    WriteTextFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                        "mv \"$0.tmp\" \"$0.args\"\n");
    // The script is made executable and readable for all, with write permission for the owner
    // only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
  }
  // Lists one update; downloaded says whether its STATUS says so.
  QString List(const QString& name, bool downloaded, const QString& body) {
    // The file is named after the update with ".upd" appended. DATE is the last 14 characters of
    // the name, the description is the name itself, and DOWNLOADED="Y" appears in STATUS only when
    // downloaded is true.
    const QString path = WriteUpdate(
        name + ".upd",
        QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"%1\"><DESCRIPTION>%2</DESCRIPTION>"
                       "<STATUS%3/>%4</UPDATE>\r\n")
            .arg(name.right(14), name, downloaded ? " DOWNLOADED=\"Y\"" : "", body));
    // The update is signed right after it is written; the last test rewrites the text afterwards
    // to make it differ from what was signed.
    SignBeside(path);
    return path;
  }
  // An ASSERT inside a helper ends only the helper, not the calling test.
  void Load() { ASSERT_TRUE(RunToIdle(ttCheckLocalUpdates)); }
  // The arguments the stand-in at path received, once it has written them.
  static QStringList Received(const QString& path) {
    const QString file = path + ".args";
    // If no .args file appears, the result is "(not started)", so any comparison against real
    // arguments fails with a readable value.
    if (!PumpUntil([&] { return QFile::exists(file); })) return {"(not started)"};
    // Up to 64 KiB is read (1 << 16). The newline after the last argument leaves an empty final
    // element, which removeLast drops; an empty file therefore gives an empty list.
    QStringList lines = ReadTextFile(file, 1 << 16).split('\n');
    lines.removeLast();
    return lines;
  }

  QString program, updater;
  // As a member, the hook is installed for every test in this fixture and restored when the
  // fixture is destroyed.
  BoxAnswers boxes;
};

TEST_F(HandOver, TheUpdaterGetsTheDownloadedUpdatesAndTheRestartAsArguments) {
  // Two downloaded updates and one older installed update are listed. Only the two downloaded ones
  // may reach the updater.
  const QString file = List("Velmora20261214000000", true,
                            "<FILE URL=\"x.bin\" DOWNLOADED=\"Y\" DESTINATION=\"" + Folder("data") + "/x.bin\"/>");
  const QString earlier = List("Velmora20261201000000", true, "<FILE/>");
  WriteUpdate("Velmora20261101000000.upd",
              "<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"20261101000000\"><DESCRIPTION>old: y</DESCRIPTION>"
              "<STATUS INSTALLED=\"Y\"/></UPDATE>");
  Load();
  // The single question is answered Yes.
  boxes.answers = {mrYes};
  ASSERT_TRUE(client->InstallUpdates(upAlways, true, nullptr)) << boxes.shown.join(" / ").toStdString();
  EXPECT_TRUE(client->fCloseRequested);
  EXPECT_EQ(boxes.shown, QStringList({"Updates ready: Updates are ready to be installed.\r\n\r\nDo you want to "
                                      "install them now?"}));
  const QStringList args = Received(updater);
  // "--Restart" comes last, so the parser sees an option with no value and ignores it; the
  // remaining arguments must still parse to expected.
  EXPECT_EQ(args.last(), "--Restart");
  TUpdaterCommand expected;
  expected.waitProgram = expected.executeAfter = program;
  expected.executeParams = {"--kiosk", "a b"};
  expected.defaultDestination = Folder("program");
  expected.dataFolder = Folder("data");
  expected.appName = GetVersionInfoString("ProductName");
  expected.installingVersion = GetProgramVersion("1111");
  expected.updatesToDo = {earlier, file}; // in list order, by date
  EXPECT_EQ(ParseUpdaterArguments(args), expected) << args.join(' ').toStdString();

  // Closing: nothing to start afterwards, and no question with upNever.
  QFile::remove(updater + ".args");
  boxes.shown.clear();
  // With upNever and the second argument false, nothing is asked and the updater is started
  // without a program to run afterwards.
  ASSERT_TRUE(client->InstallUpdates(upNever, false, nullptr));
  EXPECT_TRUE(boxes.shown.isEmpty());
  // The earlier .args file was removed, so this waits for the second run's arguments.
  const QStringList closing = Received(updater);
  for (const char* option : {"-x", "-p", "-l", "-L"})
    EXPECT_FALSE(closing.contains(option)) << option;
}

// Each row gives the prompt mode, the answer to any box, whether an undownloaded update is listed,
// and the box titles expected. No row may start the updater or request closing.
TEST_F(HandOver, NothingStartsUnlessEveryUpdateIsReadyAndTheUserAgrees) {
  struct {
    TUpdatePrompt prompt;
    int answer;
    bool notReady;
    QStringList shown;
  } cases[] = {
      {upAlways, mrNo, false, {"Updates ready"}},
      {upAlways, mrYes, true, {"No updates to do"}},
      {upNever, mrYes, true, {"No updates to do"}},
      {upIfUpdates, mrYes, true, {}},
  };
  const QString file = "<FILE URL=\"n.bin\" DESTINATION=\"" + Folder("data") + "/n.bin\"/>";
  List("Velmora20261214000000", true, file);
  Load();
  for (const auto& c : cases) {
    // The undownloaded update is rewritten under the same name, so once listed it stays listed for
    // all later rows.
    if (c.notReady) {
      List("Velmora20261215000000", false, file);
      Load();
    }
    boxes.shown.clear();
    boxes.answers = {c.answer};
    EXPECT_FALSE(client->InstallUpdates(c.prompt, true, nullptr));
    EXPECT_FALSE(client->fCloseRequested);
    QStringList titles;
    // Only the title, the text before the first ':', is compared.
    for (const QString& s : boxes.shown)
      titles << s.section(':', 0, 0);
    EXPECT_EQ(titles, c.shown) << c.prompt << " " << c.notReady;
  }
  EXPECT_FALSE(QFile::exists(updater + ".args"));
}

TEST_F(HandOver, AnUpdateNeedingRightsNamesWhatNeedsThemAndStartsNothing) {
  TXML doc;
  doc.XMLFromString("<UPDATE><FILE DESTINATION=\"" + Folder("program") + "/new/deeper/x\"/><DELETE DESTINATION=\"" +
                    Folder("data") +
                    "/old\"/><COMMAND ELEVATED=\"no\">true</COMMAND>"
                    "<COMMAND ELEVATED=\"yes\">ldconfig</COMMAND></UPDATE>");
  // NeedsElevation returns what needs rights: a path, an elevated command, or an empty string when
  // nothing does.
  const TXMLElement* root = UpdateRoot(doc);
  QStringList denied;
  // The hook answers true for any path listed in denied; NeedsElevation then names that path.
  SetAccessCheck([&](const QString& path, bool) { return denied.contains(path); });
  // With no path denied, the command marked ELEVATED="yes" is named, and the one marked "no" is
  // not.
  EXPECT_EQ(NeedsElevation(root), "ldconfig");
  denied = {Folder("data")};
  // The denied data folder is reported ahead of the elevated command.
  EXPECT_EQ(NeedsElevation(root), Folder("data"));
  denied = {Folder("program"), Folder("data")}; // a folder not made yet counts by its nearest existing one
  EXPECT_EQ(NeedsElevation(root), Folder("program"));

  // Only the data folder is denied, so installing must stop at the DELETE entry.
  denied = {Folder("data")};
  List("Velmora20261214000000", true,
       "<FILE URL=\"n.bin\" DESTINATION=\"" + Folder("program") + "/n.bin\"/><DELETE DESTINATION=\"" + Folder("data") +
           "/old.bin\"/>");
  Load();
  EXPECT_FALSE(client->InstallUpdates(upNever, true, nullptr));
  ASSERT_EQ(boxes.shown.size(), 1);
  EXPECT_TRUE(boxes.shown[0].startsWith("Administrator permission required: ")) << boxes.shown[0].toStdString();
  EXPECT_TRUE(boxes.shown[0].contains('"' + Folder("data") + '"')) << boxes.shown[0].toStdString();
  // The user is told what the installation's owner runs: the installed updater, acting for this user.
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(boxes.shown[0].endsWith("as root, they run\r\n\r\n'" + updater + "' -o '" + me->pw_name + "' -u '" +
                                      Folder("updates") + "/Velmora20261214000000.upd'"))
      << boxes.shown[0].toStdString();
  EXPECT_FALSE(QFile::exists(updater + ".args"));
}

TEST_F(HandOver, ADownloadedUpdaterRunsOnlyWhenIntactAndPrivate) {
  // The copy lies in a subfolder of the updates folder, named by this stem.
  const QString stem = "Velmora1.120261214000000";
  const QString copy = Folder("updates") + "/" + stem + "/VelmoraUpdate";
  QDir().mkpath(QFileInfo(copy).path());
  WriteScript(copy);
  QFile script(copy);
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  const QByteArray bytes = script.readAll();
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  // The listed FILE entry names the updater beside the program as its destination and carries the
  // copy's size and the given digest. Each call rewrites and reloads the list.
  const auto list = [&](const QString& digest) {
    List("Velmora20261214000000", true,
         QStringLiteral("<FILE URL=\"https://u.example/f/VelmoraUpdate\" DOWNLOADED=\"Y\" DESTINATION=\"%1\" "
                        "FILESIZE=\"%2\" MD5=\"%3\"/>")
             .arg(updater)
             .arg(bytes.size())
             .arg(digest));
    Load();
  };
  // The copy's folder is set to owner read, write and execute, plus the extra flags given.
  const auto folderMode = [&](QFileDevice::Permissions extra) {
    QFile::setPermissions(QFileInfo(copy).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | extra);
  };
  struct {
    const char* what;
    QString digest;
    QFileDevice::Permissions folder;
  } refused[] = {
      {"group-writable folder", md5, QFileDevice::WriteGroup | QFileDevice::ExeGroup},
      {"wrong digest", QString(md5).replace(0, 1, md5[0] == '0' ? "1" : "0"), {}},
  };
  // Each refused case must produce exactly one "Cannot run update program" box and return false.
  for (const auto& c : refused) {
    list(c.digest);
    folderMode(c.folder);
    boxes.shown.clear();
    EXPECT_FALSE(client->InstallUpdates(upNever, true, nullptr)) << c.what;
    ASSERT_EQ(boxes.shown.size(), 1) << c.what;
    EXPECT_TRUE(boxes.shown[0].startsWith("Cannot run update program: ")) << boxes.shown[0].toStdString();
  }
  list(md5);
  folderMode({});
  // The download leaves the copy as a plain file; the hand-over makes it runnable by this user alone.
  QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
  // The copy left as a plain, non-executable file is still accepted once its folder is private and
  // its digest matches.
  ASSERT_TRUE(client->InstallUpdates(upNever, true, nullptr)) << boxes.shown.join(" / ").toStdString();
  EXPECT_EQ(ParseUpdaterArguments(Received(copy)).updatesToDo,
            QStringList({Folder("updates") + "/Velmora20261214000000.upd"}));
  EXPECT_FALSE(QFile::exists(updater + ".args")) << "the updater beside the program is not the one started";
  // Masking with 0x0777 keeps the user, group and other flags and drops the owner flags. Only the
  // user's read, write and execute may remain, so group and other lose read access.
  EXPECT_EQ(QFile::permissions(copy) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST_F(HandOver, AnUpdateItsPublisherDidNotSignAsItStandsStartsNothing) {
  const QString file =
      List("Velmora20261214000000", true, "<FILE URL=\"x.bin\" DESTINATION=\"" + Folder("data") + "/x.bin\"/>");
  const QString signedText = ReadTextFile(file, 1 << 16);
  // Each case supplies text to put in place of the signed file, whether its signed description
  // stays, and the expected refusal wording.
  const QList<TUnsignedUpdate> cases = UnsignedUpdates(
      signedText, QString(signedText).replace("</UPDATE>", "<COMMAND>id</COMMAND></UPDATE>"), "COMMAND \"id\"");
  for (const auto& c : cases) {
    // Re-listing before each case writes and signs a fresh update, so the cases do not build on
    // one another.
    List("Velmora20261214000000", true, "<FILE URL=\"x.bin\" DESTINATION=\"" + Folder("data") + "/x.bin\"/>");
    WriteTextFile(file, c.text);
    // Without keepDescription, the signed description beside the file is removed as well.
    if (!c.keepDescription) QFile::remove(SignedDescriptionPath(file));
    Load();
    boxes.shown.clear();
    EXPECT_FALSE(client->InstallUpdates(upAlways, true, nullptr)) << c.what;
    ASSERT_EQ(boxes.shown.size(), 1) << c.what;
    EXPECT_TRUE(boxes.shown[0].startsWith("Update refused: The update \"" + file +
                                          "\" cannot be installed: it is not what its publisher signed.\r\n" +
                                          c.refusal))
        << boxes.shown[0].toStdString();
  }
  EXPECT_FALSE(QFile::exists(updater + ".args"));
}

} // namespace
