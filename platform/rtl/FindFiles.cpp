/*
 * Searches folders on disk Windows-style. FindFirst lists one folder, or checks one exact name,
 * sorts the names without regard to case, and keeps the matching entries in a DiskSearch behind
 * sr.FindHandle. It fills sr with the first entry, FindNext hands out the rest in order, and
 * FindClose frees the search. Modification times go from stat to FILETIME units and then to local
 * DOS date and time.
 */
#include "platform/rtl/FindFiles.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileUtils.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct DiskHit {
  QString name;
  int attr;
  int64_t size;
  TFileTime time;
};

// The hits of one search, handed out one by one.
struct DiskSearch {
  std::vector<DiskHit> hits;
  size_t next = 0;
};

constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL; // 1 January 1970 in FILETIME units

// No bit set gives faNormal; a name starting with '.' is hidden, and anything neither a folder nor
// a regular file is a system file.
int attributesOf(const QString& name, const struct stat& st, bool writable) {
  int a = 0;
  if (S_ISDIR(st.st_mode)) a |= faDirectory;
  if (name.startsWith('.')) a |= faHidden;
  if (!writable) a |= faReadOnly;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) a |= faSysFile;
  return a == 0 ? faNormal : a;
}

// Names of one folder on disk, without "." and "..".
QStringList listFolder(const QString& dir) {
  QStringList names;
  // An empty folder name lists the current folder.
  DIR* d = ::opendir(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    QString n = QFile::decodeName(e->d_name);
    if (n != "." && n != "..") names << n;
  }
  ::closedir(d);
  return names;
}

bool pathExists(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// FILETIME goes back to Unix milliseconds by subtracting the 1970 offset and dividing by 10000.
void fill(TSearchRec& sr, const DiskHit& h) {
  sr.Name = h.name;
  sr.Size = h.size;
  sr.Attr = h.attr;
  sr.FindData.dwFileAttributes = uint32_t(h.attr);
  sr.FindData.ftLastWriteTime = h.time;
  sr.FindData.cFileName = h.name;
  // Searches run on workers too: the conversion must not touch the time zone other threads convert with.
  sr.Time = DateTimeToFileDate(LocalDateTimeFromUnixMSecs((int64_t(h.time) - kFileTimeUnixEpoch) / 10000));
}

int packDos(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980 || year > 2107) return 0;
  // Years since 1980 take 7 bits (hence 2107), then month in 4 and day in 5; the time packs hour,
  // minute and seconds halved, so 59 s is stored as 29.
  const uint32_t date = uint32_t(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = uint32_t((hour << 11) | (minute << 5) | (second / 2));
  return int((date << 16) | time);
}

} // namespace

bool MatchesMask(const QString& name, const QString& mask) {
  // Walks name and mask together, remembering the last '*' and where the name stood when it was
  // met.
  if (mask == "*.*" || mask == "*") return true;
  // Iterative wildcard match with one back-tracking point.
  int n = 0, m = 0, starM = -1, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM >= 0) {
      m = starM + 1;
      // On a mismatch after a '*', the star is made to swallow one more character: "a*c" against
      // "abxc" retries at b, then x, and matches at c.
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*')
    ++m;
  // "name.*" also matches "name" on Windows.
  if (m + 2 == mask.size() && mask[m] == '.' && mask[m + 1] == '*') return true;
  return m == mask.size();
}

QString ResolveFileCase(const QString& name) {
  const QString native = NativePath(name);
  // An existing path, or an empty one, needs no lookup.
  if (native.isEmpty() || pathExists(native)) return native;
  const bool rooted = native.startsWith('/');
  const QStringList parts = native.split('/', Qt::SkipEmptyParts);
  QString resolved = rooted ? QStringLiteral("/") : QString();
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString candidate = resolved + part;
    // "." and ".." are kept as written; other missing parts are looked up in the folder resolved
    // so far.
    if (part != "." && part != ".." && !pathExists(candidate)) {
      // For a relative path, resolved starts empty and listFolder reads the current folder.
      const QStringList names = listFolder(resolved);
      auto it = std::find_if(names.begin(), names.end(),
                             [&](const QString& n) { return QString::compare(n, part, Qt::CaseInsensitive) == 0; });
      if (it == names.end()) {
        // The rest does not exist in any case: keep it as given (a file about to be created).
        QStringList rest = parts.mid(i);
        return resolved + rest.join('/') + (native.endsWith('/') ? "/" : "");
      }
      candidate = resolved + *it;
    }
    // A '/' goes between parts but not after the last; a trailing '/' of the input is added back
    // below.
    resolved = i + 1 < parts.size() ? candidate + '/' : candidate;
  }
  if (native.endsWith('/')) resolved += '/';
  return resolved;
}

