/*
 * Builds one process-wide list of parameter words. Element 0 is the program path, then come the
 * command-line arguments, then the words of the ".rtp" parameter files beside the program and on
 * the desktop, in the order the LoadParams calls append them. The command line comes from
 * SetProcessCommandLine when it was called, else from /proc/self/cmdline. File words are split by
 * NextParamToken, which honours double quotes. ParamList builds a case-insensitive copy on first
 * use; only ClearParams drops it, so words loaded after that first call do not reach it.
 */
#include "foundation/params/Params.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/Environment.h"

#include <QMutex>
#include <memory>
#include <optional>

namespace {

// A parameter file holds a few switches; the kernel's own limit on a command line is far below the second.
constexpr int64_t kMaxParamFileSize = 64 * 1024;
constexpr int64_t kMaxCommandLineSize = 16 * 1024 * 1024;

// All parameter state lives here; listLock guards only the building and dropping of the cached
// list.
struct TParamState {
  QStringList elements; // element 0 is the program path
  // Counts the elements after the path as they stand right after the command line is loaded, so
  // CommandLineParams can leave out file words.
  int commandLineCount = 0;
  std::unique_ptr<TStringList> list;
  // When set, /proc is not read and the list is returned as given, element 0 included.
  std::optional<QStringList> processCommandLine;
};

TParamState& state() {
  static TParamState s;
  return s;
}

QMutex& listLock() {
  static QMutex m;
  return m;
}

QStringList readProcessCommandLine() {
  TParamState& s = state();
  if (s.processCommandLine) return *s.processCommandLine;
  QStringList argv;
  // /proc/self/cmdline holds NUL-separated arguments ending in a NUL, so "prog\0-a\0" splits into
  // "prog", "-a" and a trailing empty element that the next step removes.
  QByteArray raw = ReadFileBytes(QStringLiteral("/proc/self/cmdline"), kMaxCommandLineSize);
  for (const QByteArray& a : raw.split('\0'))
    argv << QString::fromLocal8Bit(a);
  if (!raw.isEmpty() && raw.endsWith('\0')) argv.removeLast();
  // Ensures an element 0 exists to receive the program file's path.
  if (argv.isEmpty()) argv << QString();
  argv[0] = ProgramFilePath();
  return argv;
}

// The parameter file to read for a first name: that name when it exists, else the name cut before its
// first blank, else before its first hyphen, each with the extension ".rtp".
QString paramFileCandidate(const QString& firstName) {
  // The name as given wins when it exists. Otherwise, for "/opt/app/Tool-beta.rtp" there is no
  // blank, the hyphen is at 4, and "/opt/app/Tool.rtp" is returned. The hyphen search runs on the
  // name already cut at a blank. The result may not exist; loadParamFile checks.
  if (FileExists(firstName)) return firstName;
  const QString folder = ExtractFilePath(firstName);
  QString name = ExtractFileName(firstName);
  int blank = name.indexOf(' ');
  if (blank >= 0) {
    name = ChangeFileExt(name.left(blank), ".rtp");
    if (FileExists(folder + name)) return folder + name;
  }
  int dash = name.indexOf('-');
  if (dash >= 0) name = ChangeFileExt(name.left(dash), ".rtp");
  return folder + name;
}

void appendWords(const QString& text) {
  int pos = 0;
  for (QString w = NextParamToken(text, pos); !w.isEmpty(); w = NextParamToken(text, pos))
    state().elements << w;
}

void loadParamFile(const QString& firstName) {
  const QString fileName = paramFileCandidate(firstName);
  if (!FileExists(fileName)) return;
  // Lines are joined by blanks, so a line end separates words as a blank does.
  appendWords(SplitLines(ReadTextFile(fileName, kMaxParamFileSize)).join(' '));
}

} // namespace

