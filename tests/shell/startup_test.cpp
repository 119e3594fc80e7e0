// The windowless pieces of start-up: the hand-over text and its walk, the start-up lock, the paths,
// the copy of a previous version's folder, and the deferred-repaint bookkeeping.
#include "../platform/TempHome.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/Environment.h"
#include "shell/DeferredUpdates.h"
#include "shell/ShellPaths.h"
#include "shell/Sideload.h"
#include "shell/Startup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Turns a plan into one space-separated token per step: kind, list name, value, and ":auto" when
// AutoPlay is set. Any kind other than folder or movie reads as "pres", and an empty list name
// leaves two colons, as in "folder::/reports".
QString Describe(const TSideloadPlan& plan) {
  QStringList parts;
  for (const TSideloadStep& s : plan.Steps) {
    const char* kind = s.Kind == TSideloadStep::skReportFolder  ? "folder"
                       : s.Kind == TSideloadStep::skSelectMovie ? "movie"
                                                                : "pres";
    // Example: a skSelectMovie step with ListName "MOVIE", Value "Clip" and no AutoPlay gives
    // "movie:MOVIE:Clip".
    parts << QStringLiteral("%1:%2:%3%4").arg(kind, s.ListName, s.Value, s.AutoPlay ? ":auto" : "");
  }
  return parts.join(' ');
}

} // namespace

TEST(Sideload, TextRoundTripsThroughLines) {
  const QStringList params{"-S", "Intro", "--REPORTFOLDER=/tmp/r"};
  // Every line, the last included, ends in CR LF.
  EXPECT_EQ(BuildSideloadText(params), "-S\r\nIntro\r\n--REPORTFOLDER=/tmp/r\r\n");
  EXPECT_EQ(SplitLines(BuildSideloadText(params)), params);
  // A lone CR, a lone LF and CR LF each end a line, so this text splits into four lines.
  EXPECT_EQ(SplitLines("a\rb\nc\r\nd"), QStringList({"a", "b", "c", "d"}));
}

TEST(Sideload, WalkOfTheLines) {
  struct Case {
    QStringList lines;
    const char* steps;
    // Whether the plan marks an item as chosen; a folder step alone, or "-F", leaves it false.
    bool chosen;
  } cases[] = {
      {{"-R", "Intro"}, "pres:PRESENTATION:Intro:auto", true},
      {{"-S", "Name", "-A", "Clip"}, "pres:SEQUENCE:Name movie:MOVIE:Clip", true},
      {{"-a=Clip"}, "movie:MOVIE:Clip", true},
      {{"-F", "Set"}, "", false},
      // The line after -R is its value, also when it looks like a switch.
      {{"-R", "--REPORTFOLDER=/x"}, "pres:PRESENTATION:--REPORTFOLDER=/x:auto", true},
      {{"--REPORTFOLDER=/reports", "--reportfolder=/no", "stray"}, "folder::/reports", false},
      {{"-S"}, "pres:SEQUENCE:", true},
  };
  for (const Case& c : cases) {
    const TSideloadPlan plan = PlanSideload(c.lines);
    EXPECT_EQ(Describe(plan), c.steps) << c.lines.join(' ').toStdString();
    EXPECT_EQ(plan.ItemChosen, c.chosen) << c.lines.join(' ').toStdString();
  }
  // Walked holds the lines read as switches: "Name" is taken as the value of -S and is left out,
  // while "x" is kept.
  EXPECT_EQ(PlanSideload({"-S", "Name", "x"}).Walked, QStringList({"-S", "x"}));
}

TEST(ShellPaths, RootNameAndProductFromTheProgramFile) {
  QString product;
  // The root is the base name up to the "-", and the rest, without ".exe", is the product.
  EXPECT_EQ(ProgramRootName("/opt/Velmora-Pro.exe", &product), "Velmora");
  EXPECT_EQ(product, "Pro");
  // A " (2)" copy suffix is dropped and gives no product.
  EXPECT_EQ(ProgramRootName("/opt/Velmora (2).exe", &product), "Velmora");
  EXPECT_EQ(product, "");
  EXPECT_EQ(ProgramRootName("/opt/Velmora", &product), "Velmora");
}