int FindFirst(const QString& path, int attr, TSearchRec& sr) {
  sr.FindHandle = nullptr;
  const QString native = NativePath(path);
  const int slash = native.lastIndexOf('/');
  const QString mask = native.mid(slash + 1);
  QString dir = slash < 0 ? QString() : native.left(slash + 1);
  // Only the folder is resolved in case; the mask is matched without regard to case anyway.
  if (!dir.isEmpty()) dir = ResolveFileCase(dir);
  if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
  // Bits among hidden, system, volume and directory that attr does not ask for: faAnyFile excludes
  // none, 0 excludes all four, skipping folders and dot names.
  sr.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);

  auto search = std::make_unique<DiskSearch>();
  // A name without wildcards that is there as given is the one hit: a folder of thousands of pictures is not
  // listed for each of them. Another case of it is found in the listing.
  const bool exact = !mask.contains('*') && !mask.contains('?') && !mask.isEmpty() &&
                     ::access(QFile::encodeName(dir + mask).constData(), F_OK) == 0;
  // With an exact name, the listing is just that name.
  QStringList names = exact ? QStringList{mask} : listFolder(dir);
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  for (const QString& n : names) {
    if (!MatchesMask(n, mask)) continue;
    const QByteArray full = QFile::encodeName(dir + n);
    struct stat st;
    // Entries that vanish or cannot be read between listing and stat are skipped.
    if (::stat(full.constData(), &st) != 0) continue;
    const int a = attributesOf(n, st, ::access(full.constData(), W_OK) == 0);
    if (a & sr.ExcludeAttr) continue;
    const TFileTime t =
        TFileTime(kFileTimeUnixEpoch + int64_t(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100);
    // Folders report size 0.
    search->hits.push_back({n, a, S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size), t});
  }
  // FindHandle stays null here, so FindNext reports nothing more and FindClose has nothing to
  // free.
  if (search->hits.empty()) return 18; // ERROR_NO_MORE_FILES
  fill(sr, search->hits[0]);
  search->next = 1;
  // After a 0 result, sr owns the search until FindClose.
  sr.FindHandle = search.release();
  return 0;
}

int FindNext(TSearchRec& sr) {
  auto* search = static_cast<DiskSearch*>(sr.FindHandle);
  // A null handle from a failed FindFirst or after FindClose also reports 18.
  if (!search || search->next >= search->hits.size()) return 18;
  fill(sr, search->hits[search->next++]);
  return 0;
}

void FindClose(TSearchRec& sr) {
  delete static_cast<DiskSearch*>(sr.FindHandle);
  sr.FindHandle = nullptr;
}

int FileTimeToDosDateTime(TFileTime ft) {
  const int64_t unixMs = (int64_t(ft) - kFileTimeUnixEpoch) / 10000;
  // Converts in UTC, unlike fill and FileAge, which give local time.
  const QDateTime dt = QDateTime::fromMSecsSinceEpoch(unixMs, Qt::UTC);
  return packDos(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                 dt.time().second());
}

int DateTimeToFileDate(double dateTime) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(dateTime, y, mo, d);
  // Milliseconds are dropped, and packDos halves the seconds.
  DecodeTime(dateTime, h, mi, s, ms);
  return packDos(y, mo, d, h, mi, s);
}

int FileAge(const QString& fileName) {
  struct stat st;
  // The name is resolved in case first; a missing file or a folder gives 0.
  if (::stat(QFile::encodeName(ResolveFileCase(fileName)).constData(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  // Only whole seconds are used; nanoseconds are dropped.
  return DateTimeToFileDate(LocalDateTimeFromUnixMSecs(int64_t(st.st_mtim.tv_sec) * 1000));
}

void CheckPathChars(const QString& name) {
  for (QChar c : name)
    if (c.unicode() < 32 || c == '"' || c == '<' || c == '>' || c == '|')
      throw EInvalidPath("Illegal characters in path");
}