QString NextParamToken(const QString& text, int& pos) {
  const int n = text.size();
  while (pos < n) {
    const ushort c = text[pos].unicode();
    // Leading blanks and control characters are skipped, and so is an empty quoted pair "".
    // Without that, an empty pair would yield an empty word, which callers read as the end of the
    // text.
    if (c >= 1 && c <= 32)
      ++pos;
    else if (c == '"' && pos + 1 < n && text[pos + 1] == '"')
      pos += 2;
    else
      break;
  }
  QString word;
  bool quoted = false;
  // A quote toggles quoting and is dropped. Inside quotes, blanks belong to the word. For `"My
  // Folder"x b` the word is "My Folderx" and pos stops at the blank.
  while (pos < n) {
    const QChar c = text[pos];
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c.unicode() <= 32)
      break;
    else
      word += c;
    ++pos;
  }
  return word;
}

void LoadParams(int source) {
  TParamState& s = state();
  // Guarantees element 0 so the file sources can read the program path even before the command
  // line is loaded.
  if (s.elements.isEmpty()) s.elements << QString();
  switch (source) {
  case psCommandLine: {
    const QStringList argv = readProcessCommandLine();
    s.elements[0] = argv.value(0);
    // The words come already split; an empty argument is dropped, as an empty quoted pair is.
    for (int i = 1; i < argv.size(); ++i)
      if (!argv[i].isEmpty()) s.elements << argv[i];
    s.commandLineCount = s.elements.size() - 1;
    break;
  }
  case psProgramFolder:
    // The file beside the program is the program path with its extension changed to ".rtp".
    if (!s.elements[0].isEmpty()) loadParamFile(ChangeFileExt(s.elements[0], ".rtp"));
    break;
  case psDesktop: {
    // The desktop file takes the program's file name. It is skipped when either the desktop or the
    // program path is unknown.
    const QString desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    if (!desktop.isEmpty() && !s.elements[0].isEmpty())
      loadParamFile(IncludeTrailingPathDelimiter(desktop) + ChangeFileExt(ExtractFileName(s.elements[0]), ".rtp"));
    break;
  }
  default:
    break;
  }
}

void ClearParams() {
  // Takes the lock because it destroys the cached list that ParamList builds; a set process
  // command line is kept.
  QMutexLocker lock(&listLock());
  TParamState& s = state();
  s.elements.clear();
  s.commandLineCount = 0;
  s.list.reset();
}

void InitParams(bool withParamFiles) {
  ClearParams();
  // The command line is loaded first, so file words always follow it and commandLineCount counts
  // only its own words.
  LoadParams(psCommandLine);
  if (withParamFiles) {
    LoadParams(psProgramFolder);
    LoadParams(psDesktop);
  }
}

void SetProcessCommandLine(const QStringList& argv) {
  state().processCommandLine = argv;
}

void SetProcessCommandLine(int argc, char** argv) {
  // argv[0] is ignored; the real program file path stands in its place.
  QStringList arguments{ProgramFilePath()};
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  SetProcessCommandLine(arguments);
}

QString GetParam(int index) {
  const QStringList& e = state().elements;
  return index >= 0 && index < e.size() ? e[index] : QString();
}

int GetParamCount() {
  // Clamped so an empty list, before any load, reports 0 and not -1.
  return std::max<int>(0, state().elements.size() - 1);
}

QString GetCommandLineText() {
  QStringList parts;
  for (const QString& e : state().elements)
    parts << (e.contains(' ') ? '"' + e + '"' : e);
  return parts.join(' ');
}

// Starts at 1, so the program path never matches.
bool HasParam(const QString& text) {
  const QStringList& e = state().elements;
  for (int i = 1; i < e.size(); ++i)
    if (AnsiSameText(e[i], text)) return true;
  return false;
}

// The returned reference points into the cache, which stays valid until ClearParams destroys it.
const TStringList& ParamList() {
  QMutexLocker lock(&listLock());
  TParamState& s = state();
  if (!s.list) {
    s.list = std::make_unique<TStringList>();
    for (int i = 1; i < s.elements.size(); ++i)
      s.list->Add(s.elements[i]);
  }
  return *s.list;
}

QStringList CommandLineParams() {
  return state().elements.mid(1, state().commandLineCount);
}
