// Windows-style file search over the disk: FindFirst/FindNext/FindClose with "*" and "?" masks,
// attribute bits and the last-write time as a FILETIME. Names may use "\" or "/"; a name that is
// missing in its exact case is found in another case (content was made on a case-insensitive disk).
#pragma once

#include <QString>
#include <cstdint>

#include "platform/rtl/SysUtils.h"

enum : int {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faNormal = 0x80,
  faAnyFile = 0x1FF,
};

// 100-nanosecond units since 1 January 1601 (UTC).
using TFileTime = uint64_t;

struct TWin32FindData {
  uint32_t dwFileAttributes = 0;
  TFileTime ftLastWriteTime = 0;
  QString cFileName;
  // Free for the search that fills the record (a container keeps its search state here).
  void* dwReserved0 = nullptr;
};

struct TSearchRec {
  int Time = 0; // DOS date and time of the last write, local time
  int64_t Size = 0;
  int Attr = 0;
  QString Name;
  int ExcludeAttr = 0;
  void* FindHandle = nullptr;
  TWin32FindData FindData;
};

// 0 on a hit, non-zero when nothing (more) is found. An entry is reported when it carries none of the
// hidden, system and directory bits that attr leaves out. Hidden: names that begin with ".".
int FindFirst(const QString& path, int attr, TSearchRec& sr);
int FindNext(TSearchRec& sr);
void FindClose(TSearchRec& sr);

// Windows mask matching ("*" any run, "?" one character), without regard to case. "*.*" matches every name.
bool MatchesMask(const QString& name, const QString& mask);

// The path on disk for a name: "\" becomes "/", and when the exact path is missing, each missing
// part is looked up without regard to case. Parts found in no case are kept as given.
QString ResolveFileCase(const QString& name);

// Date in the high 16 bits, time (two-second steps) in the low 16 bits; 0 for times before 1980.
int FileTimeToDosDateTime(TFileTime ft);
int DateTimeToFileDate(double dateTime);
// The last-write time of a file as local DOS date and time; 0 when it is missing.
int FileAge(const QString& fileName);

// Raised by the file tree for names holding characters that no path may hold.
VELMORA_EXCEPTION(EInvalidPath, Exception)
// Raises EInvalidPath "Illegal characters in path" for control characters and the characters " < > |.
void CheckPathChars(const QString& name);
