// Digests of files.
#pragma once

#include <QString>

// The MD5 digest of the file's bytes as 32 upper-case hexadecimal digits, read through a 1 MiB buffer.
// Raises EFOpenError when the file cannot be opened, EReadError when reading fails.
QString FileMD5Hex(const QString& path);
