// The signature and payload checks of updates, over an update description of arbitrary bytes. Invariants:
//  - the description's signature by the publisher's key verifies; the same signature with one bit changed, over
//    the bytes with one byte fewer, or checked with another key does not, nor does a key or signature of another
//    size;
//  - each FILE's payload lies in the update's own folder of the cache, directly, or is refused with EUpdatePath;
//  - a payload placed there matches its FILE exactly when the FILE states its size and its digest (in any case).
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"
#include "tests/TestPublisher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray kPayload = "the payload";

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

void CheckSignature(const QByteArray& bytes) {
  static const QByteArray key = TestPublisherPublicKey();
  static const QByteArray other = QByteArray::fromBase64(kShippedUpdateKey);
  const QByteArray signature = SignAsTestPublisher(bytes);
  if (!VerifyUpdateSignature(bytes, signature, key)) Fail("the publisher's signature refused", QString());
  QByteArray changed = signature;
  changed[bytes.size() % changed.size()] = char(changed[bytes.size() % changed.size()] ^ (1 << (bytes.size() % 8)));
  if (VerifyUpdateSignature(bytes, changed, key)) Fail("a changed signature accepted", QString());
  if (!bytes.isEmpty() && VerifyUpdateSignature(bytes.chopped(1), signature, key))
    Fail("a signature accepted for other bytes", QString());
  if (VerifyUpdateSignature(bytes, signature, other)) Fail("a signature accepted under another key", QString());
  if (VerifyUpdateSignature(bytes, signature + '\0', key) || VerifyUpdateSignature(bytes, signature, key.left(31)))
    Fail("a signature or key of another size accepted", QString());
}

void CheckPayloads(const QByteArray& bytes) {
  static QTemporaryDir folder{QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz_update_payload-XXXXXX")
                                                        : QDir::tempPath() + "/fuzz_update_payload-XXXXXX"};
  const QString cache = folder.path() + "/cache";
  TXML document;
  try {
    document.XMLFromString(QString::fromUtf8(bytes));
  } catch (const Exception&) {
    return;
  }
  const TXMLElement* root = UpdateRoot(document);
  if (!root) return;
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(kPayload, QCryptographicHash::Md5).toHex());
  for (const TXMLElement* file = root->GetFirstElementByName(QStringLiteral("FILE")); file;
       file = root->GetNextElementByName(file)) {
    QString path;
    try {
      path = UpdatePayloadPath(cache, root, file->GetAttribute(QStringLiteral("URL")));
    } catch (const EUpdatePath&) {
      continue;
    }
    const QString clean = QDir::cleanPath(path);
    const QString own = QDir::cleanPath(QFileInfo(clean).path());
    if (QFileInfo(own).path() != cache || own == cache) Fail("a payload outside the update's own folder", path);
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(own);
    try {
      WriteFileAtomic(clean, kPayload);
    } catch (const Exception&) {
      continue; // a name the file system does not take (too long, or holding a NUL)
    }
    const bool stated = UpdateFileSize(file) == kPayload.size() &&
                        file->GetAttribute(QStringLiteral("MD5")).compare(md5, Qt::CaseInsensitive) == 0;
    if (UpdatePayloadMatches(clean, file) != stated) Fail("a payload matched against what its FILE states", path);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  CheckSignature(bytes);
  CheckPayloads(bytes);
  return 0;
}
