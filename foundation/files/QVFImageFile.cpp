/*
 * Reads a container file into a sorted, case-insensitive map of named entries, and serves each
 * entry as a read-only stream over a window of the container's bytes. A constructor opens the file
 * or takes a stream, wrapping it in a scrambling stream when a key follows "@". initialize then
 * checks the signature, finds the map from the trailing length, and readMap parses it. When no
 * signature matches and no key was given, tryDerivedKeys recovers candidate keys and runs
 * initialize again with each. Entry streams and searches read through readAt, and a search keeps
 * its state in a heap record hung on the search record until FindClose.
 */
#include "foundation/files/QVFImageFile.h"

#include "platform/rtl/BufferedFileStream.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

// Selects the 16-bit PCRE2 API, so QString's UTF-16 code units go to PCRE2 without conversion; it
// must precede the include.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

// Index 0 is format 0 and index 1 is format 1. Each signature is exactly kSignatureLen characters
// and is compared without its terminating NUL.
const TFileVersionData QVFFileVersions[2] = {{"SarnFileSystem  "}, {"Sarn2FileSystem "}};

namespace {

constexpr int kSignatureLen = 16;

int64_t int64At(const char* p) {
  int64_t v;
  memcpy(&v, p, 8); // the container is little-endian, as is every machine we build for
  return v;
}

double doubleAt(const char* p) {
  double v;
  memcpy(&v, p, 8);
  return v;
}

// Bytes of a map entry before its name: four Int64 fields, plus the 8-byte DateTime in format 1.
int fixedFieldsLen(int version) {
  return version == 1 ? 40 : 32;
}

// The entry time taken as UTC, in 100-nanosecond units since 1 January 1601.
TFileTime fileTimeOf(TDateTime dt) {
  // 109205 days are added to the day count, then scaled by 864000000000, the number of
  // 100-nanosecond units in a day (86400 s × 10^7).
  const double units = (dt + 109205.0) * 864000000000.0;
  // Non-finite, negative or too large values give 0 instead of an out-of-range conversion.
  if (!std::isfinite(units) || units < 0 || units >= 1.8e19) return 0;
  return TFileTime(units);
}

// The one ordering used to sort, de-duplicate and binary-search the map; lower_bound depends on
// all three agreeing.
int compareNames(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive);
}

// The state of one search, kept in the search record's find data.
struct TQVFFindData {
  pcre2_code_16* re = nullptr; // nullptr: the mask names one entry and has no wildcards
  QString path;                // the mask's folder part, with its trailing "\"
  QString literal;
  // Index in FileMap of the last hit: -1 before the first hit, FileMap.size() once the search is
  // exhausted.
  int match = -1;

  ~TQVFFindData() { pcre2_code_free_16(re); }
};

// "*" matches one or more characters ("\" included), "?" exactly one, "\" and "/" both match "\";
// everything else matches itself, letters without regard to case.
QString maskToPattern(const QString& mask) {
  QString pattern;
  // Any character other than an ASCII letter, an ASCII digit or a wildcard becomes a \x{hex}
  // escape, so "." or "(" in a mask match literally; "a.b" becomes a\x{2e}b.
  for (QChar c : mask) {
    if (c == '*')
      pattern += ".+";
    else if (c == '?')
      pattern += '.';
    else if (c == '\\' || c == '/')
      pattern += "\\\\";
    else if (c.isLetterOrNumber() && c.unicode() < 128)
      pattern += c;
    else
      pattern += QString("\\x{%1}").arg(c.unicode(), 0, 16);
  }
  return pattern;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Entry stream

TQVFFileStream::TQVFFileStream(TSarnFileSystem* owner, QString fileName, TFileEntry* entry)
    : owner(owner), fFileName(std::move(fileName)), fe(entry) {}

int64_t TQVFFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || currentPos < 0 || currentPos >= fe->DataLen) return 0;
  // Reads no further than the entry's end: DataLen 100, position 90 and count 50 give n = 10.
  const int64_t n = std::min(count, fe->DataLen - currentPos);
  // The owner's readAt keeps the seek and the read together on the shared stream; the position
  // advances by what was actually read.
  const int64_t r = owner->readAt(fe->DataStart + currentPos, buffer, n);
  currentPos += r;
  return r;
}

