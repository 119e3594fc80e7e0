// Paths made absolute against a base folder.
#include "foundation/files/AbsolutePaths.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The test looks at the text alone, never at the disk: "C:x" counts as absolute because only the
// ':' at index 1 is checked.
bool IsAbsoluteText(const QString& path, bool percentCounts) {
  if (path.startsWith('/') || path.startsWith('\\')) return true;
  if (percentCounts && path.startsWith('%')) return true;
  return path.size() > 1 && path[1] == ':';
}

QString WithBase(const QString& base, const QString& path) {
  return (base.isEmpty() ? QString() : IncludeTrailingPathDelimiter(base)) + path;
}

} // namespace

QString MakeAbsolutePath(const QString& base, const QString& path) {
  // An empty path stands for the base folder itself, with its trailing separator.
  if (path.isEmpty()) return base.isEmpty() ? QString() : IncludeTrailingPathDelimiter(base);
  return IsAbsoluteText(path, true) ? path : WithBase(base, path);
}

QString MakeAbsoluteFileName(const QString& base, const QString& name, const QString& extension) {
  // The extension is changed before the test, and a name starting with "%" is joined to the base
  // like any relative name.
  const QString file = ChangeFileExt(name, extension);
  return IsAbsoluteText(file, false) ? file : WithBase(base, file);
}
