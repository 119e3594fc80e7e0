// Update descriptions are signed by their publisher: an Ed25519 signature (64 bytes) of the description's
// bytes as published, kept beside it, "<address>.sig" on the update server. The update cache keeps both
// beside the update file made from them: the description as it came ("<update file stem>.xml") and its
// signature ("<update file stem>.xml.sig").
#pragma once

#include <QByteArray>
#include <QString>

// The publisher's public key that this build ships (32 bytes, base64).
extern const char kShippedUpdateKey[];
// Where the installation may name another key: the machine settings' value UpdatePublicKey (base64) under
// this key.
QString UpdateKeySettingPath();
// The public key the installation trusts (32 bytes): its setting when it holds a key, else the shipped one.
// A program running as root reads the setting only from a machine settings file that root alone can change.
QByteArray UpdatePublicKey();
// The signature is the key's signature of the bytes.
bool VerifyUpdateSignature(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey);

// The signed description kept beside an update file, and the signature beside a description.
QString SignedDescriptionPath(const QString& updateFile);
QString SignaturePath(const QString& description);
// Keeps the description as it came and its signature beside the update file (each written atomically).
void StoreSignedDescription(const QString& updateFile, const QByteArray& description, const QByteArray& signature);
// Removes an update file and the signed description kept beside it.
void DeleteUpdateFile(const QString& updateFile);
