/*
 * Turns the update client's state into what the dialog shows, without touching any control.
 * UpdateRowSourceOf and UpdateProgressOf copy one list entry and the download progress out of the
 * client. UpdateListRows turns those into the grid's rows, using the caller's translation, date
 * and file-name helpers. UpdateResultText, UpdateActivityText and UpdateCommands map the state,
 * task and counts to texts and command states. TUpdateStatusQueue holds the status texts for the
 * dialog's timer.
 */
#include "online/UpdateDialogRules.h"

#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QDate>

namespace {

// The STATUS attribute values compared below: kYes for the flags, and kYes, kChecking or
// kInProgress for DOWNLOADED.
const QString kYes = QStringLiteral("Y");
const QString kChecking = QStringLiteral("Checking");
const QString kInProgress = QStringLiteral("in progress");

// Counts the digits of the absolute value: 0 gives 1 and 12345 gives 5.
int DecimalDigits(int64_t value) {
  int digits = 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10)
    ++digits;
  return digits;
}

// hundredths written with two decimals, at least one digit before the separator.
QString Hundredths(int64_t hundredths, const QString& separator) {
  // 1234 gives "12.34" and 5 gives "0.05" when the separator is a point.
  return QString::number(hundredths / 100) + separator + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QChar(u'0'));
}

// No worker, no task or the idle task all count as idle.
bool TaskIsIdle(bool hasWorker, TThreadTask task) {
  return !hasWorker || task == ttNoTask || task == ttIdle;
}

} // namespace

// Picks the unit by the count of decimal digits. Up to 9999 bytes are shown plain. Up to 6 digits
// give whole K (123456 gives 120K). Up to 9 digits give M with two decimals (5,000,000 gives 476
// hundredths, so 4.76M). Anything longer is shown in G.
QString UpdateSizeText(int64_t bytes, const QString& decimalSeparator) {
  const int digits = DecimalDigits(bytes);
  if (digits <= 4) return QString::number(bytes);
  if (digits <= 6) return QString::number(bytes / 1024) + u'K';
  if (digits <= 9) return Hundredths(bytes * 100 / 1048576, decimalSeparator) + u'M';
  // Whole gigabytes and the remainder are scaled separately, so bytes * 100 is never formed.
  // 10,000,000,000 gives 9 * 100 + 31 = 931, so 9.31G.
  return Hundredths(bytes / 1073741824 * 100 + bytes % 1073741824 * 100 / 1073741824, decimalSeparator) + u'G';
}

// Truncated tenths with a point: 1 of 3 gives 333, so 33.3%. It shows 100% only when done equals
// total, and an empty text for a total of 0.
QString UpdatePercentText(int64_t done, int64_t total) {
  if (total == 0) return QString();
  if (done == total) return QStringLiteral("100%");
  const int64_t tenths = done * 1000 / total;
  return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) + u'%';
}

TUpdateRowSource UpdateRowSourceOf(const TAvailableUpdate& entry) {
  // Adds an empty STATUS element when one is missing, so the document changes; the caller holds
  // ListMonitor.
  TXMLElement* root = UpdateRoot(*entry.document);
  TXMLElement* status = root->GetFirstElementByName(QStringLiteral("STATUS"));
  if (!status) status = root->NewElement(QStringLiteral("STATUS"));
  TUpdateRowSource row;
  // A flag holds only when its attribute is exactly "Y".
  row.toInstall = status->GetAttribute(QStringLiteral("TOINSTALL")) == kYes;
  row.installed = status->GetAttribute(QStringLiteral("INSTALLED")) == kYes;
  row.error = status->GetAttribute(QStringLiteral("ERROR"));
  row.downloaded = status->GetAttribute(QStringLiteral("DOWNLOADED"));
  row.installingVersion = status->GetAttribute(QStringLiteral("INSTALLINGVERSION"));
  row.description = entry.description;
  row.date = root->GetAttribute(QStringLiteral("DATE"));
  return row;
}

// Each field is read on its own, so the values may come from different moments of the running
// download.
TUpdateProgress UpdateProgressOf(TUpdate& client) {
  TUpdateProgress p;
  p.hasWorker = client.HasWorker();
  p.task = client.getTask();
  p.fileIndex = client.fCurrentFileIndex;
  p.fileCount = client.fCurrentFileCount;
  p.fileSize = client.fCurrentFileSize;
  p.progress = client.fCurrentProgress;
  p.filesSize = client.fCurrentFilesSize;
  p.progressComplete = client.fCurrentProgressComplete;
  p.currentFile = client.CurrentFile();
  return p;
}

// Only the first eight characters count, read as yyyyMMdd; an unreadable date gives an empty text.
QString UpdateDateText(const QString& date, const QString& shortDateFormat) {
  const QDate day = QDate::fromString(date.left(8), QStringLiteral("yyyyMMdd"));
  if (!day.isValid()) return QString();
  return FormatDateTime(shortDateFormat, EncodeDate(day.year(), day.month(), day.day()));
}

