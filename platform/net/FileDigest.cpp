#include "platform/net/FileDigest.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <memory>
#include <openssl/evp.h>
#include <vector>

QString FileMD5Hex(const QString& path) {
  // Opened as every file the program reads: a pipe is refused, and so is a link in a folder others may change.
  TFileStream file(path, fmOpenRead | fmShareDenyNone);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
    throw EReadError(QStringLiteral("MD5 digest not available"));
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const int64_t n = file.Read(buffer.data(), int64_t(buffer.size()));
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buffer.data(), size_t(n));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex().toUpper());
}
