// The path macros an update's destinations and commands may name, and their values in this installation.
// Both programs expand them the same way, and the updater compares what it is asked to do with the expansion
// of what the publisher signed: a macro is a value, never a pattern.
#pragma once

#include <QString>

// The text with "%exepath%" and "%exedir%" replaced by the program folder's real path, "%basepath%" and
// "%basedir%" by the data folder's (names in any case, each path without a trailing "/"); any other text
// stays as it is. Raises EUpdatePath when the text names a folder that is not given or does not exist.
QString ExpandUpdateMacros(const QString& text, const QString& programFolder, const QString& dataFolder);
// The same for a command, which the shell reads: raises EUpdatePath also when a folder it names holds a
// character other than letters, digits, blanks and . / : + , = @ _ -.
QString ExpandUpdateCommand(const QString& text, const QString& programFolder, const QString& dataFolder);
