// The texts of the main window's diagnostics, made without a window: the debug memo's lines with their repeat
// counts, the trees the debug page walks, the memory report and the live memory read-out.
#pragma once

#include "platform/sys/MemoryFigures.h"

#include <QString>
#include <QStringList>

// Adds one debug text to the memo's lines: the same text as the last line's raises that line's count
// ("<count>\t<text>"), any other text is a new line "\t<text>".
void AddDebugLine(QStringList& lines, const QString& text);

// The trees of the debug page, in the order its title walks them.
extern const char* const kDebugTrees[5];
// The tree after the one named (the first after the last, and for a name not in the list).
QString NextDebugTree(const QString& shown);

// A list's packets or pictures as the memory report shows them.
struct TCacheFigures {
  qint64 count = 0, bytes = 0, limit = 0;
};

// The memory report: the allocator's figures, the movie player's caches when there is one, and one line per
// template clone pool.
QString MemoryUsageReport(const TMemoryFigures& memory, const TCacheFigures* audio, const TCacheFigures* video,
                          const QStringList& cloneLines);

// The live read-out of the control panel: small, medium and total bytes and blocks, and the bytes in use.
QString LiveMemoryStatus(const TMemoryFigures& memory);
