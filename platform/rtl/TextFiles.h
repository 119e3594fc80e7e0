// Reading and writing text files with the system's code-page rules.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decodes file bytes: a byte-order mark (UTF-8, UTF-16 LE/BE) decides; without one the bytes are
// UTF-8, or Windows-1252 when they are not valid UTF-8 (files made on Windows).
QString DecodeText(const QByteArray& bytes);
// Decodes bytes that are known to be Windows-1252.
QString DecodeWindows1252(const QByteArray& bytes);
// Splits on CR, LF and CR LF; a final line break does not add an empty line.
QStringList SplitLines(const QString& text);

// Reads a whole text file; raises EFOpenError when it cannot be opened.
QString ReadTextFile(const QString& fileName);
// Writes text as UTF-8 without a mark, atomically (see AtomicFile.h).
void WriteTextFile(const QString& fileName, const QString& text);
