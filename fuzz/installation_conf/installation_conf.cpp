// The installation's settings file over arbitrary bytes: a setting is read or the file refused with its
// own error, and a value read is one trimmed line.
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir folder;
  WriteFileAtomic(InstallationFile(folder.path()), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  try {
    for (const char* name : {"CommonDataFolder", "", "#CommonDataFolder"}) {
      const QString value = InstallationSetting(folder.path(), QString::fromLatin1(name));
      if (value.contains(u'\n') || value != value.trimmed()) {
        std::fprintf(stderr, "setting %s read as \"%s\"\n", name, qPrintable(value));
        std::abort();
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