int64_t TQVFFileStream::Write(const void*, int64_t) {
  if (readOnly) throw EQVFError("Cannot change Readonly file");
  return 0;
}

void TQVFFileStream::SetSize(int64_t) {
  if (readOnly) throw EQVFError("Cannot setSize of Readonly file");
}

// No bounds are applied; a position before 0 or past DataLen is stored as is and only makes Read
// return 0.
int64_t TQVFFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? currentPos : fe->DataLen;
  currentPos = base + offset;
  return currentPos;
}

// ---------------------------------------------------------------------------------------------
// Container

TSarnFileSystem::TSarnFileSystem(const QString& AFilename, bool readOnly) : TFileSystem(AFilename) {
  // Only the first "@" splits: "a.qvn@k@2" gives the path "a.qvn" and the key "k@2".
  const int at = AFilename.indexOf('@');
  const QString path = at < 0 ? AFilename : AFilename.left(at);
  openFile(path, readOnly);
  if (at >= 0) {
    // The scrambler reads through the file stream, and myStream is switched to it so every later
    // read is unscrambled.
    scrambler = std::make_unique<TObfuscationStream>(fileStream, AFilename.mid(at + 1).toUtf8());
    myStream = scrambler.get();
  }
  if (!myStream) throw EQVFError("QVF File open error");
  // isInitialized is still false here, so initialize writes no header into a file opened by name.
  initialize(false);
}

TSarnFileSystem::TSarnFileSystem(const QString& myName, TStream* AStream, bool takeOwnership, int fileVersion)
    : TFileSystem(myName) {
  if (takeOwnership) ownedStream.reset(AStream);
  fileStream = myStream = AStream;
  // Marked writable and initialized so that initialize writes an empty container into an empty
  // stream.
  myStreamIsWritable = true;
  myStreamTime = Now();
  if (!myStream) throw EQVFError("QVF File open error");
  isInitialized = true;
  // -1 and any value of 1 or more give format 1; 0 stays format 0.
  fFileVersion = fileVersion < 0 ? 1 : std::min(fileVersion, 1);
  initialize(false);
}

TSarnFileSystem::~TSarnFileSystem() = default;

void TSarnFileSystem::openFile(const QString& path, bool readOnly) {
  const QString native = ResolveFileCase(path);
  const uint32_t mode = readOnly ? fmOpenRead | fmShareDenyNone : fmOpenReadWrite | fmShareDenyWrite;
  try {
    ownedStream = std::make_unique<TBufferedFileStream>(native, mode);
  } catch (const EFOpenError&) {
    // Retried once with the default sharing mode.
    ownedStream = std::make_unique<TBufferedFileStream>(native, readOnly ? fmOpenRead : fmOpenReadWrite);
  }
  fileStream = myStream = ownedStream.get();
  myStreamIsWritable = !readOnly;
  // The file's modification time becomes the DateTime of every format-0 entry, since that format
  // stores none.
  myStreamTime = DateTimeFromQt(QFileInfo(native).lastModified());
}

int64_t TSarnFileSystem::readAt(int64_t offset, void* buffer, int64_t count) {
  std::lock_guard<std::mutex> lock(readLock);
  myStream->Seek(offset, soBeginning);
  return myStream->Read(buffer, count);
}

