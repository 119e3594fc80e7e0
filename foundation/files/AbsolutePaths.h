// Paths of the program's settings and content made absolute against a base folder, where a path beginning with
// "%" (an environment variable to be expanded later), "/" or "\" or with a drive letter already is.
#pragma once

#include <QString>

// The path as it is when it begins with "%", "/" or "\" or has ":" as its second character; otherwise
// the base with a trailing separator (nothing for an empty base) and the path.
QString MakeAbsolutePath(const QString& base, const QString& path);
// The name with its extension replaced, made absolute like MakeAbsolutePath except that a leading "%"
// does not count as absolute.
QString MakeAbsoluteFileName(const QString& base, const QString& name, const QString& extension);
