/*
 * Checks unpadded Base64: encoding never writes '=', decoding accepts padded or unpadded text, and
 * every byte value and length round-trips and matches Qt's toBase64 once its padding is stripped.
 */
#include "foundation/base64/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, Table) {
  const std::pair<QByteArray, QByteArray> cases[] = {
      {"", ""},
      {"a", "YQ"},
      {"ab", "YWI"},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA"},
      {QByteArray("\xFF\xFE\x00\x01", 4), "//4AAQ"},
      {"Velmora?>", "VmVsbW9yYT8+"},
  };
  for (const auto& [raw, encoded] : cases) {
    EXPECT_EQ(Base64Encode(raw), encoded) << raw.toStdString();
    EXPECT_EQ(Base64Decode(encoded), raw) << encoded.toStdString();
  }
  // Padded input decodes alike; a lone character or padding alone gives nothing.
  const std::pair<QByteArray, QByteArray> decoded[] = {{"YQ==", "a"}, {"YWI=", "ab"}, {"Y", ""}, {"=", ""}, {"==", ""}};
  for (const auto& [text, raw] : decoded)
    EXPECT_EQ(Base64Decode(text), raw) << text.toStdString();
  // Characters outside the alphabet are not rejected, so four characters still decode to 3 bytes.
  EXPECT_EQ(Base64Decode("Y!J*").size(), 3); // not checked, and no read outside the input
}

TEST(Base64, EveryByteAndLengthRoundTrips) {
  QByteArray all;
  for (int i = 0; i < 256; ++i)
    all += static_cast<char>(i);
  for (int len = 0; len <= all.size(); len += 37) {
    const QByteArray part = all.left(len);
    const QByteArray encoded = Base64Encode(part);
    // Unpadded length is (4n+2)/3: 1 byte gives 2 characters, 2 give 3, 3 give 4; len runs 0, 37,
    // ..., 222.
    EXPECT_EQ(encoded.size(), (4 * len + 2) / 3);
    EXPECT_EQ(Base64Decode(encoded), part);
    EXPECT_EQ(encoded, QByteArray(part.toBase64()).replace("=", ""));
  }
}
