#include "sessions/SessionReportMail.h"

#include "foundation/log/Log.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QString kFolderPrefix = QStringLiteral("Velmora-mail-");
// The mail program only opens a window for the message; waiting longer means it hangs.
constexpr int kMailWaitMs = 120000;

QString folderTemplate() {
  return QDir(QDir::tempPath())
      .filePath(kFolderPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}

} // namespace

TReportMailFolders::TReportMailFolders() = default;
TReportMailFolders::~TReportMailFolders() = default;

QString TReportMailFolders::NewFolder() {
  auto dir = std::make_unique<QTemporaryDir>(folderTemplate());
  if (!dir->isValid())
    throw Exception(QStringLiteral("Cannot create a folder for the mail attachment: ") + dir->errorString());
  fFolders.push_back(std::move(dir));
  return fFolders.back()->path();
}

void TReportMailFolders::RemoveStale() {
  const QDir temp(QDir::tempPath());
  for (const QFileInfo& info : temp.entryInfoList({kFolderPrefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden)) {
    if (info.isSymLink() || info.ownerId() != ::getuid()) continue;
    const QString rest = info.fileName().mid(kFolderPrefix.size());
    bool ok = false;
    const qint64 pid = rest.left(rest.indexOf(u'-')).toLongLong(&ok);
    // A process that exists (even another user's) keeps its folder.
    if (!ok || pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    QDir(info.filePath()).removeRecursively();
  }
}

int SendMailWithAttachment(const QString& address, const QString& subject, const QString& body,
                           const QString& attachment) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) {
    LogLine(QStringLiteral("Email: xdg-email not found"));
    return 1;
  }
  QProcess mail;
  mail.setProcessChannelMode(QProcess::ForwardedChannels);
  mail.start(program, {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"), body,
                       QStringLiteral("--attach"), attachment, address});
  if (!mail.waitForStarted()) {
    LogLine(QStringLiteral("Email: xdg-email did not start: ") + mail.errorString());
    return 1;
  }
  if (!mail.waitForFinished(kMailWaitMs)) {
    LogLine(QStringLiteral("Email: xdg-email did not finish"));
    mail.kill();
    mail.waitForFinished();
    return 2;
  }
  const int code = mail.exitStatus() == QProcess::NormalExit ? mail.exitCode() : -1;
  LogLine(QStringLiteral("Email: xdg-email answered %1").arg(code));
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

const std::vector<QString>& MailResultTexts() {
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
  return code > 0 && code < int(texts.size()) ? texts[code] : QString();
}