std::vector<TUpdateListRow> UpdateListRows(const TUpdateListInput& in) {
  const auto& x = in.xlate;
  const auto size = [&in](int64_t bytes) { return UpdateSizeText(bytes, in.decimalSeparator); };
  std::vector<TUpdateListRow> rows;
  // A row with text in the Description column only.
  const auto single = [&rows](const QString& description) { rows.push_back({QString(), QString(), description, {}}); };
  if (!in.baseVersion.isEmpty()) single(x(QStringLiteral("Original version installed: ")) + in.baseVersion);
  const bool initial = in.mode == QStringLiteral("I");
  if (initial) {
    single(QString());
    single(x(QStringLiteral("We're now downloading Animations and Pictures")));
    single(x(QStringLiteral("Velmora will start as soon as the download is complete")));
    single(QString());
  }
  const TUpdateProgress& p = in.progress;
  // Starting from the base version means there is no heading when the first updates belong to it.
  QString previousVersion = in.baseVersion;
  for (const TUpdateRowSource& u : in.updates) {
    if (u.installed && !in.showAll) continue;
    // Installed updates are grouped by the version that installed them, the others by the running
    // version. A heading row comes before each change of version, except in mode "I".
    const QString version = u.installed ? u.installingVersion : in.programVersion;
    if (!initial && !version.isEmpty() && version != previousVersion)
      single(x(u.installed ? QStringLiteral("The following updates were installed by: ")
                           : QStringLiteral("The following updates to be installed by: ")) +
             version);
    previousVersion = version;

    QString status;
    // The first that applies wins: an error, installed, downloaded, checking or in progress.
    // Otherwise it shows waiting while a download task runs, else available.
    if (!u.error.isEmpty())
      status = u.error;
    else if (u.installed)
      status = x(QStringLiteral("Installed"));
    else if (u.downloaded == kYes)
      status = x(QStringLiteral("Downloaded"));
    else if (u.downloaded == kChecking)
      status = x(kChecking) + u' ' + in.fitFileName(p.currentFile);
    else if (u.downloaded == kInProgress) {
      // The overall bytes: the finished files plus the current file's part, shown against the size
      // of all files.
      const int64_t done = p.progressComplete + p.progress;
      status = x(QStringLiteral("Downloading")) + u' ' +
               Format(x(QStringLiteral("file %d of %d:")) + QStringLiteral(" %s / %s (%s)"),
                      {p.fileIndex, p.fileCount, size(done), size(p.filesSize), UpdatePercentText(done, p.filesSize)});
    } else
      status = x(p.task == ttDownloadUpdates ? QStringLiteral("Waiting") : QStringLiteral("Available"));
    rows.push_back({x(u.toInstall ? QStringLiteral("Install") : QStringLiteral("None")), status, x(u.description),
                    in.dateText(u.date)});

    // An update that is checking or downloading gets a second row with the current file; while
    // downloading, that row adds the file's own percentage and size.
    if (u.downloaded == kChecking || u.downloaded == kInProgress) {
      QString file = x(QStringLiteral("Downloading")) + u' ' + in.fitFileName(p.currentFile);
      if (u.downloaded == kInProgress)
        file += Format(QStringLiteral(" %s (%s)"), {UpdatePercentText(p.progress, p.fileSize), size(p.progress)});
      rows.push_back({QString(), file, QString(), QString()});
    }
  }
  return rows;
}

// Both server errors read the same. Every other state gives an empty text, which updateStatus
// treats as no result.
QString UpdateResultText(TUpdateState state) {
  switch (state) {
  case usNoneAvailable:
    return QStringLiteral("No updates found");
  case usNoNewAvailable:
    return QStringLiteral("No new updates available");
  case usServerError:
  case usServerErrorRetry:
    return QStringLiteral("Server error");
  default:
    return QString();
  }
}

QString UpdateActivityText(bool hasWorker, TThreadTask task) {
  if (!hasWorker) return QStringLiteral("Ready");
  switch (task) {
  case ttTerminate:
    return QStringLiteral("Stopping update service");
  case ttCheckLocalUpdates:
    return QStringLiteral("Checking locally");
  case ttCheckOnlineUpdates:
  case ttCheckInitialFiles:
    return QStringLiteral("Checking for updates");
  case ttDownloadUpdates:
    return QStringLiteral("Downloading updates");
  case ttDownloadInitialFiles:
    // The initial download shows no activity text.
    return QString();
  default:
    return QStringLiteral("Ready");
  }
}

TUpdateCommands UpdateCommands(bool hasWorker, TThreadTask task, int installedCount, int downloadedCount,
                               int totalCount) {
  TUpdateCommands c;
  // Stop replaces Download only while the worker downloads.
  const bool downloading = hasWorker && task == ttDownloadUpdates;
  c.stopVisible = downloading;
  c.downloadVisible = !downloading;
  c.checkEnabled = TaskIsIdle(hasWorker, task);
  // Download and Install need a waiting worker, not merely no worker. Install is enabled only when
  // nothing is left to download: 1 installed, 3 downloaded and 3 in total enables Install, while 2
  // downloaded of 3 enables Download instead.
  const bool workerIdle = hasWorker && TaskIsIdle(true, task);
  c.downloadEnabled = downloadedCount < totalCount && workerIdle;
  c.installEnabled = !c.downloadEnabled && installedCount < downloadedCount && workerIdle;
  c.installNoticeVisible = c.installEnabled;
  return c;
}

// Appends the text, then drops every entry equal to the one before it, so no two neighbors in the
// queue are the same.
void TUpdateStatusQueue::Add(const QString& text) {
  fTexts.append(text);
  for (qsizetype i = fTexts.size() - 1; i >= 1; --i)
    if (fTexts[i] == fTexts[i - 1]) fTexts.removeAt(i);
}

// Takes the oldest text first; returns false when nothing waits.
bool TUpdateStatusQueue::Take(QString& text) {
  if (fTexts.isEmpty()) return false;
  text = fTexts.takeFirst();
  return true;
}
