/*
 * Checks how the program's parameters are gathered. `NextParamToken` splits text into words the
 * way a command line is split. `InitParams` joins the process's own arguments with words read from
 * `.rtp` parameter files beside the program and on the desktop, unless it is told to skip files.
 * The fixture's `start` sets the process command line and then runs `InitParams`, so each call
 * replaces the previous parameter list. Unreadable and oversized parameter files make the start
 * throw.
 */
#include "foundation/params/Params.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/TempHome.h"

#include <QFile>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// An `ASSERT` failing here only returns from this helper; the test goes on.
void writeFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Collects parameters 1 to `GetParamCount`, leaving out index 0, the program itself.
QStringList params() {
  QStringList r;
  for (int i = 1; i <= GetParamCount(); ++i)
    r << GetParam(i);
  return r;
}

class ParamsTest : public ::testing::Test {
protected:
  TempHome home;
  void SetUp() override { QDir().mkpath(home.path("bin")); }
  QString prog(const QString& name) { return home.path("bin/" + name); }
  void start(const QStringList& argv, bool withFiles = true) {
    // `mkpath` does nothing when the folder already exists.
    QDir().mkpath(home.path("bin"));
    SetProcessCommandLine(argv);
    InitParams(withFiles);
  }
};

} // namespace

TEST(NextParamToken, SplitsLikeACommandLine) {
  struct Case {
    QString text;
    QStringList words;
  };
  const Case cases[] = {
      {"", {}},
      {"  -a\t-b\r\n c ", {"-a", "-b", "c"}},
      {"\"a b\"c", {"a bc"}},
      {"x \"\" -a", {"x", "-a"}},
      {"\"\" \"\" y", {"y"}},
      {"--Logfile \"C:\\a folder\\log\"", {"--Logfile", "C:\\a folder\\log"}},
      {"open \"never closed", {"open", "never closed"}},
      {QString("a") + QChar(0) + "b", {"a"}},
  };
  // `NextParamToken` advances `pos` and returns empty at the end. Quoted empty words are skipped
  // rather than returned, quotes join with neighbouring text ("a bc"), an unclosed quote runs to
  // the end, and a NUL ends the text.
  for (const auto& c : cases) {
    QStringList got;
    int pos = 0;
    for (QString w = NextParamToken(c.text, pos); !w.isEmpty(); w = NextParamToken(c.text, pos))
      got << w;
    EXPECT_EQ(got, c.words) << c.text.toStdString();
  }
}

TEST_F(ParamsTest, CommandLineOnly) {
  start({prog("Velmora")});
  EXPECT_EQ(GetParamCount(), 0);
  // Index 0 is the program path; indexes below 0 or above the count give an empty string.
  EXPECT_EQ(GetParam(0), prog("Velmora"));
  EXPECT_EQ(GetParam(1), "");
  EXPECT_EQ(GetParam(-1), "");

  // An empty argument is dropped from the list.
  start({prog("Velmora"), "", "-a"});
  EXPECT_EQ(params(), QStringList{"-a"});

  start({prog("Velmora"), "--ALLOW2", "--Allow2=x", "two words"});
  // `HasParam` matches a whole word ignoring case, so "--Allow" does not match "--ALLOW2".
  // `ParamList` starts at the first argument, which is why "--Allow2=x" is found at index 1
  // ignoring case.
  EXPECT_TRUE(HasParam("--Allow2"));
  EXPECT_FALSE(HasParam("--Allow"));
  EXPECT_TRUE(ParamList().IndexOf("--allow2=X") == 1);
  // Arguments containing a space are quoted in the joined text.
  EXPECT_EQ(GetCommandLineText(), prog("Velmora") + " --ALLOW2 --Allow2=x \"two words\"");
}

TEST_F(ParamsTest, ParameterFilesBesideTheProgramAndOnTheDesktop) {
  // The file beside the program uses CR LF lines and a quoted path kept as one word. The desktop
  // file begins with a UTF-8 byte order mark that is not part of its word.
  writeFile(home.path("bin/Velmora.rtp"), "--Logging\r\n--Logfile \"" + home.path("some logs").toUtf8() + "\"\r\n");
  writeFile(home.path("home/Desktop/Velmora.rtp"), "\xEF\xBB\xBF-D");
  start({prog("Velmora"), "-S", "x"});
  // Order is the command line, then the program folder's file, then the desktop's.
  // `CommandLineParams` returns only the command line's words.
  EXPECT_EQ(params(), (QStringList{"-S", "x", "--Logging", "--Logfile", home.path("some logs"), "-D"}));
  EXPECT_EQ(CommandLineParams(), (QStringList{"-S", "x"}));

  // The updater acts on updates without the parameter files.
  start({prog("Velmora"), "-S"}, false);
  EXPECT_EQ(params(), QStringList{"-S"});
}

TEST_F(ParamsTest, FallbackNames) {
  struct Case {
    QString program;
    QStringList files; // present in the program folder
    QString read;      // the file whose words are read; empty: none
  };
  // The program's own name with its extension dropped is preferred, and "Velmora.rtp" is read when
  // that file is missing. A file whose name is longer than the program's, as in the last case, is
  // never read.
  const Case cases[] = {
      {"Velmora Setup-2", {"Velmora Setup-2.rtp", "Velmora.rtp"}, "Velmora Setup-2.rtp"},
      {"Velmora Setup-2", {"Velmora.rtp"}, "Velmora.rtp"},
      {"Velmora-beta", {"Velmora.rtp"}, "Velmora.rtp"},
      {"Velmora-beta.bin", {"Velmora-beta.rtp", "Velmora.rtp"}, "Velmora-beta.rtp"},
      {"Velmora Setup", {"Velmora Setup-2.rtp"}, ""},
  };
  for (const auto& c : cases) {
    QDir(home.path("bin")).removeRecursively();
    QDir().mkpath(home.path("bin"));
    for (const QString& f : c.files)
      writeFile(home.path("bin/" + f), ("from-" + f).toUtf8().replace(' ', '_'));
    start({prog(c.program)});
    QStringList want;
    if (!c.read.isEmpty()) want << QString("from-" + c.read).replace(' ', '_');
    EXPECT_EQ(params(), want) << c.program.toStdString();
  }
}

TEST_F(ParamsTest, UnreadableParameterFileStopsTheStart) {
  // Root ignores file permissions, so the unreadable file below could still be read.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  writeFile(home.path("bin/Velmora.rtp"), "-a");
  // Owner write only: the file exists but cannot be opened for reading.
  QFile::setPermissions(home.path("bin/Velmora.rtp"), QFileDevice::WriteOwner);
  SetProcessCommandLine({prog("Velmora")});
  EXPECT_THROW(InitParams(true), EFOpenError);
}

TEST_F(ParamsTest, OversizedParameterFileStopsTheStartNamingTheFileAndTheLimit) {
  const QString file = home.path("bin/Velmora.rtp");
  // 64 * 1024 + 1 = 65537 bytes, one over the 65536-byte limit named in the message.
  writeFile(file, QByteArray(64 * 1024 + 1, ' '));
  SetProcessCommandLine({prog("Velmora")});
  try {
    InitParams(true);
    FAIL() << "an oversized parameter file was read";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "The file \"" + file + "\" is larger than the limit of 65536 bytes.");
  }
}