void TSarnFileSystem::initialize(bool tryingKey) {
  // Cleared first because tryDerivedKeys calls this once per candidate key.
  FileMap.clear();
  // An empty writable stream gets the 16-byte signature, a NUL and an Int64 map length of 0, 25
  // bytes in all; parsing that gives mapLen 0, FileMapOffset 17 and an empty map.
  if (myStreamIsWritable && isInitialized && myStream->Size() == 0) {
    myStream->SetPosition(0);
    myStream->WriteBuffer(QVFFileVersions[fFileVersion].signature, kSignatureLen);
    const char tail[9] = {};
    myStream->WriteBuffer(tail, 9);
  }
  char header[QVFHeaderSize] = {};
  const int64_t got = readAt(0, header, QVFHeaderSize);
  int version = -1;
  // Format 1's signature is tried first; a read shorter than a signature matches neither.
  for (int v = 1; v >= 0 && got >= kSignatureLen; --v)
    if (memcmp(header, QVFFileVersions[v].signature, kSignatureLen) == 0) {
      version = v;
      break;
    }
  // With a scrambler in place (a given key, or a candidate under trial) a mismatch is final, which
  // also ends the recursion from tryDerivedKeys.
  if (version < 0) {
    if (scrambler) throw EQVFFileSignatureError("QVF File signature error");
    tryDerivedKeys();
    return;
  }
  fFileVersion = version;

  const int64_t size = myStream->Size();
  int64_t mapLen = 0;
  const bool lengthRead = size >= QVFHeaderSize + 8 && readAt(size - 8, &mapLen, 8) == 8;
  // M = size - 8 - L must lie in 17 .. size - 8 (checked without overflow).
  if (!lengthRead || mapLen < 0 || mapLen > size - 8 - QVFHeaderSize) {
    // During a key trial, a bad layout is reported as a wrong key so tryDerivedKeys drops that
    // key.
    if (tryingKey) throw EQVFFileSignatureError("QVF File decrypt - wrong key");
    throw EQVFFileFormatError("QVF File format error");
  }
  // Example: size 1000 and mapLen 300 put the map at 692..991 and the length at 992..999.
  FileMapOffset = size - 8 - mapLen;
  readMap(size);
}

void TSarnFileSystem::tryDerivedKeys() {
  char stored[kSignatureLen];
  if (readAt(0, stored, kSignatureLen) != kSignatureLen)
    throw EQVFFileSignatureError("QVF File decrypt - bad signature");
  struct Candidate {
    QByteArray key;
    int tried;
  };
  std::vector<Candidate> opened;
  int tried = 0;
  for (int v = 1; v >= 0; --v, ++tried) {
    // Each known signature, paired with the stored first 16 bytes, yields one candidate key.
    const QByteArray key = TObfuscationStream::RecoverKey(stored, QVFFileVersions[v].signature, kSignatureLen, 0);
    // Each attempt replaces the scrambler, so after the loop myStream uses the last attempt's key,
    // whether or not it opened.
    scrambler = std::make_unique<TObfuscationStream>(fileStream, key);
    myStream = scrambler.get();
    try {
      initialize(true);
      opened.push_back({key, tried});
    } catch (const Exception&) {
      // A key that does not open the container is dropped.
    }
  }
  if (opened.empty()) {
    scrambler.reset();
    myStream = fileStream;
    FileMap.clear();
    throw EQVFFileSignatureError("QVF File decrypt - bad signature");
  }
  // The shortest key that opens wins; on equal lengths the earlier attempt, format 1's signature,
  // is kept.
  const Candidate* best = &opened[0];
  for (const Candidate& c : opened)
    if (c.key.size() < best->key.size()) best = &c;
  // Unless the winner is the last attempt, whose scrambler and map are still current, the
  // container is opened again with the winner.
  if (best->tried != tried - 1) {
    scrambler = std::make_unique<TObfuscationStream>(fileStream, best->key);
    myStream = scrambler.get();
    initialize(true);
  }
}

