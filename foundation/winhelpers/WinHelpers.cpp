/*
 * Shared helpers, several of them backed by one static state: the version override from --version
 * or a file, the name=value lines of external.res, and a replaceable access test. InitWinHelpers
 * fills that state from the parameters. Until it runs, version texts come from the build alone,
 * and GetProgramVersion and GetVersionInfoString read whatever it has set. The remaining functions
 * are independent wrappers over platform services, plus small text and byte conversions.
 */
#include "foundation/winhelpers/WinHelpers.h"

#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/InvokingUser.h"
#include "platform/sys/Processes.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/VersionInfo.h"

#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The version file (its first line) and "external.res" (a few name=value lines) are small.
constexpr int64_t kMaxVersionFileSize = 64 * 1024;

// hasOverride follows the value SetProgramVersionOverride computes. accessCheck, when set,
// replaces the default access test.
struct TVersionState {
  bool hasOverride = false;
  TFileVersion override;
  TStringList overrideFile;
  std::function<bool(const QString&, bool)> accessCheck;
};

// A function-local static, built on first use, so the state exists whichever caller reaches it
// first.
TVersionState& state() {
  static TVersionState s;
  return s;
}

// A folder allows its entries to be created and deleted when a probe file can be made and removed.
bool folderDenied(const QString& dir) {
  QByteArray probe = QFile::encodeName(IncludeTrailingPathDelimiter(dir)) + ".access-XXXXXX";
  // mkstemp fills in the XXXXXX in place and creates the file exclusively, so the probe never
  // overwrites an existing entry. A folder counts as denied when the probe cannot be created in it
  // or cannot be removed from it.
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return true;
  ::close(fd);
  return ::unlink(probe.constData()) != 0;
}

bool defaultAccessDenied(const QString& path, bool readWrite) {
  const QString native = NativePath(path);
  const QFileInfo fi(native);
  // A path that does not exist is reported as denied, rather than being judged by its parent.
  if (!fi.exists()) return true;
  if (fi.isDir()) return folderDenied(native);
  const QByteArray name = QFile::encodeName(native);
  if (readWrite) return ::access(name.constData(), R_OK | W_OK) != 0;
  // Deleting a file takes the right to change its folder.
  return ::access(name.constData(), R_OK) != 0 ||
         ::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK | X_OK) != 0;
}

} // namespace

void InitWinHelpers() {
  TVersionState& s = state();
  s.hasOverride = false;
  s.overrideFile.Clear();
  // Parameters count from 1. Only the first one starting with --version (in any case) is used, and
  // the text after those nine characters, such as "=2.5" or a file name, becomes the override.
  for (int i = 1; i <= GetParamCount(); ++i) {
    const QString p = GetParam(i);
    if (p.left(9).compare(QLatin1String("--version"), Qt::CaseInsensitive) == 0) {
      SetProgramVersionOverride(p.mid(9));
      break;
    }
  }
  // Only the program's own folder: a file dropped elsewhere must not change the product's identity.
  const QString res = ExtractFilePath(GetParam(0)) + "external.res";
  if (FileExists(res)) s.overrideFile.LoadFromFile(res, kMaxVersionFileSize);
}

QString GetSpecialFolderPath(int csidl) {
  return SpecialFolderPath(csidl);
}

