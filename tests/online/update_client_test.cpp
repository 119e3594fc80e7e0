// The update client: versions, the local check's rules for the list, and the worker's task handling.
#include "UpdateClientFixture.h"
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "platform/net/FileDigest.h"
#include "platform/sys/VersionInfo.h"

#include <QFile>

namespace {

// Builds one UPDATE element for the product Velmora, ending in CR LF. body holds the optional
// inner elements: files, commands, deletions.
QString Update(const QString& version, const QString& date, const QString& description, const QString& body = {}) {
  return QStringLiteral(
             "<UPDATE PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>%3</DESCRIPTION>%4</UPDATE>\r\n")
      .arg(version, date, description, body);
}

// Columns are the two versions, the count of dotted parts to compare (0 compares all of them), and
// the expected sign. "1.2.3" against "1.2.4" limited to 2 parts gives 0. Parts are compared as
// numbers: "10" is above "9", "007" equals "7", and missing parts count as zero, so "2.0.0" equals
// "2".
TEST(UpdateVersions, CompareNumerically) {
  struct {
    const char *a, *b;
    int parts, sign;
  } cases[] = {
      {"10", "9", 1, 1},        {"2.0.0", "2", 0, 0},   {"1.2", "1.10", 0, -1}, {"1.2.3", "1.2", 0, 1},
      {"1.2.3", "1.2.4", 2, 0}, {"0.0", "", 0, 0},      {"1.a", "1.B", 0, -1},  {"5", "51.2", 1, -1},
      {"007", "7", 0, 0},       {"1.0.0.1", "1", 0, 1},
  };
  for (const auto& c : cases) {
    const int r = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.parts);
    // (r > 0) - (r < 0) turns any magnitude into -1, 0 or 1. The swapped call must give the
    // opposite sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b << " " << c.parts;
    const int back = CompareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a), c.parts);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " " << c.a;
  }
}

TEST_F(UpdateClientFixture, InitialFilesOfTheRunningVersionOnly) {
  const TFileVersion v = BuildFileVersion();
  const QString major = QString::number(v.major);
  const QString data = Folder("data") + QStringLiteral("/base.qvn");
  WriteTextFile(data, QStringLiteral("12345"));
  const auto initial = [&](const QString& version, int size) {
    return WriteUpdate(
        QStringLiteral("Initial%1-20261214000000.upd").arg(version),
        QStringLiteral("<INSTALL VERSION=\"%1\"><FILE DESTINATION=\"%2\" FILESIZE=\"%3\"/></INSTALL>\r\n")
            .arg(version, data)
            .arg(size));
  };
  // An empty updates folder is never complete.
  EXPECT_FALSE(CheckInitialIfComplete(Folder("updates")));
  const QString otherVersion = initial(major + QStringLiteral("1"), 5); // "11" is not version 1
  EXPECT_FALSE(CheckInitialIfComplete(Folder("updates")));
  // The data file holds 5 bytes ("12345"), so a FILESIZE of 6 leaves the initial download
  // incomplete. The file is removed so that it does not block the next check.
  const QString wrongSize = initial(major, 6);
  EXPECT_FALSE(CheckInitialIfComplete(Folder("updates")));
  QFile::remove(wrongSize);
  // An initial file for the running major.minor whose size matches the data file makes the check
  // pass.
  initial(major + QStringLiteral(".") + QString::number(v.minor), 5);
  EXPECT_TRUE(CheckInitialIfComplete(Folder("updates")));
  // With the destination gone, the same initial file no longer counts as complete.
  QFile::remove(data);
  EXPECT_FALSE(CheckInitialIfComplete(Folder("updates")));
}

