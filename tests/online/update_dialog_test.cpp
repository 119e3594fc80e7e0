// The update dialog: its texts of sizes and percentages, the rows of its list, its commands and its activity
// line, and the dialog itself over a client that knows three updates.
#include "../platform/LayerShot.h"
#include "../platform/TempHome.h"
#include "../platform/UiTestEnvironment.h"
#include "UpdateClientFixture.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateDialog.h"
#include "uikit/controls/SarnLabel.h"
#include "platform/rtl/FormatSettings.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Translation returns its text unchanged, file names are wrapped in angle brackets, and dates are
// cut to their first 8 characters. That is why expectations read "<b.bin>" and "20261214".
TUpdateListInput Input(std::vector<TUpdateRowSource> updates, const QString& mode = "U") {
  TUpdateListInput in;
  in.mode = mode;
  in.programVersion = "5.1.0.0";
  in.updates = std::move(updates);
  in.xlate = [](const QString& s) { return s; };
  in.fitFileName = [](const QString& s) { return "<" + s + ">"; };
  in.dateText = [](const QString& s) { return s.left(8); };
  return in;
}

// An installed entry gets the installing version 5.0.0.0. That matches the baseVersion used in
// RowsOfTheList, which puts such rows under the original-version heading.
TUpdateRowSource Update(const QString& description, bool installed = false, const QString& downloaded = {}) {
  TUpdateRowSource u;
  u.description = description;
  u.installed = installed;
  u.downloaded = downloaded;
  u.installingVersion = installed ? "5.0.0.0" : QString();
  u.date = "20261214000000";
  return u;
}

QStringList Column(const std::vector<TUpdateListRow>& rows, int col) {
  QStringList texts;
  for (const TUpdateListRow& r : rows)
    texts << r[col];
  return texts;
}

} // namespace

// Below 10000 bytes the size is printed as bytes. Larger sizes divide by powers of 1024 and are
// cut, not rounded: 10000/1024 = 9.77 gives 9K, and 999999/1024 = 976.56 gives 976K. The unit
// switches at decimal limits: 1000000 bytes is already M (1000000/1048576 = 0.95M), and 1000000000
// is already G (0.93G).
TEST(UpdateDialogRules, SizeAndPercentTexts) {
  const struct {
    int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0"},
               {9999, "9999"},
               {10000, "9K"},
               {999999, "976K"},
               {1000000, "0.95M"},
               {1048576, "1.00M"},
               {999999999, "953.67M"},
               {1000000000, "0.93G"},
               {int64_t(5) * 1073741824 + 1, "5.00G"}};
  for (const auto& s : sizes)
    EXPECT_EQ(UpdateSizeText(s.bytes, "."), s.text) << s.bytes;
  // The decimal separator comes from the caller, so a comma gives "1,00M".
  EXPECT_EQ(UpdateSizeText(1048576, ","), "1,00M");

  // The percentage has one decimal except at 100 (457/1000 gives 45.7%), and a total of 0 gives an
  // empty text instead of a division.
  const struct {
    int64_t done, total;
    const char* text;
  } percents[] = {{5, 1000, "0.5%"},    {457, 1000, "45.7%"}, {999, 1000, "99.9%"},
                  {1000, 1000, "100%"}, {0, 10, "0.0%"},      {1, 0, ""}};
  for (const auto& p : percents)
    EXPECT_EQ(UpdatePercentText(p.done, p.total), p.text) << p.done << "/" << p.total;
}

