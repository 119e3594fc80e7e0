// What the process's memory allocator can tell of its state, for the diagnostics.
#pragma once

#include <QList>
#include <QString>

struct TSizeClassFigures {
  qint64 blockSize = 0, blockCount = 0;
};

struct TMemoryFigures {
  QString manager; // the allocator's name and version
  bool installed = true;
  QList<TSizeClassFigures> smallClasses;     // in order of size; empty when the allocator keeps none it reports
  qint64 mediumBytes = 0, mediumBlocks = -1; // -1: not known
  qint64 largeBytes = 0, largeBlocks = 0;
  qint64 reservedMedium = 0, reservedLarge = 0;
  qint64 allocatedBytes = 0; // in use, counted in usable sizes
};

// The C library allocator's figures: blocks from its heap are "medium", blocks it maps of their own "large";
// it keeps no size classes it would report, nor a count of the blocks in use on its heap.
TMemoryFigures MemoryManagerFigures();
