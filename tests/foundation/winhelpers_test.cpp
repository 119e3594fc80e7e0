/*
 * Tests the general program helpers: version texts built from a format and overrides, version
 * strings from a file beside the program, safe file names, environment expansion, comparing paths
 * with file URLs, byte conversions, access checks with a test hook, restarting with the program's
 * own parameters, finding running programs, default open handlers, and coalesced posting to helper
 * windows. The fixture puts a fake program under a temporary home. Each call to start sets a new
 * command line and reinitialises the parameters and helpers, so every phase of a test starts from
 * fresh state.
 */
#include "foundation/params/Params.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/TextFiles.h"
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class WinHelpersTest : public ::testing::Test {
protected:
  TempHome home;
  void SetUp() override {
    // The fake program lives in bin, the folder where external.res is searched for and where the
    // restart script is written.
    QDir().mkpath(home.path("bin"));
    start({});
  }
  // The order matters: the command line is set first, InitParams parses it, and InitWinHelpers
  // then reads the parsed parameters.
  void start(const QStringList& args, const QString& program = "Velmora") {
    SetProcessCommandLine(QStringList{home.path("bin/" + program)} + args);
    InitParams(true);
    InitWinHelpers();
  }
};

} // namespace

TEST_F(WinHelpersTest, VersionTexts) {
  struct Case {
    QString format;
    QString want;
  };
  SetProgramVersionOverride("=5.2.1.7");
  const Case cases[] = {{"1", "5"}, {"111", "5.2.1"}, {"1111", "5.2.1.7"}, {"112", "5.2.263"}, {"11", "5.2"}};
  for (const auto& c : cases)
    EXPECT_EQ(GetProgramVersion(c.format), c.want) << c.format.toStdString();
  // With true as the second argument the override is not applied, and the test expects 1.0.0.0.
  EXPECT_EQ(GetProgramVersion("1111", true), "1.0.0.0");

  // A --version parameter also overrides the version; missing words are padded with zeros to fill
  // a four-word format.
  start({"--version=5.1"});
  EXPECT_EQ(GetProgramVersion("1111"), "5.1.0.0");
  WriteTextFile(home.path("ver.txt"), "7.0.3.2\r\nignored\r\n");
  start({"--VERSION" + home.path("ver.txt")});
  EXPECT_EQ(GetProgramVersion("111"), "7.0.3");
  start({"--version=v8.x.2"}); // a non-digit run is skipped, point and all
  EXPECT_EQ(GetProgramVersion("1111"), "8.2.0.0");
  // The expected 1.0.0 shows that the override is dropped and the unoverridden version returns.
  start({"--version=0.0.5"}); // a first word of 0 is no override
  EXPECT_EQ(GetProgramVersion("111"), "1.0.0");
}

TEST_F(WinHelpersTest, ExternalResFromTheProgramFolderOnly) {
  // Before any external.res exists, the product name comes from the built-in table.
  EXPECT_EQ(GetVersionInfoString("ProductName"), "Velmora");
  QDir().mkpath(home.path("cwd"));
  WriteTextFile(home.path("cwd/external.res"), "ProductName=Dropped\r\n");
  const QString oldCwd = QDir::currentPath();
  // An external.res in the current folder must be ignored; only one beside the program counts.
  ASSERT_TRUE(QDir::setCurrent(home.path("cwd")));
  start({});
  EXPECT_EQ(GetVersionInfoString("ProductName"), "Velmora");
  WriteTextFile(home.path("bin/external.res"), "ProductName=Other\r\nCompanyName=\r\n");
  start({});
  // The current folder is restored right after the last start has read the file, so later checks
  // and tests run in the original folder.
  QDir::setCurrent(oldCwd);
  EXPECT_EQ(GetVersionInfoString("ProductName"), "Other");
  EXPECT_EQ(GetVersionInfoString("CompanyName"), "Norvane"); // an empty override keeps the table's value
  // An unknown name gives an empty string rather than an error.
  EXPECT_EQ(GetVersionInfoString("NoSuchName"), "");
}

TEST(WinHelpers, SafeFileNames) {
  struct Case {
    QString text, want;
  };
  // Reserved device names get an S in front, in any case and after trailing spaces are trimmed;
  // COM10 is not reserved. Dots, the listed punctuation, slashes and control characters are
  // removed, inner spaces stay, and a name left empty becomes filename.
  const Case cases[] = {{"Lpt1", "SLpt1"},
                        {"a.b", "ab"},
                        {"   ", "filename"},
                        {"con", "Scon"},
                        {"COM10", "COM10"},
                        {"nul ", "Snul"},
                        {"name  x ", "name  x"},
                        {"a<b>:\"c'/d\\e|f?g*", "abcdefg"},
                        {QString("x") + QChar(1) + "y", "xy"}};
  for (const auto& c : cases)
    EXPECT_EQ(MakeSafeFileName(c.text), c.want) << c.text.toStdString();
}

