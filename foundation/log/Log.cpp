#include "foundation/log/Log.h"

#include "foundation/params/Params.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/Environment.h"
#include "platform/sys/SystemInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

std::atomic<bool> LoggingEnabled{false};
std::atomic<uint32_t> LoggingLevel{0};

namespace {

// A text file copied into the log (a report of a tool or a script); a larger one is refused.
constexpr int64_t kMaxCopiedFileSize = 16 * 1024 * 1024;

struct TLogState {
  QString base;     // empty: the default base
  QString fileName; // the file of this run
  bool switchedOn = false;
  bool stackTracing = false;
  std::unique_ptr<QStringList> cache;
  QStringList scopes;
};

TLogState& state() {
  static TLogState s;
  return s;
}

// The file of this run for a fatal signal's handler; written before logging is on and while a new file is made.
char gCrashLogFile[4096];

std::timed_mutex& logLock() {
  static std::timed_mutex m;
  return m;
}

QString defaultBase() {
  return GetEnvironmentVariable(QStringLiteral("PUBLIC")) + '/' + ChangeFileExt(ExtractFileName(GetParam(0)), "");
}

QString currentBase() {
  return state().base.isEmpty() ? defaultBase() : state().base;
}

void setCrashLogFile(const QString& fileName) {
  const QByteArray name = QFile::encodeName(NativePath(fileName));
  const bool fits = size_t(name.size()) < sizeof gCrashLogFile;
  gCrashLogFile[0] = 0;
  if (fits) std::memcpy(gCrashLogFile, name.constData(), size_t(name.size()) + 1);
}

} // namespace

bool AppendLogLines(const QString& fileName, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines)
    bytes += l.toUtf8() + "\r\n";
  int fd = ::open(QFile::encodeName(NativePath(fileName)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t w = ::write(fd, p, size_t(left));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= w;
  }
  return ::close(fd) == 0 && ok;
}

namespace {

// Under the lock: into the cache or the file.
void writeLocked(const QStringList& lines) {
  TLogState& s = state();
  if (s.cache)
    *s.cache << lines;
  else if (!s.fileName.isEmpty())
    AppendLogLines(s.fileName, lines);
}

void newLogFileLocked() {
  TLogState& s = state();
  const QString name = currentBase() + QDateTime::currentDateTime().toString(" yyyyMMdd HHmmss") + ".log";
  int fd = ::open(QFile::encodeName(NativePath(name)).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    throw EInOutError(QString("Cannot create file \"%1\". %2").arg(name, QString::fromLocal8Bit(strerror(errno))));
  ::close(fd);
  s.fileName = name;
  if (!s.cache) setCrashLogFile(name);
}

// Program end and crash: the cached lines go to a new file.
void writeCacheLocked() {
  TLogState& s = state();
  if (!s.cache) return;
  std::unique_ptr<QStringList> lines = std::move(s.cache);
  try {
    PurgeOldLogs();
    newLogFileLocked();
    AppendLogLines(s.fileName, *lines);
  } catch (const Exception&) {
    // The program is ending; there is no one left to tell.
  }
}

// The lines as one step, so that no other thread's lines come between them. Callers build them
// first: nothing is read or computed while the lock is held.
void writeLines(const QStringList& lines) {
  std::lock_guard lock(logLock());
  writeLocked(lines);
}

} // namespace

void LogLine(const QString& text) {
  if (LoggingEnabled) writeLines({text});
}

void LogIf(uint32_t bits, const QString& text) {
  if (LoggingEnabled && (LoggingLevel & bits)) LogLine(text);
}

void LogStrings(const TStringList& lines) {
  if (LoggingEnabled) writeLines(lines.ToQStringList());
}

void LogTextFile(const QString& fileName) {
  if (LoggingEnabled) writeLines(SplitLines(ReadTextFile(NativePath(fileName), kMaxCopiedFileSize)));
}

void LogSystemInfo() {
  if (!LoggingEnabled) return;
  writeLines({"Initialization: " + GetCommandLineText(), "Windows: " + OperatingSystemText(),
              "Graphics: " + DisplayDeviceText(), "Logging level: 0x" + IntToHex(LoggingLevel, 8)});
}

void SetLogFileName(const QString& base) {
  std::lock_guard lock(logLock());
  state().base = base;
}

QString LogFileName() {
  std::lock_guard lock(logLock());
  return state().fileName;
}

void SetLogging(bool on) {
  LoggingEnabled = on;
  if (!on) return;
  std::lock_guard lock(logLock());
  if (state().switchedOn) return;
  state().switchedOn = true;
  newLogFileLocked();
}

void NewLogFile() {
  std::lock_guard lock(logLock());
  newLogFileLocked();
}

void PurgeOldLogs() {
  const QString base = NativePath(currentBase());
  const QFileInfo baseInfo(base);
  const QRegularExpression pattern('^' + QRegularExpression::escape(baseInfo.fileName()) +
                                   QStringLiteral(" \\d{8} \\d{6}\\.log$"));
  const QDateTime limit = QDateTime::currentDateTime().addSecs(-7 * 24 * 3600);
  const QFileInfoList files = baseInfo.dir().entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo& f : files)
    if (pattern.match(f.fileName()).hasMatch() && f.lastModified() < limit) QFile::remove(f.filePath());
}