void TSarnFileSystem::readMap(int64_t size) {
  const int fixed = fixedFieldsLen(fFileVersion);
  const int chunk = fixed + QVFMaxNameLen + 4; // 304 bytes (format 1), 296 (format 0)
  const int64_t mapEnd = size - 8;
  std::vector<MapItem> items;
  char buf[40 + QVFMaxNameLen + 4];
  for (int64_t off = FileMapOffset;;) {
    // Each read asks for a full chunk, though an entry occupies only fixed + NameLen + 5 bytes;
    // the surplus is ignored.
    const int64_t got = readAt(off, buf, chunk);
    // Ends when too few bytes remain for an entry, as when off reaches mapEnd and only the 8-byte
    // length is left.
    if (got <= fixed + 4) break;
    auto e = std::make_unique<TFileEntry>();
    e->Location = int64At(buf);
    e->DataStart = int64At(buf + 8);
    e->DataLen = int64At(buf + 16);
    e->NameLen = int64At(buf + 24);
    e->DateTime = fFileVersion == 1 ? doubleAt(buf + 32) : myStreamTime;
    // An entry must end before the trailing length, and its data must lie between the header and
    // the map; the bounds are written as subtractions so no sum overflows.
    const bool valid = e->NameLen >= 0 && e->NameLen <= QVFMaxNameLen && e->NameLen + fixed + 5 <= mapEnd - off &&
                       e->DataStart >= QVFHeaderSize && e->DataStart <= FileMapOffset && e->DataLen >= 0 &&
                       e->DataLen <= FileMapOffset - e->DataStart;
    if (!valid) throw EQVFFileFormatError("QVF File format error");
    const char* name = buf + fixed;
    // The name ends at its first NUL within NameLen, or at NameLen when there is none.
    const char* nul = static_cast<const char*>(memchr(name, 0, size_t(e->NameLen)));
    const int nameLen = nul ? int(nul - name) : int(e->NameLen);
    // A name stored with "/" between folders is read with the "\\" that look-ups and listings use.
    items.push_back({QString::fromUtf8(name, nameLen).replace('/', '\\'), std::move(e)});
    // Advances by the stored NameLen, not the trimmed name: the fixed fields, the name, its NUL
    // and four spare bytes.
    off += items.back().entry->NameLen + fixed + 5;
  }
  // stable_sort keeps file order among names that are equal without regard to case, so unique then
  // keeps the first such entry.
  std::stable_sort(items.begin(), items.end(),
                   [](const MapItem& a, const MapItem& b) { return compareNames(a.name, b.name) < 0; });
  auto last = std::unique(items.begin(), items.end(),
                          [](const MapItem& a, const MapItem& b) { return compareNames(a.name, b.name) == 0; });
  items.erase(last, items.end());
  FileMap = std::move(items);
}

int TSarnFileSystem::findIndex(const QString& fileName) const {
  // "/" between folders (pages and paths on this disk) stands for the "\\" of the entry names.
  const QString name = QString(fileName).replace('/', '\\');
  auto it = std::lower_bound(FileMap.begin(), FileMap.end(), name,
                             [](const MapItem& a, const QString& n) { return compareNames(a.name, n) < 0; });
  return it != FileMap.end() && compareNames(it->name, name) == 0 ? int(it - FileMap.begin()) : -1;
}

TFileEntry* TSarnFileSystem::FindEntry(const QString& name) const {
  const int i = findIndex(name);
  return i < 0 ? nullptr : FileMap[size_t(i)].entry.get();
}

std::unique_ptr<TStream> TSarnFileSystem::openStream(const QString& fileName, TOpenAction action) {
  TFileEntry* e = FindEntry(fileName);
  // A name with a leading separator is tried once more without it.
  if (!e && (fileName.startsWith('\\') || fileName.startsWith('/'))) e = FindEntry(fileName.mid(1));
  // oaCreateAlways gets nullptr, the same as a missing name.
  if (!e || action == oaCreateAlways) return nullptr;
  return std::make_unique<TQVFFileStream>(this, fileName, e);
}

bool TSarnFileSystem::SetDateTime(const QString& fileName, TDateTime dateTime) {
  TFileEntry* e = FindEntry(fileName);
  if (!e) return false;
  // Updates the loaded entry, which every stream on that entry also reads its DateTime from.
  e->DateTime = dateTime;
  return true;
}

QString TSarnFileSystem::FileInformation() const {
  QString info;
  if (scrambler)
    info =
        QString("Scrambled, key: %1\r\nKey length: %2\r\n").arg(scrambler->currentKey()).arg(scrambler->key().size());
  return info + Format("File: %s, format:%d", {fName, fFileVersion});
}

