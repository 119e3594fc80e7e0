// The first-run check: a start goes on only when the record of the running version's initial download
// names files that are all in place with their sizes; otherwise it ends with the download problem.
#include "MainWindowRun.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateDialog.h"
#include "platform/rtl/TextFiles.h"
#include "tools/demoinitial/DemoInitialFiles.h"

#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

TEST(FirstRun, TheRecordOfTheRunningVersionMustNameEveryFileWithItsSize) {
  QTemporaryDir data;
  const QString content = data.filePath("Velmora.mvi");
  const QString album = data.filePath("DemoAlbum/one.png");
  ASSERT_TRUE(QDir().mkpath(data.filePath("DemoAlbum")));
  const auto install = [&] {
    WriteTextFile(content, "<?xml version=\"1.0\"?>\r\n<VELMORA/>\r\n");
    WriteTextFile(album, "picture");
  };
  install();
  MainWindowRun run(data.path());
  run.w->SetDefaults();
  const QString downloads = ProgramDownloadFolder();
  const QString version = GetProgramVersion("1111", true);
  const QStringList parts = version.split('.');
  // The same version but for its last number, and the first number run on into another ("1" is not "11").
  const QString nextBuild = QStringList(parts.mid(0, 3) + QStringList{QString::number(parts[3].toInt() + 1)}).join('.');
  const QString longerMajor = parts[0] + "1." + QStringList(parts.mid(1)).join('.');

  const auto rename = [&](const QString& record, const QString& otherVersion) {
    ASSERT_TRUE(QFile::rename(record, downloads + "/Initial" + otherVersion + "-decoy.upd"));
  };
  const struct {
    const char* what;
    std::function<void(const QString& record)> change;
    bool passes;
  } cases[] = {
      {"a complete record", [](const QString&) {}, true},
      {"no record", [](const QString& record) { QFile::remove(record); }, false},
      {"a named file one byte longer", [&](const QString&) { WriteTextFile(album, "pictures"); }, false},
      {"a named file one byte shorter", [&](const QString&) { WriteTextFile(album, "pictur"); }, false},
      {"a named file missing", [&](const QString&) { QFile::remove(content); }, false},
      {"a complete record of the next build only", [&](const QString& r) { rename(r, nextBuild); }, false},
      {"a complete record of a longer major only", [&](const QString& r) { rename(r, longerMajor); }, false},
      {"a record of the major version alone", [&](const QString& r) { rename(r, parts[0]); }, true},
  };
  for (const auto& c : cases) {
    QDir(downloads).removeRecursively();
    install();
    c.change(WriteInitialUpdate(data.path(), downloads));
    run.w->Choices().preflightStatus = pfsUnset;
    EXPECT_EQ(run.w->CheckPreflight(), c.passes) << c.what;
    EXPECT_EQ(run.w->Choices().preflightStatus, c.passes ? pfsOK : pfsFailed) << c.what;
  }
}

// Last in this program: the start it aborts stays aborted for the process.
TEST(FirstRun, AStartWithoutTheInitialFilesEndsWithTheDownloadProblem) {
  MainWindowRun run;
  ASSERT_TRUE(QDir(ProgramDownloadFolder()).removeRecursively());
  // The initial download's window comes up; the user cancels it.
  auto cancel = std::make_shared<std::function<void()>>();
  *cancel = [cancel] {
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* dialog = dynamic_cast<TfUpdate*>(Screen()->Forms(i)); dialog && dialog->Visible())
        return dialog->SetModalResult(mrCancel);
    QTimer::singleShot(20, *cancel);
  };
  QTimer::singleShot(0, *cancel);
  EXPECT_FALSE(run.Create());
  const QStringList shown = run.boxes.filter("Download problem");
  ASSERT_EQ(shown.size(), 1) << run.boxes.join('\n').toStdString();
  EXPECT_TRUE(shown[0].startsWith("Download problem: We're sorry, the download of the initial files"));
}
