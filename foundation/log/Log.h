// The diagnostic log: off unless switched on with --Logging, one plain-text file per run, one line per
// call, each line on disk before the call returns. Any thread may log.
#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

// Set once at start-up; callers test it (or their LoggingLevel bit) before they build a text.
extern std::atomic<bool> LoggingEnabled;
extern std::atomic<uint32_t> LoggingLevel;

// The bits of LoggingLevel, one per area of the program.
enum : uint32_t {
  llStartup = 0x1,             // main window start-up, hand-over, content loading, picture cache
  llClosing = 0x2,             // closing of the main window; an exception while content loads at start
  llTranslation = 0x4,         // language files found and loaded
  llFirstRun = 0x8,            // the first-run check
  llUpdates = 0x10,            // update client, download, hand-over
  llWindowState = 0x20,        // window state and screen mode, tidying of the main area's sub-panels
  llSearch = 0x40,             // the search thread, docking of the feature-set panel
  llContentIncludes = 0x80,    // includes and additions by tag while the content loads
  llContentTree = 0x100,       // the content tree as loaded
  llHideableWarnings = 0x200,  // warnings that the user may hide
  llFeatureSetMessage = 0x400, // the feature-set change message
  llFeatureSetSelection = 0x800,
  llRegistry = 0x1000,      // registry values read and written by the main window
  llNameEditing = 0x10000,  // in-place editing of names
  llListRefresh = 0x20000,  // refreshing of the library lists, thumbnails that fail to load
  llGenericLists = 0x40000, // building of the generic lists
  llRefreshMovie = 0x80000, // the refresh-movie message
  llTemplateCloner = 0x100000,
};

// Appends the text as one line (to the cache with --LogCache); does nothing while logging is off and
// never raises: a line that cannot be written is lost.
void LogLine(const QString& text);
// LogLine when logging is on and one of the bits is set in LoggingLevel.
void LogIf(uint32_t bits, const QString& text);
void LogStrings(const TStringList& lines);
// Copies every line of a text file into the log; a file that cannot be opened raises EFOpenError, one
// larger than 16 MiB EReadError.
void LogTextFile(const QString& fileName);
// "Initialization: ", "Windows: ", "Graphics: " and "Logging level: 0x" lines.
void LogSystemInfo();

// The base of the log file name (folder and name, without the time and ".log").
void SetLogFileName(const QString& base);
// The file of this run; empty before one was made.
QString LogFileName();
// Switches logging on; the first time, a new log file is made.
void SetLogging(bool on);
// Makes the file of this run (base, " yyyyMMdd HHmmss", ".log"), empty. Raises EInOutError when it cannot.
void NewLogFile();
// Deletes the log files of the base (base, blank, 8 digits, blank, 6 digits, ".log") older than 7 days.
void PurgeOldLogs();
// With --StackTracing: enter adds the name to the routine trace, leave removes it and all after it.
void TraceScope(bool enter, const QString& name);

// Start-up: reads the log switches from the parameter list and, when logging is on, purges old files,
// makes the file of this run and writes the system lines. A bad --Logging value raises EConvertError.
void InitLogging();
// Program end: writes the cache to a new file when --LogCache was given.
void FinishLogging();
// For a crash: writes the lines without waiting long for the lock, and writes the cache out as well.
void LogCrashLines(const QStringList& lines);
// The file of this run as the system names it, for a fatal signal's handler, which may not allocate: empty while
// there is none (logging off, or lines kept in memory).
const char* CrashLogFileName();
// Appends the lines, each ended by CR LF, to a log file in one opening; false on any error.
bool AppendLogLines(const QString& fileName, const QStringList& lines);