// c and d share a description, and only d, the later DATE, is kept. e's version 0.9 is below the
// running major version, and f cannot be parsed. That leaves three entries, yet e's file stays on
// disk.
TEST_F(UpdateClientFixture, LocalCheckKeepsTheNewestOfEachDescription) {
  const QString major = QString::number(BuildFileVersion().major);
  WriteUpdate(QStringLiteral("a.upd"), Update(major + ".1", "20260101000000", "Update 1: animations",
                                              "<FILE DESTINATION=\"/nowhere/x\" FILESIZE=\"1\" MD5=\"00\"/>"));
  WriteUpdate(QStringLiteral("b.upd"), Update(major + ".2", "20260201000000", "Update 2: animations",
                                              "<FILE DESTINATION=\"/nowhere/x\" FILESIZE=\"1\" MD5=\"00\"/>"));
  WriteUpdate(QStringLiteral("c.upd"), Update(major + ".3", "20260301000000", "Update 2: pictures",
                                              "<FILE DESTINATION=\"/nowhere/y\" FILESIZE=\"1\" MD5=\"00\"/>"));
  WriteUpdate(QStringLiteral("d.upd"), Update(major + ".4", "20260401000000", "Update 2: pictures",
                                              "<FILE DESTINATION=\"/nowhere/y\" FILESIZE=\"1\" MD5=\"00\"/>"));
  const QString old = WriteUpdate(QStringLiteral("e.upd"), Update("0.9", "20260501000000", "Old"));
  WriteUpdate(QStringLiteral("f.upd"), QStringLiteral("<UPDATE <broken"));
  ASSERT_TRUE(RunUntil(ttCheckLocalUpdates, unCheckedLocal));
  EXPECT_EQ(Descriptions(), QStringList({"Update 1: animations", "Update 2: animations", "Update 2: pictures"}));
  // The list is shared with the worker thread, so it is read only while ListMonitor is held.
  std::lock_guard lock(client->ListMonitor());
  EXPECT_EQ(UpdateRoot(*client->AvailableUpdates()[2].document)->GetAttribute("DATE"), "20260401000000");
  EXPECT_EQ(client->auTotalCount, 3);
  EXPECT_EQ(client->auInstalledCount, 0);
  EXPECT_TRUE(QFile::exists(old));
}

TEST_F(UpdateClientFixture, UpdatesAlreadyInPlaceEnterAsInstalled) {
  const QString major = QString::number(BuildFileVersion().major);
  const QString data = Folder("data") + QStringLiteral("/base.qvn");
  WriteTextFile(data, QStringLiteral("content"));
  // FILESIZE 7 in the entries below is the length of "content", and the MD5 is that file's own, in
  // lowercase. The destination is written with backslashes and a DATE far ahead.
  const QString md5 = FileMD5Hex(data).toLower();
  // The program file carries its version: a newer update's is not in place.
  const QString program = Folder("program") + QStringLiteral("/Velmora");
  ASSERT_TRUE(QFile::copy(QStringLiteral("/proc/self/exe"), program));
  const QString file = QStringLiteral("<FILE DESTINATION=\"%1\" FILESIZE=\"7\" MD5=\"%2\" DATE=\"29990101000000\"/>")
                           .arg(QString(data).replace('/', '\\'), md5);
  const QString programFile = QStringLiteral("<FILE DESTINATION=\"%1\" FILESIZE=\"1\" MD5=\"00\"/>").arg(program);
  const TFileVersion v = BuildFileVersion();
  // same is the running version in four parts. same + ".1" is newer than the running version,
  // while f's version equals it.
  const QString same = QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
  const QString inPlace = WriteUpdate("a.upd", Update(same + ".1", "20260101000000", "A: data", file));
  // Not in place while it asks for more than its files.
  WriteUpdate("b.upd", Update(same + ".1", "20260201000000", "B: data", file + "<COMMAND>true</COMMAND>"));
  WriteUpdate("c.upd", Update(same + ".1", "20260301000000", "C: command", "<COMMAND>true</COMMAND>"));
  WriteUpdate("d.upd", Update(same + ".1", "20260401000000", "D: data", file + "<DELETE DESTINATION=\"/x\"/>"));
  WriteUpdate("e.upd", Update(same + ".1", "20260501000000", "E: program", programFile));
  // The version running: not offered again, though its program file is in place.
  WriteUpdate("f.upd", Update(same, "20260601000000", "F: program", programFile));
  ASSERT_TRUE(RunUntil(ttCheckLocalUpdates, unCheckedLocal));
  std::lock_guard lock(client->ListMonitor());
  // a through e count, and f is left out as the running version. Only a is installed, because
  // every other entry also asks for a command or a deletion, or names the program file.
  ASSERT_EQ(client->auTotalCount, 5);
  EXPECT_EQ(client->auInstalledCount, 1);
  const auto installed = [&](int i) {
    return UpdateRoot(*client->AvailableUpdates()[i].document)
        ->GetFirstElementByName("STATUS")
        ->GetAttribute("INSTALLED");
  };
  EXPECT_EQ(installed(0), "Y");
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(installed(i), "") << i;
  // The stored file of a is rewritten to record INSTALLED="Y" and ISCURRENT="Unknown", with no
  // FILENAME attribute kept.
  const QString stored = ReadTextFile(inPlace, 1 << 20);
  EXPECT_TRUE(stored.contains("INSTALLED=\"Y\""));
  EXPECT_TRUE(stored.contains("ISCURRENT=\"Unknown\""));
  EXPECT_FALSE(stored.contains("FILENAME"));
}

