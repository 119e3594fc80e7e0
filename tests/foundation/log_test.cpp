/*
 * Checks the logging unit through its public calls. Each test builds a command line, reads the
 * switches with `InitParams` and starts logging with `InitLogging`. It then checks the level, the
 * log file's name and folder, its header lines and its content. `TearDown` always calls
 * `FinishLogging`, so no test leaves logging running for the next one. The behaviours covered are
 * purging old log files, holding lines in a cache until the end, and writing whole lines from
 * several threads.
 */
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"
#include "tests/platform/TempHome.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary home, so no log file or setting carries over between tests.
class LogTest : public ::testing::Test {
protected:
  TempHome home;
  void SetUp() override { QDir().mkpath(home.path("data")); }
  // Some tests already call `FinishLogging` themselves, so here it runs a second time after them.
  void TearDown() override { FinishLogging(); }

  // The program path is prepended as argument zero. `InitParams(false)` reads no parameter files,
  // so only the switches passed here count. `InitLogging` runs after it, since it reads those
  // switches.
  void start(QStringList args) {
    args.prepend(home.path("bin/Velmora"));
    SetProcessCommandLine(args);
    InitParams(false);
    InitLogging();
  }
  QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
  // Backdates the file by whole days plus one minute, e.g. `daysOld` 8 gives 8*24*3600+60 = 691260
  // seconds ago, so the age is just past the day boundary rather than on it.
  void makeFile(const QString& name, int daysOld) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();
    f.setFileTime(QDateTime::currentDateTime().addSecs(-daysOld * 24 * 3600 - 60), QFileDevice::FileModificationTime);
  }
  // Reads at most 1 MiB (1 << 20 bytes) of the current log and splits it into lines.
  QStringList logLines() { return SplitLines(ReadTextFile(LogFileName(), 1 << 20)); }
};

} // namespace

TEST_F(LogTest, OffWithoutASwitch) {
  home.set("PUBLIC", home.path("data"));
  // An old log in the default folder stays because, without a logging switch, no purge runs.
  makeFile(home.path("data/Velmora 20200101 000000.log"), 30);
  start({"-S", "x"});
  EXPECT_FALSE(LoggingEnabled);
  LogLine("nothing");
  EXPECT_EQ(LogFileName(), "");
  EXPECT_EQ(filesIn(home.path("data")), QStringList{"Velmora 20200101 000000.log"});
}

TEST_F(LogTest, FileNameInPublicAndLinesAsGiven) {
  home.set("PUBLIC", home.path("data"));
  start({"--Logging"});
  ASSERT_TRUE(LoggingEnabled);
  // The name is PUBLIC's folder, the program's base name, then an 8-digit date, a 6-digit time and
  // `.log`, each separated by a space.
  EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(home.path("data/Velmora")) + " \\d{8} \\d{6}\\.log$")
                  .match(LogFileName())
                  .hasMatch())
      << LogFileName().toStdString();
  LogLine("plain line, no stamp");
  TStringList two;
  two.Add("first");
  two.Add("second");
  LogStrings(two);
  const QStringList lines = logLines();
  // Four header lines written by `InitLogging` come first, then the three lines logged here,
  // unchanged and without stamps.
  ASSERT_EQ(lines.size(), 7);
  EXPECT_TRUE(lines[0].startsWith("Initialization: " + home.path("bin/Velmora") + " --Logging"));
  EXPECT_TRUE(lines[1].startsWith("Windows: "));
  EXPECT_TRUE(lines[2].startsWith("Graphics: "));
  EXPECT_EQ(lines[3], "Logging level: 0x0000FFFF");
  EXPECT_EQ(lines.mid(4), (QStringList{"plain line, no stamp", "first", "second"}));
  // Lines end in CR LF, including the last one.
  EXPECT_TRUE(ReadFileBytes(LogFileName(), 1 << 20).endsWith("second\r\n"));
}