void SetProgramVersionOverride(const QString& text) {
  QString t = text.startsWith('=') ? text.mid(1) : text;
  // Text that does not start with a digit and names an existing file is replaced by that file's
  // first line. A file that cannot be read stands for "0.0".
  if (!(t.size() > 0 && t[0].isDigit()) && FileExists(t)) {
    try {
      t = SplitLines(ReadTextFile(t, kMaxVersionFileSize)).value(0);
    } catch (const Exception&) {
      t = QStringLiteral("0.0");
    }
  }
  uint16_t n[4] = {0, 0, 0, 0};
  int pos = 0;
  // Each of the four numbers skips non-digits, reads up to the next '.', converts with a default
  // of 0 and is cast to 16 bits. For example, "v3.2.1" gives 3, 2, 1 and 0, because the fourth
  // search starts past the end.
  for (auto& number : n) {
    while (pos < t.size() && !t[pos].isDigit())
      ++pos;
    int dot = t.indexOf('.', pos);
    if (dot < 0) dot = t.size();
    number = uint16_t(StrToIntDef(t.mid(pos, dot - pos), 0));
    pos = dot + 1;
  }
  TVersionState& s = state();
  s.override = {n[0], n[1], n[2], n[3]};
  s.hasOverride = s.override.ms() != 0;
}

QString GetProgramVersion(const QString& format, bool fromFile) {
  const TVersionState& s = state();
  // fromFile bypasses the override, so the build's own numbers can still be read.
  const TFileVersion v = !fromFile && s.hasOverride ? s.override : BuildFileVersion();
  QString text = QString::number(v.major);
  if (format == "1") return text;
  text += '.' + QString::number(v.minor);
  if (format == "1111")
    text += '.' + QString::number(v.release) + '.' + QString::number(v.build);
  else if (format == "112")
    text += '.' + QString::number(v.release * 256 + v.build);
  else if (format == "111")
    text += '.' + QString::number(v.release);
  return text;
}

QString GetVersionInfoString(const QString& name) {
  const QString overridden = state().overrideFile.Values(name);
  if (!overridden.isEmpty()) return overridden;
  // Only the table's value is cut to 1023 characters; an override value is returned as it stands.
  return VersionStringTable(GetParam(0)).Values(name).left(1023);
}

bool HasShellOpenHandler(const QString& extension) {
  return HasOpenHandlerForExtension(extension);
}

QString ExpandEnvironmentText(const QString& text) {
  QString r = text;
  int from = 0;
  for (;;) {
    const int open = r.indexOf('%', from);
    if (open < 0) break;
    const int close = r.indexOf('%', open + 1);
    if (close < 0) break;
    // The name between the two % signs is replaced together with both signs: "%HOME%/x" with
    // HOME=/h gives "/h/x". An unpaired % stays as it is.
    r.replace(open, close - open + 1, GetEnvironmentVariable(r.mid(open + 1, close - open - 1)));
    from = open + 2;
  }
  return r;
}

QString MakeSafeFileName(const QString& text) {
  // Removes characters of code 30 or below, these punctuation marks and every '.', so no extension
  // survives; trailing blanks are then cut.
  static const QString kDropped = QStringLiteral("<>:\"'/\\|?*.");
  QString r;
  for (QChar c : text)
    if (c.unicode() > 30 && !kDropped.contains(c)) r += c;
  while (r.endsWith(' '))
    r.chop(1);
  if (r.isEmpty()) return QStringLiteral("filename");
  const QString upper = r.toUpper();
  // Reserved device names get a leading 'S': "con" becomes "Scon", and any four-letter name
  // starting with COM or LPT, such as "COM1", becomes "SCOM1".
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" ||
      (upper.size() == 4 && (upper.startsWith("COM") || upper.startsWith("LPT"))))
    r.prepend('S');
  return r;
}

bool IsAccessDenied(const QString& path, bool readWrite) {
  const auto& check = state().accessCheck;
  // A replaced test takes priority. Passing nullptr leaves the std::function empty, which falls
  // back to the default test.
  return check ? check(path, readWrite) : defaultAccessDenied(path, readWrite);
}

void SetAccessCheck(std::function<bool(const QString&, bool)> check) {
  state().accessCheck = std::move(check);
}

