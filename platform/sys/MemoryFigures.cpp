/*
 * Fills the diagnostic figures from the counters of one glibc mallinfo2 call.
 */
#include "platform/sys/MemoryFigures.h"

#include <gnu/libc-version.h>
#include <malloc.h>

TMemoryFigures MemoryManagerFigures() {
  const struct mallinfo2 info = mallinfo2();
  TMemoryFigures f;
  f.manager = QStringLiteral("glibc malloc ") + QString::fromLatin1(gnu_get_libc_version());
  f.mediumBytes = qint64(info.uordblks);
  f.largeBytes = qint64(info.hblkhd);
  f.largeBlocks = qint64(info.hblks);
  f.reservedMedium = qint64(info.fordblks);
  // Heap bytes in use plus mapped bytes, e.g. 3 MB and 5 MB give 8 MB.
  f.allocatedBytes = qint64(info.uordblks + info.hblkhd);
  return f;
}