TEST_F(LogTest, LevelFromTheSwitches) {
  home.set("PUBLIC", home.path("data"));
  struct Case {
    QStringList args;
    uint32_t level;
  };
  // A bare `--Logging` doubles the level and adds one: 0xFFFF, then 0x1FFFF, then 0x3FFFF;
  // "--Logging:5" followed by "--Logging" gives 5*2+1 = 11. `0x` and `$` prefixes read hex,
  // "--LoggingX" counts as the switch, and lower-case "--logging" does not.
  const Case cases[] = {
      {{"--Logging"}, 0xFFFF},
      {{"--Logging", "--Logging"}, 0x1FFFF},
      {{"--Logging", "--Logging", "--Logging"}, 0x3FFFF},
      {{"--Logging:5", "--Logging"}, 11},
      {{"--Logging=0x100"}, 0x100},
      {{"--Logging=$20"}, 0x20},
      {{"--LoggingX"}, 0xFFFF},
      {{"--logging"}, 0},
  };
  for (const auto& c : cases) {
    start(c.args);
    EXPECT_EQ(LoggingLevel, c.level) << c.args.join(' ').toStdString();
    EXPECT_EQ(bool(LoggingEnabled), c.level != 0);
    // Ends logging each round so the next `start` begins from nothing.
    FinishLogging();
  }
  start({"--Logging=0x100"});
  // Only the four header lines are present, with the level printed as eight hex digits.
  EXPECT_EQ(logLines().size(), 4);
  EXPECT_EQ(logLines().last(), "Logging level: 0x00000100");
  // A level that is not a number makes `start` throw `EConvertError`.
  EXPECT_THROW(start({"--Logging=lots"}), EConvertError);
}

TEST_F(LogTest, PurgeKeepsRecentAndForeignFiles) {
  home.set("PUBLIC", home.path("data"));
  QDir().mkpath(home.path("logs"));
  // With the base "logs/run", only the 8-day-old file that matches "run date time.log" exactly is
  // removed. The 1-day-old one, the other names and the default base's folder all stay.
  makeFile(home.path("logs/run 20200101 101010.log"), 8);
  makeFile(home.path("logs/run 20200102 101010.log"), 1);
  makeFile(home.path("logs/run-notes 20200101 101010.log"), 8);
  makeFile(home.path("logs/run 2020.txt"), 8);
  makeFile(home.path("logs/run 20200101 101010.log.bak"), 8);
  makeFile(home.path("data/Velmora 20200101 101010.log"), 8); // the default base's folder is left alone
  start({"--Logging", "--Logfile", home.path("logs/run")});
  QStringList left = filesIn(home.path("logs"));
  // The run's own new log file is taken out before comparing what survived.
  left.removeOne(ExtractFileName(LogFileName()));
  EXPECT_EQ(left, (QStringList{"run 2020.txt", "run 20200101 101010.log.bak", "run 20200102 101010.log",
                               "run-notes 20200101 101010.log"}));
  EXPECT_EQ(filesIn(home.path("data")), QStringList{"Velmora 20200101 101010.log"});
}

TEST_F(LogTest, CacheIsWrittenAtTheEnd) {
  // With `--LogCache` nothing reaches the disk and `LogFileName` stays empty until `FinishLogging`
  // writes all held lines, header included.
  start({"--Logging", "--LogCache", "--Logfile", home.path("data/cached")});
  EXPECT_EQ(LogFileName(), "");
  LogLine("later line");
  EXPECT_TRUE(filesIn(home.path("data")).isEmpty());
  FinishLogging();
  const QStringList lines = logLines();
  // Four header lines plus the one line logged while cached.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("Initialization: "));
  EXPECT_EQ(lines[4], "later line");
}

TEST_F(LogTest, UncreatableFileStopsTheStart) {
  // A log file in a folder that does not exist makes `start` throw `EInOutError`.
  EXPECT_THROW(start({"--Logging", "--Logfile", home.path("no such folder/log")}), EInOutError);
}

TEST_F(LogTest, ThreadsNeverInterleaveWithinALine) {
  start({"--Logging", "--Logfile", home.path("data/threads")});
  // Each line ends in 200 x's, so any interleaving within a line would break the pattern checked
  // below.
  const QString tail(200, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &tail] {
      for (int i = 0; i < 100; ++i)
        LogLine(QString("thread %1 line %2 ").arg(t).arg(i) + tail);
    });
  for (auto& th : threads)
    th.join();
  // The four header lines are skipped, leaving 4 threads * 100 lines = 400.
  QStringList lines = logLines().mid(4);
  ASSERT_EQ(lines.size(), 400);
  for (const QString& l : lines)
    EXPECT_TRUE(QRegularExpression("^thread \\d line \\d+ x{200}$").match(l).hasMatch());
}

TEST_F(LogTest, LogTextFileCopiesLines) {
  start({"--Logging", "--Logfile", home.path("data/copy")});
  // The input mixes CR LF and LF endings, and both split into separate logged lines.
  WriteTextFile(home.path("data/in.txt"), "one\r\ntwo\n");
  LogTextFile(home.path("data/in.txt"));
  EXPECT_EQ(logLines().mid(4), (QStringList{"one", "two"}));
  // A missing input file throws `EFOpenError` from `LogTextFile`.
  EXPECT_THROW(LogTextFile(home.path("data/missing.txt")), EFOpenError);
}