// ---------------------------------------------------------------------------------------------
// Search

namespace {
void fillHit(TSearchRec& sr, const QString& name, const TFileEntry& e, const QString& path) {
  // The mask matched without regard to case: so is its folder taken off the name.
  sr.Name = !path.isEmpty() && name.startsWith(path, Qt::CaseInsensitive) ? name.mid(path.size()) : name;
  sr.Size = e.DataLen;
  sr.Attr = faNormal;
  sr.FindData.ftLastWriteTime = fileTimeOf(e.DateTime);
}
} // namespace

int TSarnFileSystem::FindFirst(const QString& path, int attr, TSearchRec& sr) {
  sr.FindData.dwReserved0 = nullptr;
  // A search for folders returns -1 at once.
  if (attr & faDirectory) return -1;
  auto data = std::make_unique<TQVFFindData>();
  // The folder part runs to the last "\" or ":"; with neither, sep is -1 and the folder is empty.
  const int sep = std::max(path.lastIndexOf('\\'), path.lastIndexOf(':'));
  data->path = path.left(sep + 1);
  if (data->path.endsWith(':')) data->path += '\\';
  // The mask keeps its folder and is matched against whole entry names: "maps\*.txt" matches
  // "maps\a.txt", which is reported as "a.txt".
  QString mask = path;
  if (mask.startsWith(".\\"))
    mask = mask.mid(2);
  else if (mask.startsWith('\\') || mask.startsWith('/'))
    mask = mask.mid(1);
  if (mask.isEmpty()) return -1;

  // Without wildcards the search is one exact lookup, and re stays nullptr, so FindNext ends the
  // search at once.
  if (!mask.contains('*') && !mask.contains('?')) {
    data->match = findIndex(mask);
    if (data->match < 0) return -1;
    const MapItem& hit = FileMap[size_t(data->match)];
    fillHit(sr, hit.name, *hit.entry, data->path);
    // The search record now holds the state, and FindClose must free it.
    sr.FindData.dwReserved0 = data.release();
    return 0;
  }
  const QString pattern = maskToPattern(mask);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  // ANCHORED and ENDANCHORED make the pattern match whole names only; DOTALL lets "." match any
  // character.
  data->re = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), size_t(pattern.size()),
                              PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error,
                              &errorOffset, nullptr);
  if (!data->re) return -1;
  sr.FindData.dwReserved0 = data.release();
  // FindNext starts at index 0 because match starts at -1; with no hit the state is freed here.
  if (FindNext(sr) == 0) return 0;
  FindClose(sr);
  return -1;
}

int TSarnFileSystem::FindNext(TSearchRec& sr) {
  auto* data = static_cast<TQVFFindData*>(sr.FindData.dwReserved0);
  if (!data || !data->re) return -1;
  pcre2_match_data_16* md = pcre2_match_data_create_from_pattern_16(data->re, nullptr);
  int result = -1;
  // Scans linearly from just after the previous hit, so hits come in FileMap order.
  for (int i = data->match + 1; i < int(FileMap.size()); ++i) {
    const QString& name = FileMap[size_t(i)].name;
    if (pcre2_match_16(data->re, reinterpret_cast<PCRE2_SPTR16>(name.utf16()), size_t(name.size()), 0, 0, md,
                       nullptr) >= 0) {
      data->match = i;
      fillHit(sr, name, *FileMap[size_t(i)].entry, data->path);
      result = 0;
      break;
    }
  }
  pcre2_match_data_free_16(md);
  // Marks exhaustion, so later calls return -1 without matching.
  if (result != 0) data->match = int(FileMap.size());
  return result;
}

void TSarnFileSystem::FindClose(TSearchRec& sr) {
  // Deleting nullptr does nothing, so a second FindClose is harmless.
  delete static_cast<TQVFFindData*>(sr.FindData.dwReserved0);
  sr.FindData.dwReserved0 = nullptr;
}
