// Whether a file lies in a folder, by whole folder names: C:\Pics holds C:\Pics\x.jpg and C:\Pics\Sub\x.jpg,
// never C:\Pics2\y.jpg. Names are compared without regard to case; "\" and "/" both separate.
#pragma once

#include <QString>

// The file lies in the folder or below it. An empty folder holds nothing.
bool IsInFolder(const QString& file, const QString& folder);
// The file lies in the folder itself (not below it).
bool IsDirectlyInFolder(const QString& file, const QString& folder);