// Each case satisfies every state below it in the list, so the expected text shows which state
// wins. An error beats Installed, and Installed beats Downloaded.
TEST(UpdateDialogRules, TheStatusColumnTakesTheFirstStateThatHolds) {
  TUpdateRowSource all = Update("A: all", true, "Y");
  all.error = "Disk full";
  const struct {
    TUpdateRowSource update;
    TThreadTask task;
    const char* status;
  } cases[] = {
      {all, ttNoTask, "Disk full"},
      {Update("A: x", true, "Y"), ttNoTask, "Installed"},
      {Update("A: x", false, "Y"), ttDownloadUpdates, "Downloaded"},
      {Update("A: x", false, "Checking"), ttDownloadUpdates, "Checking <b.bin>"},
      {Update("A: x", false, "in progress"), ttDownloadUpdates, "Downloading file 2 of 3: 1500 / 9K (15.0%)"},
      {Update("A: x"), ttDownloadUpdates, "Waiting"},
      {Update("A: x"), ttIdle, "Available"},
  };
  for (const auto& c : cases) {
    TUpdateListInput in = Input({c.update});
    in.showAll = true;
    // From these progress values, the in-progress row reads 1500 of a 10000-byte total shown as
    // 9K, and 1500/10000 is 15.0%. A "Checking" row names the file "b.bin".
    in.progress = {true, c.task, 2, 3, 2000, 500, 10000, 1000, "b.bin"};
    const auto rows = UpdateListRows(in);
    // Heading and progress rows have an empty action column, so the first row with an action is
    // the update's own.
    const auto own = std::find_if(rows.begin(), rows.end(), [](const TUpdateListRow& r) { return !r[0].isEmpty(); });
    ASSERT_NE(own, rows.end()) << c.status;
    EXPECT_EQ((*own)[1], c.status);
  }
}

TEST(UpdateDialogRules, RowsOfTheList) {
  EXPECT_TRUE(UpdateListRows(Input({})).empty()) << "no updates and no installed version: no rows";

  // Installed updates are left out without a gap; shown, they come under the version that installed them.
  const std::vector<TUpdateRowSource> three{Update("A: one", true, "Y"), Update("B: two"), Update("C: three")};
  // Hidden mode drops the installed row without leaving a gap. The original-version heading still
  // shows because baseVersion is set.
  TUpdateListInput hidden = Input(three);
  hidden.baseVersion = "5.0.0.0";
  EXPECT_EQ(Column(UpdateListRows(hidden), 2),
            QStringList({"Original version installed: 5.0.0.0", "The following updates to be installed by: 5.1.0.0",
                         "B: two", "C: three"}));
  TUpdateListInput shown = hidden;
  shown.showAll = true;
  const auto rows = UpdateListRows(shown);
  EXPECT_EQ(Column(rows, 2), QStringList({"Original version installed: 5.0.0.0", "A: one",
                                          "The following updates to be installed by: 5.1.0.0", "B: two", "C: three"}))
      << "an update installed by the installed version needs no heading";
  // Update rows carry "None" as their action, and heading rows carry nothing.
  EXPECT_EQ(Column(rows, 0), QStringList({"", "None", "", "None", "None"}));
  EXPECT_EQ(rows[1][3], "20261214");

  // The initial download: its four lines of explanation, no headings; a running file gets a row of its own.
  TUpdateListInput initial = Input({Update("Initial: content", false, "in progress")}, "I");
  // Mode "I" replaces the headings with the initial download's explanation. The running file adds
  // a final row, where 1000 of 2000 gives 50.0%.
  initial.progress = {true, ttDownloadInitialFiles, 1, 1, 2000, 1000, 2000, 0, "c.qvn"};
  const auto initialRows = UpdateListRows(initial);
  EXPECT_EQ(Column(initialRows, 2),
            QStringList({"", "We're now downloading Animations and Pictures",
                         "Velmora will start as soon as the download is complete", "", "Initial: content", ""}));
  EXPECT_EQ(initialRows.back()[1], "Downloading <c.qvn> 50.0% (1000)");
}

