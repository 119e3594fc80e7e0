/*
 * Hands a finished report to the desktop mail program through xdg-email and keeps the temporary
 * folders the attachments live in. NewFolder makes a folder whose name carries this process's id.
 * The folder is owned by the object and removed with it, while RemoveStale deletes folders left by
 * processes that no longer exist. HandOver starts a detached shell that runs xdg-email and leaves
 * status files in the attachment's folder. A 200 ms timer then polls those files, reporting the
 * mailto handler once and then the exit code through the watch's callbacks, and stops when nothing
 * is pending. Free functions turn exit codes into indexes of MailResultTexts and build a plain
 * attachment name.
 */
#include "sessions/SessionReportMail.h"

#include "foundation/log/Log.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Folder names are this prefix, the process id, "-" and a random part; RemoveStale parses the id
// back out.
const QString kFolderPrefix = QStringLiteral("Velmora-mail-");
// How often a running hand-over is looked at.
constexpr int kPollMs = 200;
// Status files are read up to this many bytes.
constexpr int64_t kMaxStatusSize = 4096;

// A failed read gives an empty array. For the exit code this parses as a failure, which becomes
// -1.
QByteArray ReadSmallFile(const QString& file) {
  try {
    return ReadFileBytes(file, kMaxStatusSize);
  } catch (const Exception&) {
    return QByteArray();
  }
}

// For process 4242 this gives "<temp>/<prefix>4242-XXXXXX", whose last six characters
// QTemporaryDir replaces with random ones.
QString folderTemplate() {
  return QDir(QDir::tempPath())
      .filePath(kFolderPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}

// Runs as "/bin/sh -c kHandOver velmora-mail STATUS XDG-EMAIL ARGS...": names the "mailto:" handler in
// STATUS.handler, runs xdg-email, and leaves its exit code in STATUS, each file renamed into place when complete.
const char kHandOver[] = R"SH(status="$1"; shift
xdg-mime query default x-scheme-handler/mailto > "$status.handler.tmp" 2>/dev/null
mv -f "$status.handler.tmp" "$status.handler"
"$@"
echo "$?" > "$status.tmp"
mv -f "$status.tmp" "$status"
)SH";

} // namespace

const QString MailTexts::kAddressNotAccepted = QStringLiteral(
    "The email address \"%1\" cannot be handed to the mail program.\r\nIt may hold one \"@\" only, no blanks and "
    "none of the characters ? & % , and it may not begin with \"-\".");
const QString MailTexts::kAttachmentLeftOut = QStringLiteral(
    "Your mail program was opened through a \"mailto:\" link, which leaves the report out of the message.\r\nPlease "
    "attach the report to the message yourself:\r\n%1");
const QString MailTexts::kAttachmentTitle = QStringLiteral("Email without attachment");

TReportMailFolders::TReportMailFolders() = default;
TReportMailFolders::~TReportMailFolders() = default;

QString TReportMailFolders::NewFolder() {
  // A QTemporaryDir deletes its folder when destroyed, so each folder lasts as long as this object
  // keeps it in fFolders.
  auto dir = std::make_unique<QTemporaryDir>(folderTemplate());
  if (!dir->isValid())
    throw Exception(QStringLiteral("Cannot create a folder for the mail attachment: ") + dir->errorString());
  fFolders.push_back(std::move(dir));
  return fFolders.back()->path();
}

void TReportMailFolders::RemoveStale() {
  const QDir temp(QDir::tempPath());
  for (const QFileInfo& info : temp.entryInfoList({kFolderPrefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden)) {
    // Skips links and folders owned by other users.
    if (info.isSymLink() || info.ownerId() != ::getuid()) continue;
    const QString rest = info.fileName().mid(kFolderPrefix.size());
    bool ok = false;
    // For "4242-ab12cd" the rest is "4242-ab12cd" and the id is 4242. A name that does not parse
    // to a positive id is left alone.
    const qint64 pid = rest.left(rest.indexOf(u'-')).toLongLong(&ok);
    // A process that exists (even another user's) keeps its folder.
    if (!ok || pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    QDir(info.filePath()).removeRecursively();
  }
}

// One running hand-over. handlerTold makes sure the handler is reported at most once.
struct TReportMailFolders::TPending {
  QString status;
  TMailWatch watch;
  bool handlerTold = false;
};

// Returns 0 once the shell is started and 1 when xdg-email is missing or the shell fails to start.
// The outcome of the mail itself arrives later through watch.OnDone.
int TReportMailFolders::HandOver(const QString& address, const QString& subject, const QString& body,
                                 const QString& attachment, TMailWatch watch) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) {
    LogLine(QStringLiteral("Email: xdg-email not found"));
    return 1;
  }
  // Each hand-over has a folder of its own.
  const QString status = QFileInfo(attachment).path() + QStringLiteral("/.mail-status");
  // The script sees "velmora-mail" as $0 and the status path as $1, and runs the rest as the
  // command. Subject, body, attachment and address are separate arguments and are never read as
  // shell text.
  const QStringList args = {QStringLiteral("-c"),
                            QString::fromLatin1(kHandOver),
                            QStringLiteral("velmora-mail"),
                            status,
                            program,
                            QStringLiteral("--utf8"),
                            QStringLiteral("--subject"),
                            subject,
                            QStringLiteral("--body"),
                            body,
                            QStringLiteral("--attach"),
                            attachment,
                            address};
  if (!QProcess::startDetached(QStringLiteral("/bin/sh"), args)) {
    LogLine(QStringLiteral("Email: xdg-email did not start"));
    return 1;
  }
  LogLine(QStringLiteral("Email: handed to xdg-email"));
  fPending.push_back(std::make_unique<TPending>(TPending{status, std::move(watch)}));
  // The timer is created once and restarted for each hand-over.
  if (!fPoll) {
    fPoll = std::make_unique<QTimer>();
    fPoll->setInterval(kPollMs);
    QObject::connect(fPoll.get(), &QTimer::timeout, [this] { poll(); });
  }
  fPoll->start();
  return 0;
}

