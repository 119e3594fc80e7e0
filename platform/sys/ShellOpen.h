// The desktop's "open": files and addresses are handed to xdg-open as one argument, never through a shell.
#pragma once

#include <QString>

bool ShellOpen(const QString& target);
// True when the MIME database knows a type for the extension (".pdf") and some desktop application is
// associated with it (mimeapps.list or mimeinfo.cache in the XDG folders).
bool HasOpenHandlerForExtension(const QString& extension);
