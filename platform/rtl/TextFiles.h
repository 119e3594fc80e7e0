// Reading and writing text files with the system's code-page rules.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// Decodes file bytes: a byte-order mark (UTF-8, UTF-16 LE/BE) decides; without one the bytes are
// UTF-8, or Windows-1252 when they are not valid UTF-8 (files made on Windows).
QString DecodeText(const QByteArray& bytes);
// Decodes bytes that are known to be Windows-1252.
QString DecodeWindows1252(const QByteArray& bytes);
// Splits on CR, LF and CR LF; a final line break does not add an empty line.
QStringList SplitLines(const QString& text);

// Reads a whole text file of at most maxSize bytes; raises as ReadFileBytes does (see Streams.h).
QString ReadTextFile(const QString& fileName, int64_t maxSize);
// Writes text as UTF-8 without a mark, atomically (see AtomicFile.h).
void WriteTextFile(const QString& fileName, const QString& text);
