// The TEST publisher: a key pair made for the tests alone, with which the stand-in update server and the
// tests sign update descriptions. It is not the project's key (the program ships only the public half of
// that one, and its private half never enters the repository): nothing signed with this key installs on a
// real installation.
#pragma once

#include "foundation/updatefiles/UpdateSignature.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/sys/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/evp.h>

// The private key's 32 bytes (an Ed25519 seed), base64: for tests only.
inline constexpr char kTestPublisherPrivateKey[] = "rdpNkGFkYzRWnRBSMZ3fxZVyw+j8lp/d/AyKI9JUddg=";

inline std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> TestPublisherKey() {
  const QByteArray seed = QByteArray::fromBase64(kTestPublisherPrivateKey);
  return {EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                       reinterpret_cast<const unsigned char*>(seed.constData()), size_t(seed.size())),
          EVP_PKEY_free};
}

// The public half (32 bytes), as an installation that trusts the test publisher holds it.
inline QByteArray TestPublisherPublicKey() {
  QByteArray key(32, '\0');
  size_t size = size_t(key.size());
  EVP_PKEY_get_raw_public_key(TestPublisherKey().get(), reinterpret_cast<unsigned char*>(key.data()), &size);
  return key;
}

// The detached signature (64 bytes) of the bytes.
inline QByteArray SignAsTestPublisher(const QByteArray& bytes) {
  const auto key = TestPublisherKey();
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  QByteArray signature(64, '\0');
  size_t size = size_t(signature.size());
  EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
  EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
  return signature;
}

// An update file written by a test as if it had come signed: its own text is kept beside it as the signed
// description (the main program's expansions change nothing in it).
inline void SignBeside(const QString& updateFile) {
  const QByteArray text = ReadFileBytes(updateFile, 1 << 24);
  StoreSignedDescription(updateFile, text, SignAsTestPublisher(text));
}

// The installation trusts the test publisher: its machine settings (the hive that XDG_CONFIG_DIRS leads to:
// point it at a test's own folder first) name the test public key.
inline void TrustTestPublisher() {
  const QString hive = RegistryHiveFileName(HKEY_LOCAL_MACHINE);
  QDir().mkpath(QFileInfo(hive).path());
  WriteFileAtomic(hive, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE" +
                            UpdateKeySettingPath().toUtf8() + "]\r\n\"UpdatePublicKey\"=\"" +
                            TestPublisherPublicKey().toBase64() + "\"\r\n");
}

// How a signed update file may be found when it is not what its publisher signed: with a step changed after
// the signing (the step as the refusal names it), or without its signed description beside it; the refusal
// (or how it begins) for each.
struct TUnsignedUpdate {
  const char* what;
  QString text;
  bool keepDescription;
  QString refusal;
};
inline QList<TUnsignedUpdate> UnsignedUpdates(const QString& signedText, const QString& changedText,
                                              const QString& changedStep) {
  return {{"a step changed", changedText, true,
           QStringLiteral("It asks for more than its publisher signed: %1.").arg(changedStep)},
          {"no description beside it", signedText, false,
           QStringLiteral("It has no description signed by its publisher beside it: ")}};
}
