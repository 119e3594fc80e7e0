/*
 * Merges loose files under one base folder with the mounted containers into one name space. Open
 * expands a mask of container files and mounts each through AddFile, and the first container
 * mounted fixes the base folder. AdjustedFilename turns a name into its path relative to that
 * folder with "\" separators, the form entries use, and LocalFilename gives the loose path.
 * OpenFile, FileExists and FileAge try loose files under loLocalOverride, then the containers,
 * then loose files under loLocalDefault. A merged search keeps its state in a process-wide map
 * keyed by the search record's address.
 */
#include "foundation/files/SarnImageFiles.h"

#include "foundation/log/Log.h"
#include "platform/rtl/BufferedFileStream.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <mutex>

TSarnImageFiles* GlobalImageFiles = nullptr;
std::function<void(const QString& text)> ImageFilesWarning;

namespace {

// Turns "\" into "/", the separator of fBaseDir and of Qt paths.
QString unified(const QString& path) {
  return QString(path).replace('\\', '/');
}

} // namespace

bool TSarnImageFiles::IsRooted(const QString& name) {
  // Examples: "\x", "/x" and "C:x" are rooted; "a\b" and "1:x" are not.
  return name.startsWith('/') || name.startsWith('\\') || (name.size() >= 2 && name[1] == ':' && name[0].isLetter());
}

struct TSarnImageFiles::SearchState {
  int imageFile = -1; // the container being searched; -1 while loose files are searched
  QString path;       // the mask as a loose-file path
  QString adjusted;   // the mask relative to the base folder
  int attr = 0;
  // True while a native search is open and must be closed with FindAllClose.
  bool findingAllFiles = false;
};

namespace {
// Guards only the map; a state, once found, is used outside the lock.
std::mutex searchLock;
// A function-local static built on first use; since records are keyed by address, a record must
// stay in place from FindFirst to FindClose.
std::map<const TSearchRec*, std::unique_ptr<TSarnImageFiles::SearchState>>& searches() {
  static std::map<const TSearchRec*, std::unique_ptr<TSarnImageFiles::SearchState>> map;
  return map;
}
} // namespace

TSarnImageFiles::~TSarnImageFiles() {
  CloseAll();
}

// ---------------------------------------------------------------------------------------------
// Mounting

bool TSarnImageFiles::Open(const QString& aFilename, bool readonly, bool silentFail) {
  // FindFirst yields bare names, so each is joined to the mask's folder.
  const QString folder = ExtractFilePath(aFilename);
  QStringList paths;
  TSearchRec sr;
  if (::FindFirst(aFilename, faNormal, sr) == 0) {
    do
      paths << folder + sr.Name;
    while (::FindNext(sr) == 0);
    ::FindClose(sr);
  }
  // Sorting by CompareText makes mount order the name order, so in OpenFile the name that sorts
  // last wins.
  std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
  QStringList failures;
  for (const QString& p : paths) {
    // Compared as exact strings with each mounted container's name.
    if (alreadyLoaded(p)) continue;
    bool ok = false;
    try {
      ok = AddFile(p, readonly);
    } catch (const Exception&) {
      ok = false;
    }
    if (!ok) failures << "Cannot load " + p;
  }
  if (!failures.isEmpty() && !silentFail) {
    const QString text = failures.join("\r\n");
    if (LoggingEnabled) LogLine(text);
    if (ImageFilesWarning) ImageFilesWarning(text);
  }
  return false;
}

bool TSarnImageFiles::AddFile(const QString& aFilename, bool readonly) {
  if (!FileExists(aFilename)) return false;
  std::unique_ptr<TSarnFileSystem> fs;
  try {
    // Any failure to open or parse the container gives false, and nothing is added.
    fs = std::make_unique<TSarnFileSystem>(aFilename, readonly);
  } catch (const Exception&) {
    return false;
  }
  imageFiles.push_back(std::move(fs));
  // The first container mounted sets the base folder, with the "@key" part dropped and the folder
  // made absolute with a trailing "/": "data/main.qvn@k" gives the current folder plus "data/".
  if (fBaseDir.isEmpty()) {
    const int at = aFilename.indexOf('@');
    fBaseDir = QFileInfo(unified(at < 0 ? aFilename : aFilename.left(at))).absolutePath() + '/';
  }
  return true;
}

bool TSarnImageFiles::alreadyLoaded(const QString& aFilename) const {
  return std::any_of(imageFiles.begin(), imageFiles.end(), [&](const auto& f) { return f->Name() == aFilename; });
}