TEST(WinHelpers, EnvironmentTexts) {
  TempHome home;
  // FOO is set and A and B are cleared in the temporary home's environment, so the cases below do
  // not depend on the caller's variables.
  home.set("FOO", "bar");
  home.unset("A");
  home.unset("B");
  struct Case {
    QString text, want;
  };
  // Names match in any case (%foo%), a lone trailing % stays, %% between letters vanishes, and
  // each repeated reference expands.
  const Case cases[] = {{"*%A%%B%*", "*%B%*"}, {"%FOO%/x", "bar/x"}, {"%foo%", "bar"},
                        {"100%", "100%"},      {"a%%b", "ab"},       {"%FOO%%FOO%", "barbar"}};
  for (const auto& c : cases)
    EXPECT_EQ(ExpandEnvironmentText(c.text), c.want) << c.text.toStdString();
}

TEST(WinHelpers, FilesAndAddresses) {
  EXPECT_TRUE(SameFileOrURL("file:///home/a%20b/x.pdf", "/home/a b/x.pdf"));
  EXPECT_TRUE(SameFileOrURL("/home/X.pdf", "FILE:///home/x.pdf"));
  EXPECT_TRUE(SameFileOrURL("C:\\x\\y.pdf", "file:///C:/x/y.pdf"));
  EXPECT_FALSE(SameFileOrURL("/home/X.pdf", "/home/x.pdf"));
  EXPECT_FALSE(SameFileOrURL("/a", "/b"));

  // Each character becomes a single byte, its low byte, so U+0141 turns into 0x41 while U+00E9
  // stays 0xE9. BytesToText reads each byte back as the character with that code.
  EXPECT_EQ(TextToBytes(QString::fromUtf8("A\u00E9\u0141")), QByteArray("A\xE9\x41"));
  EXPECT_EQ(BytesToText(QByteArray("A\xE9", 2)), QString::fromUtf8("A\u00E9"));
  char buf[] = "abcdef";
  // The destination comes first, and the two ranges overlap. The expected ababcf shows that abc is
  // copied as it was; a plain forward byte copy would give ababaf.
  MoveBytes(buf + 2, buf, 3);
  EXPECT_STREQ(buf, "ababcf");
  EXPECT_EQ(BufferToBytes(buf, 2), QByteArray("ab"));
}

TEST_F(WinHelpersTest, AccessTests) {
  // The existing folder and file pass with either flag, while a missing path is reported as
  // denied.
  EXPECT_FALSE(IsAccessDenied(home.path("bin"), true));
  WriteTextFile(home.path("bin/file.txt"), "x");
  EXPECT_FALSE(IsAccessDenied(home.path("bin/file.txt"), true));
  EXPECT_FALSE(IsAccessDenied(home.path("bin/file.txt"), false));
  EXPECT_TRUE(IsAccessDenied(home.path("missing"), false));
  // Root passes every permission check, so the test of a protected folder goes through the hook.
  SetAccessCheck([&](const QString& path, bool) { return path.startsWith(home.path("bin")); });
  EXPECT_TRUE(IsAccessDenied(home.path("bin/file.txt"), false));
  EXPECT_FALSE(IsAccessDenied(home.path("tmp"), true));
  // Clearing the hook restores the real check, so the file is allowed again.
  SetAccessCheck(nullptr);
  EXPECT_FALSE(IsAccessDenied(home.path("bin/file.txt"), false));
}

