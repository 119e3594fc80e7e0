/*
 * Locates an update's downloaded files in the cache and tells whether a file there still matches
 * its FILE element. UpdatePayloadPath builds cacheFolder/stem/name only after PRODUCT, VERSION and
 * DATE pass the field checks and the URL yields a usable name, so neither part can climb out of
 * the cache folder. UpdatePayloadMatches compares existence and size first, and only then reads
 * the file for its MD5 digest.
 */
#include "foundation/updatefiles/UpdatePayload.h"

#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/xml/XMLModel.h"
#include "platform/net/FileDigest.h"

#include <QDir>
#include <QFileInfo>

int64_t UpdateFileSize(const TXMLElement* file) {
  bool ok = false;
  const qlonglong size = file->GetAttribute(QStringLiteral("FILESIZE")).toLongLong(&ok);
  // Bad values give 0, so an element whose FILESIZE is "abc" can match only an empty file.
  return ok && size > 0 ? size : 0;
}

QString UpdatePayloadName(const QString& url) {
  const QString path = url.section(u'?', 0, 0);
  // The query is cut first, then the later of the two separators wins: "a/b\c.zip?x=1" gives
  // "c.zip". With neither separator, both searches give -1 and the whole path is kept.
  return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

QString UpdatePayloadPath(const QString& cacheFolder, const TXMLElement* root, const QString& url) {
  const QString name = UpdatePayloadName(url);
  const bool fieldsSafe = IsUpdateProductText(root->GetAttribute(QStringLiteral("PRODUCT"))) &&
                          IsUpdateVersionText(root->GetAttribute(QStringLiteral("VERSION"))) &&
                          IsUpdateDateText(root->GetAttribute(QStringLiteral("DATE")));
  if (!fieldsSafe || name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
    throw EUpdatePath(QStringLiteral("Update file name refused: ") + url);
  return QDir(cacheFolder).filePath(UpdateFileStem(root) + u'/' + name);
}

bool UpdatePayloadMatches(const QString& path, int64_t size, const QString& md5) {
  // The cheap checks come first, so a missing or wrongly sized file is never hashed. A file that
  // cannot be read reports no match instead of raising.
  if (md5.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).size() != size) return false;
  try {
    return FileMD5Hex(path).compare(md5, Qt::CaseInsensitive) == 0;
  } catch (const Exception&) {
    return false;
  }
}

bool UpdatePayloadMatches(const QString& path, const TXMLElement* file) {
  return UpdatePayloadMatches(path, UpdateFileSize(file), file->GetAttribute(QStringLiteral("MD5")));
}