void TSarnImageFiles::Close(const QString& aFilename) {
  // Removes only the first container with that exact name; erasing it destroys it, so its entry
  // streams must already be gone.
  auto it = std::find_if(imageFiles.begin(), imageFiles.end(), [&](const auto& f) { return f->Name() == aFilename; });
  if (it != imageFiles.end()) imageFiles.erase(it);
}

void TSarnImageFiles::CloseAll() {
  for (auto& f : imageFiles)
    f.reset();
  imageFiles.clear();
}

void TSarnImageFiles::SortFileList() {
  std::stable_sort(imageFiles.begin(), imageFiles.end(),
                   [](const auto& a, const auto& b) { return CompareText(a->Name(), b->Name()) < 0; });
}

void TSarnImageFiles::GetFileList(TStringList& sl) const {
  sl.Clear();
  // The list's objects are borrowed pointers, valid until their container is closed.
  for (const auto& f : imageFiles)
    sl.AddObject(f->Name(), f.get());
}

// ---------------------------------------------------------------------------------------------
// Names

QString TSarnImageFiles::LocalFilename(const QString& filename) const {
  // Rooted names, and every name while no base folder is set, pass through unchanged.
  if (fBaseDir.isEmpty() || IsRooted(filename)) return filename;
  return fBaseDir + unified(AdjustedFilename(filename));
}

QString TSarnImageFiles::AdjustedFilename(const QString& filename) const {
  if (fBaseDir.isEmpty()) return filename;
  QString folder = unified(ExtractFilePath(filename));
  // An empty folder is taken as ".", so a bare file name is compared using the current folder.
  if (folder.isEmpty()) folder = ".";
  if (!IsRooted(folder)) folder = QDir::currentPath() + '/' + folder;
  folder = QDir::cleanPath(folder) + '/';
  // Names outside the base folder, compared without regard to case, come back unchanged.
  if (folder.size() < fBaseDir.size() || QString::compare(folder.left(fBaseDir.size()), fBaseDir, Qt::CaseInsensitive))
    return filename;
  // Example: base "/d/data/" and "/d/data/maps/a.txt" give "maps\a.txt"; "a.txt" with current
  // folder "/d/data" gives "a.txt".
  return folder.mid(fBaseDir.size()).replace('/', '\\') + ExtractFileName(filename);
}

bool TSarnImageFiles::looseExists(const QString& aFilename) const {
  return GlobalNativeFileSystem().FileExists(LocalFilename(aFilename));
}

// ---------------------------------------------------------------------------------------------
// Reading

std::unique_ptr<TStream> TSarnImageFiles::OpenFile(const QString& aFilename, bool readOnly) {
  const QString adjusted = AdjustedFilename(aFilename);
  CheckPathChars(adjusted);
  auto openLoose = [&]() -> std::unique_ptr<TStream> {
    return std::make_unique<TBufferedFileStream>(ResolveFileCase(LocalFilename(aFilename)),
                                                 (readOnly ? fmOpenRead : fmOpenReadWrite) | fmShareDenyWrite);
  };
  if ((fLocalOverride & loLocalOverride) && looseExists(aFilename)) {
    auto s = openLoose();
    if (LoggingEnabled) LogLine("QVX.Opened File: " + aFilename + " (localOverride file)");
    return s;
  }
  // Names still rooted after adjustment lie outside the base folder and skip the containers; the
  // containers are tried from the last mounted back.
  if (!IsRooted(adjusted))
    for (auto it = imageFiles.rbegin(); it != imageFiles.rend(); ++it)
      if (auto s = (*it)->openStream(adjusted, oaCreateNever)) {
        if (LoggingEnabled) LogLine("QVX.Opened File: " + aFilename + " (" + (*it)->Name() + ")");
        return s;
      }
  if ((fLocalOverride & loLocalDefault) && looseExists(aFilename)) {
    auto s = openLoose();
    if (LoggingEnabled) LogLine("QVX.Opened File: " + aFilename + " (localDefault file)");
    return s;
  }
  if (LoggingEnabled) LogLine("QVX.Opened failed to open " + aFilename);
  return nullptr;
}

bool TSarnImageFiles::FileExists(const QString& aFilename) {
  const QString adjusted = AdjustedFilename(aFilename);
  CheckPathChars(adjusted);
  if ((fLocalOverride & loLocalOverride) && looseExists(aFilename)) return true;
  if (!IsRooted(adjusted))
    for (auto& f : imageFiles)
      if (f->FileExists(adjusted)) return true;
  return (fLocalOverride & loLocalDefault) && looseExists(aFilename);
}

