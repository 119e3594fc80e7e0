// Files the program writes are written to a temporary file beside the target, flushed and
// renamed over it, so that a crash or a full disk never leaves a half-written file.
#pragma once

#include <QByteArray>
#include <QString>

// Raises EFCreateError / EWriteError with the reason; the old file is then untouched.
void WriteFileAtomic(const QString& fileName, const QByteArray& data);
