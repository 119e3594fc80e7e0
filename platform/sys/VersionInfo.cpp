/*
 * Records the build's four version numbers twice. They go into an ELF note section of the program
 * file, readable without running it, and are also returned by BuildFileVersion and
 * VersionStringTable.
 */
#include "platform/sys/VersionInfo.h"

#include <QFileInfo>

// The four numbers, in a note of their own, so that another program reads a program file's version
// without running it (ReadProgramFileVersion).
#define VELMORA_TEXT_OF(x) #x
// The two levels of macro make the version macros expand before they are turned into text.
#define VELMORA_TEXT(x) VELMORA_TEXT_OF(x)
// Standard ELF note layout: name size 8 (seven letters and a zero), descriptor size 8 (four 16-bit
// numbers) and type 1. Then come the name and the descriptor, each aligned to 4 bytes; the "a"
// flag puts the section in the loaded image.
asm(".pushsection .note.velmora.version,\"a\",@note\n"
    ".balign 4\n"
    ".long 8\n.long 8\n.long 1\n"
    ".asciz \"Velmora\"\n"
    ".balign 4\n"
    ".short " VELMORA_TEXT(VELMORA_VERSION_MAJOR) "," VELMORA_TEXT(VELMORA_VERSION_MINOR) "," VELMORA_TEXT(
        VELMORA_VERSION_RELEASE) "," VELMORA_TEXT(VELMORA_VERSION_BUILD) "\n"
                                                                         ".popsection\n");

TFileVersion BuildFileVersion() {
  return {VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR, VELMORA_VERSION_RELEASE, VELMORA_VERSION_BUILD};
}

TStringList VersionStringTable(const QString& programFile) {
  const TFileVersion v = BuildFileVersion();
  const QString number = QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
  const QFileInfo program(programFile);
  TStringList t;
  t.Add("CompanyName=Norvane");
  t.Add("ProductName=Velmora");
  // completeBaseName drops only the last suffix: "tool.x86.bin" gives "tool.x86", while fileName
  // keeps "tool.x86.bin".
  t.Add("FileDescription=" + program.completeBaseName());
  t.Add("FileVersion=" + number);
  t.Add("ProductVersion=" + number);
  t.Add(QString::fromUtf8("LegalCopyright=Copyright \u00A9 Norvane"));
  t.Add("InternalName=" + program.completeBaseName());
  t.Add("OriginalFilename=" + program.fileName());
  return t;
}
