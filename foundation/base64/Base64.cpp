/*
 * Converts bytes to unpadded base64 text, three bytes to four characters, and back again. Each
 * decoded byte is computed from the two characters it spans, through a lookup table built at
 * compile time.
 */
#include "foundation/base64/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each alphabet character to its six-bit value. Every other byte, '=' included, stays zero.
constexpr std::array<unsigned char, 256> makeValues() {
  std::array<unsigned char, 256> v{};
  for (int i = 0; i < 64; ++i)
    v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  return v;
}

constexpr std::array<unsigned char, 256> kValues = makeValues();

} // namespace

QByteArray Base64Encode(const QByteArray& bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  // This is ceil(4n/3) characters: 4 bytes give (16+2)/3 = 6, four for the full group and two for
  // the byte left over.
  QByteArray out((4 * n + 2) / 3, Qt::Uninitialized);
  char* o = out.data();
  qsizetype i = 0;
  for (; i + 3 <= n; i += 3) {
    *o++ = kAlphabet[in[i] >> 2];
    *o++ = kAlphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
    *o++ = kAlphabet[((in[i + 1] & 15) << 2) | (in[i + 2] >> 6)];
    *o++ = kAlphabet[in[i + 2] & 63];
  }
  // A leftover of one byte gives two characters and a leftover of two bytes gives three, with no
  // padding after them.
  if (n - i == 1) {
    *o++ = kAlphabet[in[i] >> 2];
    *o++ = kAlphabet[(in[i] & 3) << 4];
  } else if (n - i == 2) {
    *o++ = kAlphabet[in[i] >> 2];
    *o++ = kAlphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
    *o++ = kAlphabet[(in[i + 1] & 15) << 2];
  }
  return out;
}

QByteArray Base64Decode(const QByteArray& bytes) {
  const qsizetype n = bytes.size();
  // Four characters carry three bytes. For example, "TWE=" gives 4*3/4 = 3, less one for the '=',
  // so 2 bytes.
  qsizetype length = n * 3 / 4;
  for (qsizetype k = 1; k <= 2 && k <= n && bytes[n - k] == '='; ++k)
    --length;
  if (length <= 0) return QByteArray();
  auto value = [&](qsizetype i) { return kValues[static_cast<unsigned char>(bytes[i])]; };
  QByteArray out(length, Qt::Uninitialized);
  for (qsizetype k = 0; k < length; ++k) {
    // Byte r of a group of three comes from characters r and r + 1 of its group of four.
    const qsizetype c = k / 3 * 4 + k % 3;
    const unsigned a = value(c), b = value(c + 1);
    switch (k % 3) {
    case 0:
      out[k] = static_cast<char>((a << 2) | (b >> 4));
      break;
    case 1:
      out[k] = static_cast<char>(((a & 15) << 4) | (b >> 2));
      break;
    default:
      out[k] = static_cast<char>(((a & 3) << 6) | b);
      break;
    }
  }
  return out;
}
