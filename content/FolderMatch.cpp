#include "content/FolderMatch.h"

namespace {
bool IsSeparator(QChar c) {
  return c == '\\' || c == '/';
}

// The folder without its trailing separators.
QStringView Trimmed(const QString& folder) {
  qsizetype n = folder.size();
  while (n > 0 && IsSeparator(folder[n - 1]))
    --n;
  return QStringView(folder).left(n);
}

// The length of the folder part that the file starts with, or -1 when it does not start with the folder and a
// separator after it.
qsizetype FolderEnd(const QString& file, const QString& folder) {
  const QStringView f = Trimmed(folder);
  if (f.isEmpty() || file.size() <= f.size() + 1) return -1;
  if (!IsSeparator(file[f.size()])) return -1;
  return QStringView(file).left(f.size()).compare(f, Qt::CaseInsensitive) == 0 ? f.size() : -1;
}
} // namespace

bool IsInFolder(const QString& file, const QString& folder) {
  return FolderEnd(file, folder) >= 0;
}

bool IsDirectlyInFolder(const QString& file, const QString& folder) {
  const qsizetype end = FolderEnd(file, folder);
  if (end < 0) return false;
  for (qsizetype i = end + 1; i < file.size(); ++i)
    if (IsSeparator(file[i])) return false;
  return true;
}