// Columns are: worker running, task, installed, downloaded and total counts, then the expected
// stop, check, download and install states. Download needs a running worker and something not yet
// downloaded. Install needs everything downloaded and something not yet installed. Check is off
// while the worker downloads or checks online.
TEST(UpdateDialogRules, CommandsFollowTheWorkerAndTheCounts) {
  const struct {
    bool worker;
    TThreadTask task;
    int installed, downloaded, total;
    bool stop, check, download, install;
  } cases[] = {
      {false, ttNoTask, 0, 0, 0, false, true, false, false},
      {false, ttNoTask, 0, 0, 2, false, true, false, false},
      {true, ttIdle, 0, 1, 2, false, true, true, false},
      {true, ttNoTask, 0, 2, 2, false, true, false, true},
      {true, ttNoTask, 2, 2, 2, false, true, false, false},
      {true, ttDownloadUpdates, 0, 0, 2, true, false, false, false},
      {true, ttCheckOnlineUpdates, 0, 2, 2, false, false, false, false},
  };
  for (const auto& c : cases) {
    const TUpdateCommands got = UpdateCommands(c.worker, c.task, c.installed, c.downloaded, c.total);
    const std::string name = ThreadTaskName(c.task).toStdString() + " " + std::to_string(c.installed) + "/" +
                             std::to_string(c.downloaded) + "/" + std::to_string(c.total);
    EXPECT_EQ(got.stopVisible, c.stop) << name;
    EXPECT_EQ(got.downloadVisible, !c.stop) << name;
    EXPECT_EQ(got.checkEnabled, c.check) << name;
    EXPECT_EQ(got.downloadEnabled, c.download) << name;
    EXPECT_EQ(got.installEnabled, c.install) << name;
    EXPECT_EQ(got.installNoticeVisible, c.install) << name;
  }
  EXPECT_EQ(UpdateActivityText(false, ttNoTask), "Ready");
  // During the initial download the activity line is empty, and the progress rows carry the text.
  EXPECT_EQ(UpdateActivityText(true, ttDownloadInitialFiles), "") << "the progress rows speak for themselves";
  EXPECT_EQ(UpdateResultText(usServerErrorRetry), "Server error");
  EXPECT_EQ(UpdateResultText(usCheckComplete), "");
}

TEST(UpdateDialogRules, TheQueueDropsRepeats) {
  TUpdateStatusQueue queue;
  // Only a repeat of the text just before it is dropped, so "Checking" comes back after "Ready".
  for (const char* text : {"Checking", "Checking", "Ready", "Ready", "Checking"})
    queue.Add(text);
  QStringList shown;
  for (QString text; queue.Take(text);)
    shown << text;
  EXPECT_EQ(shown, QStringList({"Checking", "Ready", "Checking"}));
}

class UpdateDialog : public UpdateClientFixture {
protected:
  void SetUp() override {
    UpdateClientFixture::SetUp();
    // The short date format gives the rows their "2026-12-01" form. saved was copied before this
    // change, and TearDown restores it.
    FormatSettings().ShortDateFormat = "yyyy-mm-dd";
  }
  void TearDown() override {
    FormatSettings() = saved;
    // The dialog is freed before the fixture's teardown, since it refers to the client.
    Free(dialog);
    UpdateClientFixture::TearDown();
  }
  // An update newer than the running version; installed, or with a file not in place.
  void Lay(const char* name, const char* description, const char* date, bool installed) {
    const QString status = installed ? "<STATUS INSTALLED=\"Y\" INSTALLINGVERSION=\"4.9.0.0\"/>" : "";
    const QString file = QStringLiteral("<FILE URL=\"https://127.0.0.1/f/%1.bin\" DESTINATION=\"%2/%1.bin\" "
                                        "FILESIZE=\"1048576\" MD5=\"00112233445566778899aabbccddeeff\"/>")
                             .arg(name, Folder("data"));
    WriteUpdate(QString::fromLatin1(name) + ".upd",
                QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"%1\" DATE=\"%2\"><DESCRIPTION>%3</DESCRIPTION>"
                               "%4%5</UPDATE>")
                    .arg(GetProgramVersion("1111") + ".1", date, description, status, installed ? "" : file));
  }
  void Open() {
    dialog = new TfUpdate(nullptr);
    dialog->uc = client.get();
    dialog->Show();
  }
  // The cells of one row, in column order: action, status, description, date.
  QStringList Row(int r) const {
    QStringList cells;
    for (int col = 0; col < 4; ++col)
      cells << dialog->sgUpdates->Cells(col, r);
    return cells;
  }

  TempHome home; // no machine settings: no installed version
  TFormatSettings saved = FormatSettings();
  TfUpdate* dialog = nullptr;
};

