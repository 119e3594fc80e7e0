#include "platform/net/FileDigest.h"

#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <vector>

QString FileMD5Hex(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
    throw EReadError(QStringLiteral("MD5 digest not available"));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const qint64 n = file.read(buffer.data(), qint64(buffer.size()));
    if (n < 0) throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buffer.data(), size_t(n));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex().toUpper());
}