int TSarnImageFiles::FileAge(const QString& aFilename) {
  const QString adjusted = AdjustedFilename(aFilename);
  CheckPathChars(adjusted);
  if ((fLocalOverride & loLocalOverride) && looseExists(aFilename)) return ::FileAge(LocalFilename(aFilename));
  if (!IsRooted(adjusted))
    for (auto& f : imageFiles)
      if (f->FileExists(adjusted)) return f->FileAge(adjusted);
  if ((fLocalOverride & loLocalDefault) && looseExists(aFilename)) return ::FileAge(LocalFilename(aFilename));
  return 0;
}

void LoadStringsFromImageFiles(TStringList& sl, const QString& name) {
  std::unique_ptr<TStream> s = GlobalImageFiles ? GlobalImageFiles->OpenFile(name, true) : nullptr;
  // Raised both when no global tree is set and when the tree lacks the name.
  if (!s) throw EFOpenError(QString("Cannot open file \"%1\".").arg(name));
  sl.SetText(DecodeText(s->ReadAll()));
}

// ---------------------------------------------------------------------------------------------
// Merged search

int TSarnImageFiles::skipShadowed(TFileSystem& fs, TSearchRec& SR, int result) const {
  // Under loLocalOverride the loose phase has already listed loose files, so a container hit whose
  // name exists on disk under the base folder is skipped.
  while (result == 0 && (fLocalOverride & loLocalOverride) &&
         GlobalNativeFileSystem().FileExists(fBaseDir + unified(SR.Name)))
    result = fs.FindNext(SR);
  return result;
}

int TSarnImageFiles::containerPhase(SearchState& state, TSearchRec& SR, size_t first) {
  for (size_t i = first; i < imageFiles.size(); ++i) {
    TSarnFileSystem& fs = *imageFiles[i];
    // Set before searching, so FindClose knows which container's search to close.
    state.imageFile = int(i);
    if (skipShadowed(fs, SR, fs.FindFirst(state.adjusted, state.attr, SR)) == 0) return 0;
    fs.FindClose(SR);
  }
  // Past the last index, so FindNext returns -1 and FindClose closes no container.
  state.imageFile = int(imageFiles.size());
  return -1;
}

int TSarnImageFiles::FindFirst(const QString& path, int attr, TSearchRec& SR) {
  auto owned = std::make_unique<SearchState>();
  SearchState& state = *owned;
  state.path = LocalFilename(path);
  state.adjusted = AdjustedFilename(path);
  state.attr = attr;
  {
    std::lock_guard<std::mutex> lock(searchLock);
    // Registered before any search, so the FindClose on failure below finds and frees it.
    searches()[&SR] = std::move(owned);
  }
  int result = -1;
  // The loose phase runs only under loLocalOverride, and imageFile stays -1 during it.
  if (fLocalOverride & loLocalOverride) {
    state.findingAllFiles = true;
    result = ::FindFirst(state.path, attr, SR);
    if (result == 0) return 0;
  }
  if (!imageFiles.empty()) result = containerPhase(state, SR, 0);
  if (result != 0) FindClose(SR);
  return result;
}

int TSarnImageFiles::FindNext(TSearchRec& SR) {
  SearchState* state;
  {
    std::lock_guard<std::mutex> lock(searchLock);
    auto it = searches().find(&SR);
    state = it == searches().end() ? nullptr : it->second.get();
  }
  if (!state) return -1;
  // A negative imageFile means the loose phase; when it runs out, the native search is closed and
  // the containers start from the first.
  if (state->imageFile < 0) {
    if (::FindNext(SR) == 0) return 0;
    GlobalNativeFileSystem().FindAllClose(SR);
    state->findingAllFiles = false;
    return imageFiles.empty() ? -1 : containerPhase(*state, SR, 0);
  }
  if (size_t(state->imageFile) >= imageFiles.size()) return -1;
  TSarnFileSystem& fs = *imageFiles[size_t(state->imageFile)];
  if (skipShadowed(fs, SR, fs.FindNext(SR)) == 0) return 0;
  fs.FindClose(SR);
  // An exhausted container is closed and the search moves on to the next one.
  return containerPhase(*state, SR, size_t(state->imageFile) + 1);
}

void TSarnImageFiles::FindClose(TSearchRec& SR) {
  std::unique_ptr<SearchState> state;
  {
    std::lock_guard<std::mutex> lock(searchLock);
    auto it = searches().find(&SR);
    if (it == searches().end()) return;
    // Taken out of the map under the lock and closed outside it; the state is freed on return.
    state = std::move(it->second);
    searches().erase(it);
  }
  if (state->findingAllFiles) GlobalNativeFileSystem().FindAllClose(SR);
  if (state->imageFile >= 0 && size_t(state->imageFile) < imageFiles.size())
    imageFiles[size_t(state->imageFile)]->FindClose(SR);
}