TEST_F(UpdateDialog, WithoutUpdatesOnlyTheHeader) {
  Open();
  EXPECT_EQ(dialog->sgUpdates->RowCount(), 1);
  EXPECT_EQ(Row(0), QStringList({"Action", "Status", "Description", "Date"}));
  EXPECT_EQ(dialog->lUpdateStatus->Caption(), "Ready");
  EXPECT_TRUE(dialog->aCheckUpdates->Enabled());
  EXPECT_FALSE(dialog->aDownloadUpdates->Enabled());
}

// The hive holds a key for the next major version and one for the running major version. Only the
// running one's value, ending ".0.0.7", is shown.
TEST_F(UpdateDialog, TheInstalledVersionIsTheRunningMajorVersions) {
  const QString major = GetProgramVersion("1");
  const QString other = QString::number(major.toInt() + 1);
  const QString hive = home.path("xdg/Norvane/registry/HKLM.reg");
  QDir().mkpath(QFileInfo(hive).path());
  // The registry file declares two keys under the product, V<other> and V<major>, each with an
  // InstalledVersion value.
  WriteTextFile(hive, "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane\\Velmora\\V" +
                          other +
                          "]\r\n"
                          "\"InstalledVersion\"=\"" +
                          other +
                          ".0.0.0\"\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane\\Velmora\\V" +
                          major +
                          "]\r\n"
                          "\"InstalledVersion\"=\"" +
                          major + ".0.0.7\"\r\n");
  Open();
  ASSERT_EQ(dialog->sgUpdates->RowCount(), 2);
  EXPECT_EQ(Row(1)[2], "Original version installed: " + major + ".0.0.7");
}

TEST_F(UpdateDialog, ThreeUpdatesOneInstalled) {
  Lay("one", "Animations: spring set", "20261101000000", true);
  Lay("two", "Pictures: new album art", "20261201000000", false);
  Lay("three", "Program: smoother playback", "20261210000000", false);
  ASSERT_TRUE(RunToIdle(ttCheckLocalUpdates));
  Open();
  const QString heading = "The following updates to be installed by: " + GetProgramVersion("1111");
  ASSERT_EQ(dialog->sgUpdates->RowCount(), 4);
  EXPECT_EQ(Row(1), QStringList({"", "", heading, ""}));
  EXPECT_EQ(Row(2), QStringList({"None", "Available", "Pictures: new album art", "2026-12-01"}));
  EXPECT_EQ(Row(3), QStringList({"None", "Available", "Program: smoother playback", "2026-12-10"}));
  // Neither remaining update is downloaded, so download is offered and install is not.
  EXPECT_TRUE(dialog->aDownloadUpdates->Enabled());
  EXPECT_FALSE(dialog->aInstallUpdates->Enabled());

  dialog->cbShowAll->SetChecked(true);
  ASSERT_EQ(dialog->sgUpdates->RowCount(), 6);
  EXPECT_EQ(Row(1), QStringList({"", "", "The following updates were installed by: 4.9.0.0", ""}));
  EXPECT_EQ(Row(2)[1], "Installed");
  SaveLayerShot(dialog, "UpdateDialogU");
}

// Esc closes the dialog as its close button does, from the list that has the keyboard.
TEST_F(UpdateDialog, EscClosesIt) {
  dialog = new TfUpdate(nullptr);
  dialog->uc = client.get();
  // The timer fires once the modal loop runs. If Esc left no result, mrIgnore ends the loop, so
  // the test fails instead of hanging.
  QTimer::singleShot(0, [this] {
    Press(dialog->sgUpdates, Qt::Key_Escape);
    if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrIgnore); // the key did nothing
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}
