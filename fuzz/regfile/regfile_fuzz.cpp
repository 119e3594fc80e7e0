// The registry file reader: any bytes either parse or raise ERegistryException, and what parses
// writes back to a file that reads as the same hive.
#include "platform/sys/RegistryFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const TRegHive hive = ParseRegistryFile(bytes, QStringLiteral("HKEY_CURRENT_USER"));
    const QByteArray written = FormatRegistryFile(hive, QStringLiteral("HKEY_CURRENT_USER"));
    const TRegHive again = ParseRegistryFile(written, QStringLiteral("HKEY_CURRENT_USER"));
    if (FormatRegistryFile(again, QStringLiteral("HKEY_CURRENT_USER")) != written) std::abort();
  } catch (const ERegistryException&) {
  }
  return 0;
}