TEST_F(WinHelpersTest, RestartWithTheOwnParameters) {
  // The restarted program may run as another user (below): its folders let it in, and it writes where all may.
  QDir().mkpath(home.path("out"));
  // The home folder and bin get read, write and execute for the owner and read and execute for
  // others, so a program restarted as another user can reach and run the script.
  for (const char* folder : {"", "/bin"})
    QFile::setPermissions(home.root + folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
  // 0x7777 sets every Qt permission flag, so any user can write the output.
  QFile::setPermissions(home.path("out"), QFileDevice::Permissions(0x7777));
  const QString out = home.path("out/args.txt");
  // The script writes its effective user id, then each argument on its own line, into a temporary
  // file and renames it, so the wait loop below never reads a half-written file.
  WriteTextFile(home.path("bin/rec"), "#!/bin/sh\n{ id -u; printf '%s\\n' \"$@\"; } > \"" + out + ".tmp\" && mv \"" +
                                          out + ".tmp\" " + out + "\n");
  QFile::setPermissions(home.path("bin/rec"), QFileDevice::Permissions(0x7755));
  // The companion parameter file adds two parameters: they bring GetParamCount to 6 but must not
  // be passed on at restart.
  WriteTextFile(home.path("bin/rec.rtp"), "-D --Logging");
  // Both are cleared so only the branch below decides which user the restart runs as.
  home.unset("SUDO_UID");
  home.unset("PKEXEC_UID");

  start({"-S", "x y", "--Admin", "--Restart"}, "rec");
  ASSERT_EQ(GetParamCount(), 6);
  EXPECT_FALSE(RestartProgram("", true, {})); // already raised
  // Run as root, the program starts again only as the user who invoked it, never as root.
  const QString uid = QString::number(::geteuid() == 0 ? 65534 : ::geteuid());
  if (::geteuid() == 0) {
    QString why;
    // Without SUDO_UID, a root process refuses to restart, gives its reason through the last
    // argument and starts nothing.
    EXPECT_FALSE(RestartProgram("", false, {"--extra"}, &why));
    EXPECT_TRUE(why.contains("SUDO_UID")) << why.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    home.set("SUDO_UID", uid);
  }
  // The call returns once the new process is launched. The loop then waits up to 10 seconds, in 20
  // ms steps, for the script's output.
  EXPECT_TRUE(RestartProgram("", false, {"--extra"}));
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(out) && t.elapsed() < 10000)
    QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(out));
  // The restarted command line drops --Admin and the file's parameters, keeps the others with
  // their spaces intact, and puts the extra argument before --Restart.
  EXPECT_EQ(SplitLines(ReadTextFile(out, 1 << 20)), (QStringList{uid, "-S", "x y", "--extra", "--Restart"}));

  start({"-S"}, "rec");
  EXPECT_FALSE(RestartProgram("", false, {})); // not raised: nothing to drop
  EXPECT_FALSE(RestartProgram("", true, {}));  // raising rights is not offered
}

TEST(WinHelpers, RunningPrograms) {
  const QString self = ProgramFilePath();
  // A program is found by its full path, or by file name in any letter case; the same name in
  // another folder does not match.
  EXPECT_TRUE(IsProgramRunning(self));
  EXPECT_TRUE(IsProgramRunning(ExtractFileName(self).toUpper()));
  EXPECT_FALSE(IsProgramRunning("no-such-program-velmora"));
  EXPECT_FALSE(IsProgramRunning("/elsewhere/" + ExtractFileName(self)));
}

TEST(WinHelpers, ShellOpenHandlersFromTheMimeDatabase) {
  TempHome home;
  // The MIME database of the system, without its applications.
  QDir().mkpath(home.path("xdg-data"));
  QFile::link("/usr/share/mime", home.path("xdg-data/mime"));
  home.set("XDG_DATA_DIRS", home.path("xdg-data"));
  QDir().mkpath(home.path("data/applications"));
  // The user's list gives pdf a default viewer and names png only under removed associations.
  WriteTextFile(
      home.path("data/applications/mimeapps.list"),
      "[Default Applications]\napplication/pdf=viewer.desktop;\n[Removed Associations]\nimage/png=x.desktop\n");
  EXPECT_TRUE(HasShellOpenHandler(".pdf"));
  // A removed association does not count as a handler.
  EXPECT_FALSE(HasShellOpenHandler(".png"));
  EXPECT_FALSE(HasShellOpenHandler(".velmora-nothing"));
  EXPECT_FALSE(HasShellOpenHandler(""));
}

TEST(WinHelpers, PostMessageUniqueLeavesOneCopy) {
  constexpr unsigned kMsg = WM_USER + 0x20C;
  struct Counter : IMessageTarget {
    int count = 0, others = 0;
    WPARAM last = 0;
    void WndProc(TMessage& m) override {
      if (m.Msg == kMsg)
        ++count, last = m.WParam;
      else
        ++others;
    }
  } target, decoy;
  const HWND h = AllocateHWnd(&target);
  const HWND d = AllocateHWnd(&decoy);
  // Decoys: the same message for another window, another message for the same window.
  EXPECT_TRUE(PostMessage(d, kMsg, 9, 0));
  EXPECT_TRUE(PostMessage(h, kMsg + 1, 0, 0));
  EXPECT_TRUE(PostMessageUnique(h, kMsg, 1, 0));
  // A plain post between two unique posts: the second PostMessageUnique must remove it as well,
  // leaving one copy with wParam 3.
  EXPECT_TRUE(PostMessage(h, kMsg, 2, 0));
  EXPECT_TRUE(PostMessageUnique(h, kMsg, 3, 0));
  DispatchQueuedMessages(h);
  EXPECT_EQ(target.count, 1);
  EXPECT_EQ(target.last, 3u);
  // The other message for this window arrives untouched.
  EXPECT_EQ(target.others, 1);
  DispatchQueuedMessages(d);
  EXPECT_EQ(decoy.count, 1);
  EXPECT_EQ(decoy.last, 9u);
  DeallocateHWnd(h);
  DeallocateHWnd(d);
  // Posting to a freed helper window fails.
  EXPECT_FALSE(PostMessageUnique(h, kMsg, 4, 0));
}
