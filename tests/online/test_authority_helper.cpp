#include "TestAuthority.h"
#include "platform/rtl/AtomicFile.h"

#include <QTemporaryDir>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test authority: ") + what);
}

// Makes a fresh P-256 elliptic curve key for each certificate; a null result throws.
std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> NewKey() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Check(key != nullptr, "key");
  return key;
}

// The context names the issuer and the subject, so extensions that refer to the signer are built
// against the right certificate. X509_add_ext keeps its own copy, which is why the extension is
// freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for key with the common name, signed by issuerKey (issuer null: by itself).
std::unique_ptr<X509, decltype(&X509_free)> NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                                                           EVP_PKEY* issuerKey, bool authority) {
  // The serial number goes up by one with each certificate, so certificates from the same issuer
  // never share one.
  static long serial = 1;
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  // The value 2 selects X.509 version 3, which certificates need to carry extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  // The certificate is valid from 3600 seconds before now to 86400 seconds after, so a small clock
  // difference cannot make a new certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // A null issuer makes the certificate its own signer: its issuer name equals its subject name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (authority) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // The certificate is signed with SHA-256 by the issuer's key, or by its own key when it is
  // self-signed; X509_sign returns a positive size on success.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return cert;
}

// Writes what write puts into a memory buffer to the file.
template <class F> void WritePEM(const QString& file, F write) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  Check(bio && write(bio.get()) == 1, "PEM");
  char* data = nullptr;
  // The memory BIO's contents are copied into the QByteArray before the BIO is freed at the end of
  // the scope.
  const long size = BIO_get_mem_data(bio.get(), &data);
  WriteFileAtomic(file, QByteArray(data, size));
}

// The authority shared by every server of the test program, and its certificate's file.
struct TAuthority {
  // cert starts out null because it needs the key, which is made first in this initializer. folder
  // is declared before file because file's initializer reads folder.path().
  TServerCertificate own{NewKey(), {nullptr, X509_free}};
  QTemporaryDir folder;
  QString file = folder.path() + QStringLiteral("/authority.pem");
  TAuthority() {
    own.cert = NewCertificate(own.key.get(), "Stand-in Test Authority", nullptr, nullptr, true);
    WritePEM(file, [&](BIO* bio) { return PEM_write_bio_X509(bio, own.cert.get()); });
  }
};

TAuthority& Authority() {
  // A function-local static is built once, on first call, with thread-safe initialisation, and it
  // lives until the program exits.
  static TAuthority authority;
  return authority;
}

} // namespace

QString AuthorityFile() {
  return Authority().file;
}

TServerCertificate NewServerCertificate(bool trusted) {
  TAuthority& authority = Authority();
  TServerCertificate result{NewKey(), {nullptr, X509_free}};
  // The trusted certificate chains to the shared authority, whose file the servers' clients load.
  // The untrusted one is self-signed with the same common name.
  result.cert =
      trusted ? NewCertificate(result.key.get(), "127.0.0.1", authority.own.cert.get(), authority.own.key.get(), false)
              : NewCertificate(result.key.get(), "127.0.0.1", nullptr, nullptr, false);
  return result;
}

void WriteServerCertificate(const QString& certFile, const QString& keyFile) {
  const TServerCertificate server = NewServerCertificate(true);
  WritePEM(certFile, [&](BIO* bio) { return PEM_write_bio_X509(bio, server.cert.get()); });
  WritePEM(keyFile, [&](BIO* bio) {
    // The private key is written without a cipher, so the server can load it without a passphrase.
    return PEM_write_bio_PrivateKey(bio, server.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}
