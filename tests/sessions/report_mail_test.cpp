// Handing the report to the mail program: a recording xdg-email on PATH shows the arguments, the private
// folder and the attachment; its exit codes give the boxes; a refused address or a cancelled privacy
// warning runs nothing.
#include "tests/platform/FullDisk.h"
#include "tests/platform/UiTestEnvironment.h"
#include "tests/sessions/SessionReportFixture.h"

#include "sessions/SessionReportMail.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

namespace {

const char* kFakeMail = R"SH(#!/bin/sh
rec="$FAKE_MAIL_RECORD"
: > "$rec.args"
for a in "$@"; do printf '%s\n--\n' "$a" >> "$rec.args"; done
prev=""
for a in "$@"; do
  if [ "$prev" = "--attach" ]; then
    stat -c %a "$(dirname "$a")" > "$rec.mode"
    [ -s "$a" ] && echo present > "$rec.file"
  fi
  prev="$a"
done
exit "${FAKE_MAIL_EXIT:-0}"
)SH";

struct MailHandOff : ::testing::Test {
  TSessionReportFixture f;
  QTemporaryDir bin;
  TReportMailFolders folders;
  TfSessionReport dialog{nullptr};
  QStringList boxes;
  bool privacyAnswer = true;
  int privacyAsked = 0;
  QByteArray oldPath = qgetenv("PATH");

  void SetUp() override {
    QFile script(QDir(bin.path()).filePath("xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kFakeMail);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    qputenv("FAKE_MAIL_RECORD", record("").toLocal8Bit());
    f.fill(dialog);
    dialog.MailFolders = &folders;
    dialog.ShowMessage = [this](const QString& text, const QString& title) { boxes << title + ": " + text; };
    dialog.ConfirmPrivacy = [this] {
      ++privacyAsked;
      return privacyAnswer;
    };
    dialog.FormShow(nullptr);
    dialog.reContactEmail->SetText("Dr. Example");
  }
  void TearDown() override {
    qputenv("PATH", oldPath);
    qunsetenv("FAKE_MAIL_EXIT");
  }

  QString record(const QString& part) const { return f.file("mail") + part; }
  QString read(const QString& part) const {
    QFile file(record(part));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  bool ran() const { return QFile::exists(record(".args")); }
};

} // namespace

TEST_F(MailHandOff, ArgumentsFolderAndAttachment) {
  dialog.eEmailAddress->SetText("doc@example.org");
  dialog.aSendEmailExecute();
  ASSERT_TRUE(ran());
  const QString title = "Smith [script]alert(1)[-script]";
  const QString name = title + " Velmora Session Report.pdf";
  QStringList args = read(".args").split("\n--\n");
  args.removeLast();
  ASSERT_EQ(args.size(), 8) << args.join('|').toStdString();
  EXPECT_EQ(args.mid(0, 5),
            QStringList({"--utf8", "--subject", "Velmora Session Report: Smith <script>alert(1)</script>", "--body",
                         "Attached is a summary of our occlusion discussion.\r\n\r\nSincerely,\r\n\r\n"
                         "Dr. Example"}));
  EXPECT_EQ(args[5], "--attach");
  EXPECT_EQ(QFileInfo(args[6]).fileName(), name);
  EXPECT_EQ(args[7], "doc@example.org");
  EXPECT_EQ(read(".mode").trimmed(), "700");
  EXPECT_EQ(read(".file").trimmed(), "present");
  // The attachment stays for the mail program until the folders go with the program.
  EXPECT_TRUE(QFile::exists(args[6]));
  EXPECT_EQ(privacyAsked, 1);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
  // No stray file beside the private folder's report.
  EXPECT_EQ(QDir(QFileInfo(args[6]).path()).entryList(QDir::Files), QStringList({name}));
}

TEST_F(MailHandOff, ExitCodesGiveTheirBoxes) {
  dialog.eEmailAddress->SetText("doc@example.org");
  const struct {
    const char* exit;
    QString box;
  } cases[] = {{"0", ""},
               {"2", "Email cancelled: MAPI Error: attachment not found"},
               {"3", "Email cancelled: No email has been sent"},
               {"4", "Email cancelled: Unspecified MAPI error"}};
  for (const auto& c : cases) {
    boxes.clear();
    qputenv("FAKE_MAIL_EXIT", c.exit);
    dialog.aSendEmailExecute();
    EXPECT_EQ(boxes.join('|'), c.box) << c.exit;
  }
  boxes.clear();
  qputenv("PATH", "/nonexistent");
  dialog.aSendEmailExecute();
  EXPECT_EQ(boxes, QStringList({"Email cancelled: No email has been sent"}));
}

TEST_F(MailHandOff, RefusedAddressOrCancelRunsNothing) {
  for (const char* address : {"doc@example", "doc@example.org?attach=/etc/passwd", "-doc@example.org"}) {
    dialog.eEmailAddress->SetText(address);
    dialog.aSendEmailExecute();
  }
  EXPECT_EQ(privacyAsked, 0);
  privacyAnswer = false;
  dialog.eEmailAddress->SetText("doc@example.org");
  dialog.aSendEmailExecute();
  EXPECT_EQ(privacyAsked, 1);
  EXPECT_FALSE(ran());
  EXPECT_TRUE(boxes.isEmpty());
}

// A report that cannot be written whole (a full disk) is not handed over: the mail program never starts with an
// empty attachment, and the box says why.
TEST_F(MailHandOff, AReportThatCannotBeWrittenIsNotHandedOver) {
  TFullDisk disk;
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(disk.Folder()));
  TReportMailFolders full;
  dialog.MailFolders = &full;
  dialog.eEmailAddress->SetText("doc@example.org");
  disk.Fill();
  dialog.aSendEmailExecute();
  disk.Lift();
  qputenv("TMPDIR", oldTemp);
  EXPECT_FALSE(ran());
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("Velmora Session Report: Cannot write file")) << boxes[0].toStdString();
}

TEST(MailFolders, PrivateAndGoneWithTheirOwner) {
  QString path;
  {
    TReportMailFolders folders;
    path = folders.NewFolder();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(folders.NewFolder(), path);
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(MailFolders, StaleFoldersOfEndedRunsGo) {
  // Only a folder of this naming whose process has ended goes; a running process's folder and another name stay.
  QTemporaryDir temp;
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", temp.path().toLocal8Bit());
  QProcess ended;
  ended.start("/bin/true", {});
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 endedPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  const QString gone = "Velmora-mail-" + QString::number(endedPid) + "-aaaaaa";
  const QString alive = "Velmora-mail-" + QString::number(QCoreApplication::applicationPid()) + "-bbbbbb";
  const QString other = "Velmora-post-" + QString::number(endedPid) + "-cccccc";
  for (const QString& name : {gone, alive, other})
    ASSERT_TRUE(QDir(temp.path()).mkpath(name + "/inner"));
  TReportMailFolders::RemoveStale();
  qputenv("TMPDIR", oldTemp);
  EXPECT_EQ(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({alive, other}));
}