bool RestartProgram(const QString& program, bool elevate, const QStringList& arguments, QString* why) {
  // With no program named, a run whose --Admin already matches elevate has nothing to change and
  // is not restarted.
  if (program.isEmpty() && HasParam(QStringLiteral("--Admin")) == elevate) return false;
  QString path = program;
  QStringList args;
  if (program.isEmpty()) {
    path = GetParam(0);
    // --Admin and --Restart are dropped here so that the lines below add each of them at most
    // once.
    for (const QString& p : CommandLineParams())
      if (p != QLatin1String("--Admin") && p != QLatin1String("--Restart")) args << p;
  }
  args << arguments << QStringLiteral("--Restart");
  if (elevate) args << QStringLiteral("--Admin");
  if (LoggingEnabled) LogLine("Restarting with: " + args.join(' '));
  // Running a program with raised rights is left to the desktop's own tools; the request is refused.
  if (elevate) {
    if (why) *why = QStringLiteral("raising the rights is left to the system's own tools");
    return false;
  }
  // This program, run as root for a user (sudo, pkexec), starts again as that user; root's own program, started
  // without --Admin, starts again as it is, and a start with --Admin whose user is unknown starts nothing. Another
  // program (the updater, which itself acts as the invoking user where it must) starts with these rights.
  if (::geteuid() == 0 && program.isEmpty()) {
    QString unknown;
    if (const auto user = InvokingUser(&unknown)) return LaunchProgramAsUser(*user, NativePath(path), args, why);
    if (HasParam(QStringLiteral("--Admin"))) {
      if (why) *why = unknown;
      return false;
    }
  }
  if (LaunchProgram(NativePath(path), args)) return true;
  if (why) *why = QStringLiteral("it could not be run");
  return false;
}

bool IsProgramRunning(const QString& name) {
  auto matches = [&](const QString& path) {
    // A name matches either the full path or just its file name, so both "/usr/bin/x" and "x" find
    // the same process.
    return !path.isEmpty() && (AnsiSameText(path, name) || AnsiSameText(ExtractFileName(path), name));
  };
  for (const TProcessEntry& p : ListProcesses()) {
    if (matches(p.exePath)) return true;
    // The modules of each process are scanned too, so a program file loaded by another process
    // also counts as running.
    for (const QString& m : ProcessModules(p.pid))
      if (matches(m)) return true;
  }
  return false;
}

bool PostMessageUnique(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  // Removing queued copies first means repeated posts collapse into the latest one.
  RemoveQueuedMessages(window, message);
  return PostMessage(window, message, wParam, lParam);
}

bool SameFileOrURL(const QString& a, const QString& b) {
  // Both sides are turned into '\' and literal blanks before comparing, so "a/b%20c" equals "a\b
  // c".
  auto norm = [](QString s) { return s.replace('/', '\\').replace(QLatin1String("%20"), QLatin1String(" ")); };
  // "file:///home/x" names "/home/x" here, as "file:///C:/x" names "C:\x" on a drive.
  auto url = [](const QString& s) {
    return (s.startsWith('\\') ? QStringLiteral("file:\\\\") : QStringLiteral("file:\\\\\\")) + s;
  };
  const QString x = norm(a), y = norm(b);
  return x == y || AnsiSameText(x, url(y)) || AnsiSameText(url(x), y);
}

void* MoveBytes(void* destination, const void* source, qsizetype count) {
  // memmove allows overlapping ranges, and a count of zero or less copies nothing.
  return count > 0 ? std::memmove(destination, source, size_t(count)) : destination;
}

QByteArray TextToBytes(const QString& text) {
  QByteArray b(text.size(), Qt::Uninitialized);
  for (int i = 0; i < text.size(); ++i)
    b[i] = char(text[i].unicode() & 0xFF);
  return b;
}

QByteArray BufferToBytes(const void* buffer, qsizetype count) {
  // A zero or negative count never touches the buffer, so it may then be null.
  return count > 0 ? QByteArray(static_cast<const char*>(buffer), count) : QByteArray();
}

QString BytesToText(const QByteArray& bytes) {
  return QString::fromLatin1(bytes);
}
