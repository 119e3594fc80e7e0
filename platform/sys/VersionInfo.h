// The program's version information, fixed by the build: the four version numbers and the string table
// that the system reads by name.
#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <cstdint>

struct TFileVersion {
  uint16_t major = 0, minor = 0, release = 0, build = 0;
  // The two words of the fixed part: major and minor, release and build, each in the high and low half.
  uint32_t ms() const { return uint32_t(major) << 16 | minor; }
  uint32_t ls() const { return uint32_t(release) << 16 | build; }
};

TFileVersion BuildFileVersion();
// The version recorded in a program file built here (its ".note.velmora.version" note), read without
// running it; all zero when the file has no such note or is no ELF file.
TFileVersion ReadProgramFileVersion(const QString& path);

// Name=value lines: CompanyName, ProductName, FileDescription, FileVersion, ProductVersion,
// LegalCopyright, InternalName and OriginalFilename (the last two from the program file's name).
TStringList VersionStringTable(const QString& programFile);
