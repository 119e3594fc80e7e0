// Base64 of RFC 4648's standard alphabet, written without "=" padding (pictures embedded in exports).
#pragma once

#include <QByteArray>

// ceil(4n/3) characters for n bytes.
QByteArray Base64Encode(const QByteArray& bytes);
// Three bytes for every four characters, less one for each "=" that ends the input (at most two).
// Input with or without padding decodes alike; characters outside the alphabet count as zero.
QByteArray Base64Decode(const QByteArray& bytes);