void TReportMailFolders::poll() {
  // Taken out first: a watch may show a box, which runs events and with them this poll again.
  std::vector<std::unique_ptr<TPending>> pending = std::move(fPending);
  fPending.clear();
  for (auto& p : pending) {
    const QString handlerFile = p->status + QStringLiteral(".handler");
    // The handler file is written before xdg-email runs, so it can appear on an earlier poll than
    // the status file.
    if (!p->handlerTold && QFileInfo::exists(handlerFile)) {
      p->handlerTold = true;
      const QString handler = QString::fromUtf8(ReadSmallFile(handlerFile)).trimmed();
      LogLine(QStringLiteral("Email: mailto: links open ") + handler);
      if (p->watch.OnMailProgram) p->watch.OnMailProgram(handler);
    }
    // No status file yet means xdg-email is still running, so the entry goes back in the queue.
    if (!QFileInfo::exists(p->status)) {
      fPending.push_back(std::move(p));
      continue;
    }
    bool ok = false;
    // An unreadable or non-numeric status becomes -1, which maps to result 2.
    const int code = QString::fromUtf8(ReadSmallFile(p->status)).trimmed().toInt(&ok);
    LogLine(QStringLiteral("Email: xdg-email answered %1").arg(ok ? code : -1));
    if (p->watch.OnDone) p->watch.OnDone(MailResultOfExitCode(ok ? code : -1));
  }
  // The timer stops only when nothing was re-queued and no callback started a new hand-over.
  if (fPending.empty()) fPoll->stop();
}

// Maps xdg-email exit codes to indexes into MailResultTexts. For example, 2 gives 11, whose text
// is "attachment not found". Any other non-zero code, including -1, gives 2.
int MailResultOfExitCode(int code) {
  switch (code) {
  case 0:
    return 0;
  case 2:
    return 11; // a file named does not exist
  case 3:
    return 1; // no tool to send mail was found
  default:
    return 2;
  }
}

bool MailProgramTakesAttachments(const QString& handler) {
  static const QRegularExpression kKnown(QStringLiteral("thunderbird|icedove|kmail|evolution"),
                                         QRegularExpression::CaseInsensitiveOption);
  // An empty handler, from a query that failed or printed nothing, counts as taking attachments.
  // Otherwise the name must contain one of a few known mail programs, in any letter case.
  return handler.isEmpty() || kKnown.match(handler).hasMatch();
}

// For example, "Review: Jaw 3/4.pdf" loses ".pdf" and every character but letters, digits, blanks
// and "-", giving "Review Jaw 34.pdf". A name left empty falls back to the fixed default.
QString PlainAttachmentName(const QString& reportFileName) {
  const QString stem = reportFileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                           ? reportFileName.left(reportFileName.size() - 4)
                           : reportFileName;
  QString plain;
  for (const QChar c : stem)
    if (c.isLetterOrNumber() || c == u' ' || c == u'-') plain += c;
  plain = plain.simplified();
  return (plain.isEmpty() ? QStringLiteral("Velmora Session Report") : plain) + QStringLiteral(".pdf");
}

const std::vector<QString>& MailResultTexts() {
  // Indexed by result code from 0 to 14. Codes 0 and 7 have no text.
  static const std::vector<QString> texts = {
      QString(),
      QStringLiteral("No email has been sent"),
      QStringLiteral("Unspecified MAPI error"),
      QStringLiteral("No compatible email sending was found.\r\nYou will need to install MAPI software before you "
                     "can send email from Velmora."),
      QStringLiteral("MAPI Error: Disk full"),
      QStringLiteral("MAPI Error: Out of memory"),
      QStringLiteral("MAPI Access denied"),
      QString(),
      QStringLiteral("MAPI Error: too many sessions"),
      QStringLiteral("MAPI Error: too many attachments"),
      QStringLiteral("MAPI Error: too many recipients"),
      QStringLiteral("MAPI Error: attachment not found"),
      QStringLiteral("MAPI Error: cannot open file"),
      QStringLiteral("MAPI Error: cannot write file"),
      QStringLiteral("MAPI Error: unknown recipient")};
  return texts;
}

QString MailResultText(int code) {
  const auto& texts = MailResultTexts();
  // Codes of 0 or below, or 15 and above, give an empty text.
  return code > 0 && code < int(texts.size()) ? texts[code] : QString();
}
