/*
 * Verifies update descriptions against an Ed25519 public key, and keeps a signed description and
 * its signature beside an update file in the cache. The trusted key comes from the machine
 * settings when they hold a valid 32-byte base64 value, and otherwise from the shipped key. Under
 * root, the setting is used only when its hive file passes IsPrivateFile. The description and
 * signature paths are derived from the update file's name alone, so storing and deleting find the
 * same pair.
 */
#include "foundation/updatefiles/UpdateSignature.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/PrivateFile.h"
#include "platform/sys/Registry.h"

#include <QFileInfo>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

const char kShippedUpdateKey[] = "L8f56A/kKbNWfQaQRW+RJRg13y638BrucQyImNt9T5A=";

namespace {

constexpr int kKeySize = 32, kSignatureSize = 64;

QByteArray KeyFromText(const QString& text) {
  const auto decoded =
      QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Decoding is strict: invalid base64 or any length other than 32 bytes yields an empty array,
  // which the callers treat as no key.
  return decoded && decoded.decoded.size() == kKeySize ? decoded.decoded : QByteArray();
}

} // namespace

QString UpdateKeySettingPath() {
  // The setting sits under a key carrying the major version, so each major version reads its own
  // value.
  return QStringLiteral("\\SOFTWARE\\Norvane\\Velmora\\V") + GetProgramVersion(QStringLiteral("1"));
}

QByteArray UpdatePublicKey() {
  const QByteArray shipped = KeyFromText(QString::fromLatin1(kShippedUpdateKey));
  // A root process would otherwise let a setting that others can change choose the key it trusts.
  // So under root the shipped key is used unless the hive file passes IsPrivateFile.
  if (geteuid() == 0 && !IsPrivateFile(RegistryHiveFileName(HKEY_LOCAL_MACHINE))) return shipped;
  TRegistry machine(HKEY_LOCAL_MACHINE);
  if (!machine.OpenKeyReadOnly(UpdateKeySettingPath()) || !machine.ValueExists(QStringLiteral("UpdatePublicKey")))
    return shipped;
  try {
    const QByteArray key = KeyFromText(machine.ReadString(QStringLiteral("UpdatePublicKey")));
    return key.isEmpty() ? shipped : key;
  } catch (const std::exception&) {
    return shipped; // a value of another kind names no key
  }
}

bool VerifyUpdateSignature(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey) {
  // Ed25519 signatures are 64 bytes and its public keys 32, so other sizes fail before OpenSSL is
  // called.
  if (signature.size() != kSignatureSize || publicKey.size() != kKeySize) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
                                  size_t(publicKey.size())),
      EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Ed25519 is verified in one shot. EVP_DigestVerifyInit is given no digest, and EVP_DigestVerify
  // checks the whole message in a single call. Any failing step, including an allocation, gives
  // false.
  return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          size_t(signature.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                          size_t(bytes.size())) == 1;
}

QString SignedDescriptionPath(const QString& updateFile) {
  const QFileInfo file(updateFile);
  // completeBaseName drops only the last suffix, so "dir/A1.2.upd" gives "dir/A1.2.xml".
  return file.path() + u'/' + file.completeBaseName() + QStringLiteral(".xml");
}

QString SignaturePath(const QString& description) {
  return description + QStringLiteral(".sig");
}

void StoreSignedDescription(const QString& updateFile, const QByteArray& description, const QByteArray& signature) {
  const QString path = SignedDescriptionPath(updateFile);
  WriteFileAtomic(SignaturePath(path), signature);
  WriteFileAtomic(path, description);
}

void DeleteUpdateFile(const QString& updateFile) {
  const QString description = SignedDescriptionPath(updateFile);
  // Each of the three files is removed only when present, so deleting an update that never got a
  // signed description does not touch missing files.
  for (const QString& path : {updateFile, description, SignaturePath(description)})
    if (QFileInfo::exists(path)) DeleteFile(path);
}
