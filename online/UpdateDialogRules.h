// The update dialog's rules, apart from its window: the texts of sizes and percentages, the rows of the update
// list, the activity and result texts, which commands are offered, and the queue of activity texts.
#pragma once

#include "online/UpdateClient.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// A byte count as the list shows it: up to 4 digits the count; 5 or 6 digits KiB ("9K"); 7 to 9 digits MiB
// and more digits GiB, each truncated to two decimals with the given separator ("1.00M").
QString UpdateSizeText(int64_t bytes, const QString& decimalSeparator);
// done of total in tenths of a percent, truncated, with a point whatever the locale ("45.7%"); "100%" when
// done equals total; empty when total is 0.
QString UpdatePercentText(int64_t done, int64_t total);

// What the list shows of one update, read from its file's root and STATUS.
struct TUpdateRowSource {
  bool toInstall = false;    // STATUS TOINSTALL = "Y"
  bool installed = false;    // STATUS INSTALLED = "Y"
  QString error;             // STATUS ERROR
  QString downloaded;        // STATUS DOWNLOADED: "Y", "Checking", "in progress" or empty
  QString installingVersion; // STATUS INSTALLINGVERSION
  QString description;       // the DESCRIPTION, as the list holds it
  QString date;              // DATE, "yyyymmdd..."
};
// Gives the update a STATUS when it has none: hold the client's list monitor.
TUpdateRowSource UpdateRowSourceOf(const TAvailableUpdate& entry);

// The running download as the client reports it.
struct TUpdateProgress {
  bool hasWorker = false;
  TThreadTask task = ttNoTask; // the worker's task; ttNoTask without a worker
  int fileIndex = 0, fileCount = 0;
  int64_t fileSize = 0, progress = 0, filesSize = 0, progressComplete = 0;
  QString currentFile;
};
TUpdateProgress UpdateProgressOf(TUpdate& client);

// Everything the list is made from.
struct TUpdateListInput {
  QString mode;        // "U" or "I"
  QString baseVersion; // the installed version; empty when unknown
  QString programVersion;
  bool showAll = false; // also list installed updates
  std::vector<TUpdateRowSource> updates;
  TUpdateProgress progress;
  // The dialog's texts through the translator; a file name made to fit its column; a date as the user reads it.
  std::function<QString(const QString&)> xlate;
  std::function<QString(const QString&)> fitFileName;
  std::function<QString(const QString&)> dateText;
  QString decimalSeparator = QStringLiteral(".");
};
using TUpdateListRow = std::array<QString, 4>; // Action, Status, Description, Date
std::vector<TUpdateListRow> UpdateListRows(const TUpdateListInput& in);
// The first 8 characters of an update's DATE as a date in the given format; empty when they are no date.
QString UpdateDateText(const QString& date, const QString& shortDateFormat);

// The result line above the list for the client's state; empty for the states that clear it.
QString UpdateResultText(TUpdateState state);
// The activity line for the worker's task (no worker: ttNoTask).
QString UpdateActivityText(bool hasWorker, TThreadTask task);

// Which commands the dialog offers.
struct TUpdateCommands {
  bool stopVisible = false, downloadVisible = true;
  bool checkEnabled = false, downloadEnabled = false, installEnabled = false;
  bool installNoticeVisible = false;
};
TUpdateCommands UpdateCommands(bool hasWorker, TThreadTask task, int installedCount, int downloadedCount,
                               int totalCount);

// The activity texts waiting to be shown one by one. A text equal to the one queued before it is dropped.
class TUpdateStatusQueue {
public:
  void Add(const QString& text);
  // The next text to show, taken off the queue; false when none waits.
  bool Take(QString& text);
  bool Empty() const { return fTexts.isEmpty(); }

private:
  QStringList fTexts;
};