TEST(ShellPaths, FoldersForAFreshUser) {
  TempHome home;
  TShellFolders p = ComputeShellPaths("/opt/velmora/Velmora", {"--Logging"}, "5");
  EXPECT_EQ(p.exePath, "/opt/velmora/");
  EXPECT_EQ(p.publicPath, home.path("data") + "/VelmoraV5");
  EXPECT_EQ(p.basePath, p.publicPath + "/Run");
  // The application-data path keeps the %APPDATA% placeholder as text; it is not expanded here.
  EXPECT_EQ(p.appDataPath, "%APPDATA%/VelmoraV5");
  // The data folder follows "-p", also as the last two parameters; "-p" at the very end is ignored.
  EXPECT_EQ(ComputeShellPaths("/v/Velmora", {"-x", "-P", "/srv/data"}, "5").basePath, "/srv/data");
  EXPECT_EQ(ComputeShellPaths("/v/Velmora", {"-p"}, "5").basePath, p.basePath);
  // The previous version is one below the given one, and a non-number falls back to V1.
  EXPECT_EQ(PreviousVersionFolder("6"), "%APPDATA%/VelmoraV5/");
  EXPECT_EQ(PreviousVersionFolder("x"), "%APPDATA%/VelmoraV1/");
}

TEST(ShellPaths, FilesFoundFromTheFoldersOutliveANewComputationOfTheFolders) {
  TempHome home;
  InitEnvironment();
  TShellPaths p;
  // folders refers to the TShellFolders part of p, so assigning to it replaces only the folders.
  // The file names LocateFiles found stay as they were, which the test checks at its end.
  TShellFolders& folders = p;
  folders = ComputeShellPaths("/opt/velmora/Velmora-Pro", {"-p", "/srv/data"}, "5");
  // Must come after the folders are set: the base file is looked for in the data folder, and the
  // user and stats files in the config folder.
  p.LocateFiles();
  EXPECT_EQ(p.DataFolder(), "/srv/data/");
  EXPECT_EQ(p.baseFilename, "/srv/data/Velmora.mvi");
  EXPECT_EQ(p.userFilename, home.path("config") + "/VelmoraV5/Velmora.mvs");
  EXPECT_EQ(p.statsFilename, home.path("config") + "/VelmoraV5/Velmora.stats");
  EXPECT_EQ(p.importedUserImagesFolder, home.path("data") + "/Pictures/Velmora");
  EXPECT_EQ(p.presentationFolder, home.path("data") + "/Documents/Velmora/Presentations");
  // Without "-p" the base path goes back to the default, but baseFilename still names /srv/data.
  folders = ComputeShellPaths("/opt/velmora/Velmora", {}, "5");
  EXPECT_EQ(p.basePath, home.path("data") + "/VelmoraV5/Run");
  EXPECT_EQ(p.baseFilename, "/srv/data/Velmora.mvi");
}

TEST(ShellPaths, CopyOfThePreviousVersionKeepsDatesAndNewerTargets) {
  QTemporaryDir tmp;
  const QString from = tmp.path() + "/V5", to = tmp.path() + "/V6";
  QDir().mkpath(from);
  QDir().mkpath(to);
  auto write = [](const QString& file, const QByteArray& bytes, const QDateTime& when) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.setFileTime(when, QFileDevice::FileModificationTime);
  };
  const QDateTime old = QDateTime::currentDateTime().addDays(-10), newer = QDateTime::currentDateTime().addDays(-1);
  // 3 << 20 is 3,145,728 bytes.
  write(from + "/Velmora.mvs", QByteArray(3 << 20, 'u'), old); // larger than one copy block
  write(from + "/Velmora.stats", "stats", newer);
  // The target's own stats file is newer (now, against one day ago) than the source's, so the copy
  // leaves it alone and "mine" is read back.
  write(to + "/Velmora.stats", "mine", QDateTime::currentDateTime());
  EXPECT_TRUE(CopyPreviousVersionFolder(from, to));
  EXPECT_EQ(QFileInfo(to + "/Velmora.mvs").size(), 3 << 20);
  // Compared in whole seconds, so any sub-second part of the stored time does not matter.
  EXPECT_EQ(QFileInfo(to + "/Velmora.mvs").lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
  QFile mine(to + "/Velmora.stats");
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "mine");
  // After a full copy the target is no longer marked as needing filling.
  EXPECT_FALSE(FolderNeedsFilling(to));
  // No temporary copy file, hidden or not, may be left behind.
  EXPECT_TRUE(QDir(to).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ShellPaths, AFailedCopyIsTriedAgainAtTheNextStart) {
  QTemporaryDir tmp;
  const QString from = tmp.path() + "/V5", to = tmp.path() + "/V6";
  QDir().mkpath(from);
  QFile good(from + "/a.mvs"), bad(from + "/b.mvs");
  ASSERT_TRUE(good.open(QIODevice::WriteOnly) && bad.open(QIODevice::WriteOnly));
  good.write("a");
  bad.write("b");
  // Closed before the copy, so both bytes are on disk.
  good.close();
  bad.close();
  // A folder where the copy of b.mvs must go makes that copy fail.
  QDir().mkpath(to + "/b.mvs");
  // The result is ignored here; the copy goes on past b.mvs, so a.mvs still arrives.
  CopyPreviousVersionFolder(from, to);
  EXPECT_TRUE(QFile::exists(to + "/a.mvs"));
  // The failure leaves the target marked, which is what makes the next start copy again.
  EXPECT_TRUE(FolderNeedsFilling(to));
  QDir(to + "/b.mvs").removeRecursively();
  // Once the blocking folder is gone, the second call succeeds and clears the mark.
  EXPECT_TRUE(CopyPreviousVersionFolder(from, to));
  EXPECT_TRUE(QFileInfo(to + "/b.mvs").isFile());
  EXPECT_FALSE(FolderNeedsFilling(to));
}

class DeferredUpdatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each hook appends to events so the order of calls can be compared; redraw entries are "off"
    // or "on" followed by the control's id.
    d.SetRedraw = [this](TWinControl* c, bool on) {
      events << QStringLiteral("%1%2").arg(on ? "on" : "off").arg(Id(c));
    };
    d.PauseCache = [this](bool pause) {
      // Balance of pauses against resumes: zero means every pause was resumed.
      pauses += pause ? 1 : -1;
      events << (pause ? "pause" : "resume");
    };
    d.LockWindow = [this](bool lock) { events << (lock ? "lock" : "unlock"); };
  }
  QString Id(TWinControl* c) const { return c == A ? "A" : "B"; }
  TDeferredUpdates d;
  // Only their identity matters, through Id.
  TWinControl* const A = reinterpret_cast<TWinControl*>(0x10);
  TWinControl* const B = reinterpret_cast<TWinControl*>(0x20);
  QStringList events;
  int pauses = 0;
};

TEST_F(DeferredUpdatesTest, OverlappingStretchesOnTwoControls) {
  d.DeferUpdateEnd(A); // no open stretch: nothing happens
  EXPECT_TRUE(events.isEmpty());
  // Trace: A's first deferral gives "offA" then "pause"; B's gives only "offB". A's second
  // deferral and A's first end add nothing. A's second end gives "onA", and B's end gives "onB"
  // then "resume".
  d.DeferUpdate(A);
  d.DeferUpdate(B);
  d.DeferUpdate(A);
  d.DeferUpdateEnd(A);
  EXPECT_TRUE(d.UpdatesDeferred(A));
  d.DeferUpdateEnd(A);
  EXPECT_FALSE(d.UpdatesDeferred(A));
  // nullptr asks whether any control is still deferred; B still is.
  EXPECT_TRUE(d.UpdatesDeferred(nullptr));
  d.DeferUpdateEnd(B);
  EXPECT_EQ(events, QStringList({"offA", "pause", "offB", "onA", "onB", "resume"}));
  EXPECT_EQ(pauses, 0);
}

TEST_F(DeferredUpdatesTest, GuardsCloseTheirStretchWhenTheCodeRaises) {
  try {
    // Trace: the outer lock gives "pause", "lock"; the inner one adds nothing. Deferring A adds
    // "offA" and a second "pause". Unwinding in reverse gives "onA", "resume", then "unlock",
    // "resume" from the outer lock.
    TLockUpdateGuard lock(d);
    TLockUpdateGuard again(d);
    TDeferUpdateGuard defer(d, A);
    EXPECT_TRUE(d.UpdatesLocked());
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(d.UpdatesLocked());
  EXPECT_FALSE(d.UpdatesDeferred(nullptr));
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(events, QStringList({"pause", "lock", "offA", "pause", "onA", "resume", "unlock", "resume"}));
  d.UnlockUpdate(); // an unmatched unlock changes nothing
  EXPECT_EQ(pauses, 0);
}

TEST(StartupLock, HeldFromTheEntryRoutineUntilShown) {
  TempHome home;
  // Points the lock's socket folder at this test's own run folder.
  home.set("XDG_RUNTIME_DIR", home.path("run"));
  QDir().mkpath(home.path("run"));
  const qint64 self = QCoreApplication::applicationPid();
  EXPECT_FALSE(TStartupLock::IsStarting(self));
  {
    TStartupLock lock;
    ASSERT_TRUE(lock.Acquire());
    EXPECT_TRUE(TStartupLock::IsStarting(self));
    // Only the holder's process id counts as starting; the parent holds no lock.
    EXPECT_FALSE(TStartupLock::IsStarting(getppid()));
    lock.Release();
    EXPECT_FALSE(TStartupLock::IsStarting(self));
    // The lock can be taken again after Release; this time it is let go only when the object ends
    // with the block.
    ASSERT_TRUE(lock.Acquire());
  }
  // Let go with the object (or the process); its socket file goes with it.
  EXPECT_FALSE(TStartupLock::IsStarting(self));
  // QDir::System is needed for the listing to include socket files.
  EXPECT_TRUE(QDir(home.path("run/velmora")).entryList(QDir::System | QDir::Files).isEmpty());
}