void TraceScope(bool enter, const QString& name) {
  std::lock_guard lock(logLock());
  TLogState& s = state();
  if (!s.stackTracing) return;
  if (enter) {
    s.scopes << name;
    return;
  }
  for (int i = 0; i < s.scopes.size(); ++i)
    if (SameText(s.scopes[i], name)) {
      s.scopes.erase(s.scopes.begin() + i, s.scopes.end());
      return;
    }
}

void InitLogging() {
  LoggingLevel = 0;
  LoggingEnabled = false;
  bool useCache = false;
  {
    std::lock_guard lock(logLock());
    TLogState& s = state();
    s = TLogState();
    gCrashLogFile[0] = 0;
    const int count = GetParamCount();
    for (int i = 1; i <= count; ++i) {
      const QString p = GetParam(i);
      // The word after -p is a value, never a switch of this program: the content folder's path, or a word of the
      // main program's command line that the updater passes on.
      if (p == QLatin1String("-p")) {
        ++i;
        continue;
      }
      if (p.startsWith(QLatin1String("--Logging"))) {
        if (p.size() > 9 && (p[9] == ':' || p[9] == '='))
          LoggingLevel = uint32_t(StrToInt(p.mid(10)));
        else
          LoggingLevel = LoggingLevel == 0 ? 0xFFFFu : LoggingLevel * 2 + 1;
        LoggingEnabled = true;
      }
      if (p.contains(QLatin1String("--LogCache"))) useCache = true;
      if (p.contains(QLatin1String("--StackTracing"))) s.stackTracing = true;
      if (p.contains(QLatin1String("--Logfile")) && i < count) s.base = GetParam(++i);
    }
    if (useCache) s.cache = std::make_unique<QStringList>();
  }
  if (LoggingEnabled && !useCache) {
    PurgeOldLogs();
    SetLogging(true);
  }
  LogSystemInfo();
}

void FinishLogging() {
  std::lock_guard lock(logLock());
  if (LoggingEnabled) writeCacheLocked();
  state().cache.reset();
  state().scopes.clear();
}

const char* CrashLogFileName() {
  return gCrashLogFile;
}

void LogCrashLines(const QStringList& lines) {
  if (!LoggingEnabled) return;
  // The crash may have come while this thread or another held the lock: wait a little, then write anyway.
  std::unique_lock lock(logLock(), std::defer_lock);
  (void)lock.try_lock_for(std::chrono::milliseconds(500));
  writeLocked(lines);
  writeCacheLocked();
}
