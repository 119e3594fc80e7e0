/*
 * Gives the file-system interface its default behaviour and provides the plain-disk file system.
 * The primitive operations of the base class throw EAbstractError, while FileExists and FileAge
 * are built on FindFirst and FindClose. A recursive search first gathers every folder below the
 * starting one, then searches them one at a time. Its state lives in a mutex-guarded map keyed by
 * the address of the caller's TSearchRec, so the same record must be passed to FindAllNext and
 * FindAllClose.
 */
#include "foundation/files/GenericFileSystem.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state of one recursive search: line 0 is the mask, the further lines the folders still to search.
struct TGenericFindData {
  TStringList list;
  // The attribute mask for matching files, reused for each folder's search.
  int attr = 0;
};

std::mutex findDataLock;
std::map<const TSearchRec*, std::unique_ptr<TGenericFindData>>& findDataMap() {
  static std::map<const TSearchRec*, std::unique_ptr<TGenericFindData>> map;
  return map;
}

TGenericFindData* findDataOf(const TSearchRec& sr) {
  std::lock_guard<std::mutex> lock(findDataLock);
  auto it = findDataMap().find(&sr);
  return it == findDataMap().end() ? nullptr : it->second.get();
}

// Splits at the last "\" or "/": the folder keeps its separator.
void splitPath(const QString& path, QString& folder, QString& name) {
  // With no separator the index is -1, so the folder is empty and the name is the whole path.
  int i = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  folder = path.left(i + 1);
  name = path.mid(i + 1);
}

// The folder's real path on disk, links resolved; empty when it is no folder there.
QString realFolder(const QString& folder) {
  return QFileInfo(ResolveFileCase(folder)).canonicalFilePath();
}

[[noreturn]] void abstractError() {
  throw EAbstractError("Abstract Error");
}

} // namespace

std::unique_ptr<TStream> TFileSystem::openStream(const QString&, TOpenAction) {
  abstractError();
}
int TFileSystem::FindFirst(const QString&, int, TSearchRec&) {
  abstractError();
}
int TFileSystem::FindNext(TSearchRec&) {
  abstractError();
}
void TFileSystem::FindClose(TSearchRec&) {
  abstractError();
}
bool TFileSystem::MkDir(const QString&) {
  abstractError();
}
bool TFileSystem::Rm(const QString&) {
  abstractError();
}
int64_t TFileSystem::FreeSpace() {
  abstractError();
}

bool TFileSystem::FileExists(const QString& fileName) {
  TSearchRec sr;
  // Hidden and system files count as existing too. The record is closed only when the search found
  // something.
  if (FindFirst(fileName, faHidden | faSysFile | faNormal, sr) != 0) return false;
  FindClose(sr);
  return true;
}

int TFileSystem::FileAge(const QString& fileName) {
  TSearchRec sr;
  if (FindFirst(fileName, faHidden | faSysFile | faNormal, sr) != 0) return 0;
  FindClose(sr);
  return FileTimeToDosDateTime(sr.FindData.ftLastWriteTime);
}

bool TFileSystem::SetDateTime(const QString&, TDateTime) {
  return false;
}

int TFileSystem::FindAllFirst(const QString& path, int attr, TSearchRec& sr) {
  auto data = std::make_unique<TGenericFindData>();
  QString folder, mask;
  splitPath(path, folder, mask);
  data->list.Add(mask);
  data->list.Add(folder);
  data->attr = attr;
  // A folder reached again through a link is listed once, so that a link loop cannot grow the list
  // without end.
  QSet<QString> seen{realFolder(folder)};
  // The list grows while it is walked, so folders are visited in the order found, which is breadth
  // first. For example, from "a\" the walk lists "a\b\" and "a\c\", then their subfolders.
  for (int i = 1; i < data->list.Count(); ++i) {
    const QString dir = data->list[i];
    TSearchRec sub;
    // Subfolders are listed with the "*.*" mask and joined with '\', whatever mask the search
    // itself uses.
    if (FindFirst(dir + "*.*", faDirectory, sub) != 0) continue;
    do {
      if (!(sub.Attr & faDirectory) || sub.Name == "." || sub.Name == "..") continue;
      const QString found = dir + sub.Name + '\\';
      const QString real = realFolder(found);
      // A folder whose real path comes back empty is listed anyway, each time it is met.
      if (real.isEmpty() || !seen.contains(real)) {
        seen.insert(real);
        data->list.Add(found);
      }
    } while (FindNext(sub) == 0);
    FindClose(sub);
  }
  {
    std::lock_guard<std::mutex> lock(findDataLock);
    findDataMap()[&sr] = std::move(data);
  }
  // From here on the record's address is the key, so sr must not move until FindAllClose.
  return findInNextFolder(sr);
}

int TFileSystem::findInNextFolder(TSearchRec& sr) {
  TGenericFindData* data = findDataOf(sr);
  int result = -1;
  while (data && data->list.Count() > 1) {
    const QString folder = data->list[1];
    data->list.Delete(1);
    // This calls the global FindFirst, not the virtual one used for listing the folders.
    result = ::FindFirst(folder + data->list[0], data->attr, sr);
    if (result == 0) return 0;
  }
  return result;
}

int TFileSystem::FindAllNext(TSearchRec& sr) {
  if (FindNext(sr) == 0) return 0;
  FindClose(sr);
  return findInNextFolder(sr);
}

void TFileSystem::FindAllClose(TSearchRec& sr) {
  {
    std::lock_guard<std::mutex> lock(findDataLock);
    findDataMap().erase(&sr);
  }
  FindClose(sr);
}

std::unique_ptr<TStream> TNativeFileSystem::openStream(const QString& fileName, TOpenAction action) {
  const QString path = ResolveFileCase(fileName);
  // Only the create actions can make a new file; otherwise the existing file is opened for reading
  // and writing.
  if (action == oaCreateAlways || (action == oaCreateIfNotExist && !FileExists(fileName)))
    return std::make_unique<TFileStream>(path, fmCreate | fmShareDenyWrite);
  return std::make_unique<TFileStream>(path, fmOpenReadWrite | fmShareDenyWrite);
}

int TNativeFileSystem::FindFirst(const QString& path, int attr, TSearchRec& sr) {
  return ::FindFirst(path, attr, sr);
}
int TNativeFileSystem::FindNext(TSearchRec& sr) {
  return ::FindNext(sr);
}
void TNativeFileSystem::FindClose(TSearchRec& sr) {
  ::FindClose(sr);
}

bool TNativeFileSystem::MkDir(const QString& path) {
  if (path.isEmpty()) return true;
  // The folder existing afterwards is the answer, so a folder that was already there counts as
  // success.
  ForceDirectories(path);
  return DirectoryExists(path);
}

bool TNativeFileSystem::Rm(const QString& path) {
  const QByteArray p = QFile::encodeName(ResolveFileCase(path));
  struct stat st;
  // Folders go to rmdir; anything else, including a path stat cannot read, goes to unlink.
  if (::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return ::rmdir(p.constData()) == 0;
  return ::unlink(p.constData()) == 0;
}

int64_t TNativeFileSystem::FreeSpace() {
  return -1;
}

TNativeFileSystem& GlobalNativeFileSystem() {
  static TNativeFileSystem fs;
  return fs;
}
