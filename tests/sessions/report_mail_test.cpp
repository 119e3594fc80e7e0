// Handing the report to the mail program: a recording xdg-email on PATH shows the arguments, the private
// folder and the attachment; its exit codes give the boxes, told when it ends while the program goes on; a
// "mailto:" handler that leaves the attachment out is named; a refused address says why, a cancelled privacy
// warning runs nothing.
#include "tests/platform/FullDisk.h"
#include "tests/platform/UiTestEnvironment.h"
#include "tests/sessions/SessionReportFixture.h"

#include "sessions/SessionReportMail.h"

#include "tests/shell/WaitFor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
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
# Held until the test lets it go (at most 30 s), as xdg-email is while the mail program it started stays open.
i=0
while [ -n "$FAKE_MAIL_HOLD" ] && [ ! -e "$rec.release" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done
exit "${FAKE_MAIL_EXIT:-0}"
)SH";

// Answers the query for the "mailto:" handler.
const char* kFakeMime = R"SH(#!/bin/sh
[ "$1 $2 $3" = "query default x-scheme-handler/mailto" ] && echo "$FAKE_MAILTO"
)SH";

void WriteScript(const QString& path, const char* text) {
  QFile script(path);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(text);
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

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
    WriteScript(QDir(bin.path()).filePath("xdg-email"), kFakeMail);
    WriteScript(QDir(bin.path()).filePath("xdg-mime"), kFakeMime);
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    qputenv("FAKE_MAILTO", "thunderbird.desktop");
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
    QFile(record(".release")).open(QIODevice::WriteOnly);
    qputenv("PATH", oldPath);
    for (const char* name : {"FAKE_MAIL_EXIT", "FAKE_MAIL_HOLD", "FAKE_MAILTO"})
      qunsetenv(name);
  }

  // Sends, and waits until the mail program's outcome has been told (a box or none).
  void SendAndWait() {
    QFile::remove(record(".args"));
    dialog.aSendEmailExecute();
    ASSERT_TRUE(WaitFor([&] { return ran(); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return folders.Running() == 0; }, 20000));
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
  ASSERT_NO_FATAL_FAILURE(SendAndWait());
  // The subject keeps the title as it is; the attachment's name keeps letters, digits, blanks and dashes.
  const QString name = "Smith scriptalert1-script Velmora Session Report.pdf";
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
  // No stray file beside the private folder's report (the hand-over's own are hidden).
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
    ASSERT_NO_FATAL_FAILURE(SendAndWait());
    EXPECT_EQ(boxes.join('|'), c.box) << c.exit;
  }
  boxes.clear();
  qputenv("PATH", "/nonexistent");
  dialog.aSendEmailExecute();
  EXPECT_EQ(boxes, QStringList({"Email cancelled: No email has been sent"}));
}

TEST_F(MailHandOff, RefusedAddressOrCancelRunsNothing) {
  // An incomplete address shows its label and does nothing; a complete one the mail program cannot take says why.
  const struct {
    const char* address;
    bool told;
  } cases[] = {{"doc@example", false},
               {"doc@example.org?attach=/etc/passwd", true},
               {"-doc@example.org", true},
               {"doc smith@example.org", true},
               {"doc@example.org", false}};
  privacyAnswer = false;
  for (const auto& c : cases) {
    boxes.clear();
    dialog.eEmailAddress->SetText(c.address);
    dialog.aSendEmailExecute();
    EXPECT_EQ(boxes.size(), c.told ? 1 : 0) << c.address;
    if (c.told) {
      EXPECT_TRUE(boxes.value(0).contains(QString("\"%1\" cannot be handed").arg(c.address)))
          << boxes.value(0).toStdString();
    }
  }
  EXPECT_EQ(privacyAsked, 1);
  EXPECT_FALSE(ran());
}

TEST_F(MailHandOff, TheWindowGoesOnWhileTheMailProgramRuns) {
  // xdg-email that started the mail program waits until its window closes: the program's timers keep firing.
  qputenv("FAKE_MAIL_HOLD", "1");
  qputenv("FAKE_MAIL_EXIT", "3");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  dialog.eEmailAddress->SetText("doc@example.org");
  dialog.aSendEmailExecute();
  ASSERT_TRUE(WaitFor([&] { return ran() && ticks >= 20; }, 20000)) << ticks;
  EXPECT_EQ(folders.Running(), 1);
  EXPECT_TRUE(boxes.isEmpty());
  // Once it ends, its outcome is told.
  QFile(record(".release")).open(QIODevice::WriteOnly);
  ASSERT_TRUE(WaitFor([&] { return folders.Running() == 0; }, 20000));
  EXPECT_EQ(boxes, QStringList({"Email cancelled: No email has been sent"}));
}

TEST_F(MailHandOff, AMailtoLinkLeavesTheAttachmentOutAndSaysSo) {
  dialog.eEmailAddress->SetText("doc@example.org");
  const struct {
    const char* handler;
    bool told;
  } cases[] = {{"thunderbird.desktop", false},
               {"org.gnome.Evolution.desktop", false},
               {"", false},
               {"firefox.desktop", true},
               {"thunder.desktop", true}};
  for (const auto& c : cases) {
    boxes.clear();
    qputenv("FAKE_MAILTO", c.handler);
    ASSERT_NO_FATAL_FAILURE(SendAndWait());
    ASSERT_EQ(boxes.size(), c.told ? 1 : 0) << c.handler;
    if (c.told) {
      EXPECT_TRUE(boxes[0].startsWith("Email without attachment: ")) << boxes[0].toStdString();
      EXPECT_TRUE(boxes[0].endsWith("Smith scriptalert1-script Velmora Session Report.pdf")) << boxes[0].toStdString();
    }
  }
}

TEST(MailAttachmentName, PlainCharactersOnly) {
  const struct {
    QString report, attachment;
  } cases[] = {{"Smith Velmora Session Report.pdf", "Smith Velmora Session Report.pdf"},
               {"O'Brien, \"Bob\" Velmora Session Report.pdf", "OBrien Bob Velmora Session Report.pdf"},
               {"Smith-Jones  3[4 Velmora Session Report.pdf", "Smith-Jones 34 Velmora Session Report.pdf"},
               {"M\u00fcller \u5c71\u7530 x.pdf", "M\u00fcller \u5c71\u7530 x.pdf"},
               {"';,=.pdf", "Velmora Session Report.pdf"}};
  for (const auto& c : cases)
    EXPECT_EQ(PlainAttachmentName(c.report), c.attachment) << c.report.toStdString();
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
