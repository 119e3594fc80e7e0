// The certificate authority of the online tests' loopback servers, made once per test program, and the
// server certificates it signs. Clients trust the authority through the file of AuthorityFile().
#pragma once

#include <QString>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

struct TServerCertificate {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
};

// The authority's certificate as a PEM file.
QString AuthorityFile();
// A certificate for 127.0.0.1 and localhost: signed by the authority when trusted, otherwise by itself.
TServerCertificate NewServerCertificate(bool trusted);
// A certificate signed by the authority and its key, each written as a PEM file.
void WriteServerCertificate(const QString& certFile, const QString& keyFile);