// They act when the update arrives (see the online check); what a stored file still holds is planted.
TEST_F(UpdateClientFixture, DeleteImmediatelyOfAStoredUpdateIsDroppedUnread) {
  // One target is inside the data folder, written with backslashes. The other leaves it through
  // "/../". Both survive, and the elements are removed from the stored file.
  const QString inside = Folder("data") + QStringLiteral("/old.qvn");
  const QString outside = root.filePath(QStringLiteral("outside.txt"));
  WriteTextFile(inside, "x");
  WriteTextFile(outside, "x");
  const QString path = WriteUpdate(
      "a.upd", Update(QString::number(BuildFileVersion().major) + ".1", "20260101000000", "A",
                      QStringLiteral("<DELETE-IMMEDIATELY DESTINATION=\"%1\"/><DELETE-IMMEDIATELY DESTINATION=\"%2\"/>")
                          .arg(QString(inside).replace('/', '\\'), Folder("data") + "/../outside.txt")));
  ASSERT_TRUE(RunUntil(ttCheckLocalUpdates, unCheckedLocal));
  EXPECT_TRUE(QFile::exists(inside));
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_FALSE(ReadTextFile(path, 1 << 20).contains("DELETE-IMMEDIATELY"));
}

// Both requests are made inside the first unCheckedLocal notification. The later local check
// replaces the online one, so the recorded tasks are two local checks and then ttNoTask, and
// unStateChanged never arrives because the online check never ran.
TEST_F(UpdateClientFixture, OfTwoWaitingRequestsTheSecondRuns) {
  bool requested = false;
  onNotify = [&](TUpdateNotify n) {
    // The worker waits for this call: neither request can be taken before both are made.
    if (n == unCheckedLocal && !requested) {
      requested = true;
      client->setTask(ttCheckOnlineUpdates, true);
      client->setTask(ttCheckLocalUpdates, false);
    }
  };
  client->setTask(ttCheckLocalUpdates, false);
  ASSERT_TRUE(PumpUntil([&] { return std::count(seen.begin(), seen.end(), unCheckedLocal) == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return !tasks.empty() && tasks.back() == ttNoTask; }));
  EXPECT_EQ(tasks, (std::vector<TThreadTask>{ttCheckLocalUpdates, ttCheckLocalUpdates, ttNoTask}));
  EXPECT_FALSE(Saw(unStateChanged));
}

// Cease is called from inside the first task-change notification. Nothing may be added to seen
// after that, and a later setTask leaves the task at ttNoTask.
TEST_F(UpdateClientFixture, NothingIsDeliveredAfterCease) {
  size_t atCease = 0;
  onNotify = [&](TUpdateNotify n) {
    if (n == unTaskChange && atCease == 0) {
      client->Cease();
      atCease = seen.size();
    }
  };
  client->setTask(ttCheckLocalUpdates, false);
  ASSERT_TRUE(PumpUntil([&] { return client->us == usTerminated; }));
  EXPECT_EQ(seen.size(), atCease);
  client->setTask(ttCheckLocalUpdates, false); // a ceased client starts no worker
  EXPECT_EQ(client->getTask(), ttNoTask);
}

TEST_F(UpdateClientFixture, DestroyingWhileTheWorkerWaitsForTheMainThread) {
  // Destruction runs while the worker is blocked on a notification that the main thread never
  // pumps. The test passes if reset returns.
  client->setTask(ttCheckLocalUpdates, false); // its first notification waits: nothing is pumped here
  client.reset();
  SUCCEED();
}

} // namespace
