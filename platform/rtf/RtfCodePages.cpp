/*
 * Maps RTF character set numbers to code pages and decodes 8-bit text by code page. A decoder is
 * built for each page the first time that page is asked for, and it is kept for later calls.
 */
#include "platform/rtf/RtfCodePages.h"

namespace {

// Any page not named here decodes as Windows-1252.
const char* EncodingNameOf(int CodePage) {
  switch (CodePage) {
  case 437:
    return "IBM437";
  case 850:
    return "IBM850";
  case 874:
    return "windows-874";
  case 932:
    return "Shift_JIS";
  case 936:
    return "GBK";
  case 949:
    return "windows-949";
  case 950:
    return "Big5";
  case 1250:
    return "windows-1250";
  case 1251:
    return "windows-1251";
  case 1253:
    return "windows-1253";
  case 1254:
    return "windows-1254";
  case 1255:
    return "windows-1255";
  case 1256:
    return "windows-1256";
  case 1257:
    return "windows-1257";
  case 1258:
    return "windows-1258";
  case 10000:
    return "macintosh";
  default:
    return "windows-1252";
  }
}

} // namespace

// A result of 0 tells the caller that the font gives no page, so the document's own page is used.
int CodePageOfCharset(int Charset) {
  switch (Charset) {
  case 0:
  case 2:
    return 1252; // ANSI; symbol fonts map their bytes as Windows-1252
  case 77:
    return 10000;
  case 128:
    return 932;
  case 129:
    return 949;
  case 134:
    return 936;
  case 136:
    return 950;
  case 161:
    return 1253;
  case 162:
    return 1254;
  case 163:
    return 1258;
  case 177:
    return 1255;
  case 178:
    return 1256;
  case 186:
    return 1257;
  case 204:
    return 1251;
  case 222:
    return 874;
  case 238:
    return 1250;
  default:
    return 0;
  }
}

QString TRtfCodePages::Decode(int CodePage, const QByteArray& Bytes) {
  auto it = fDecoders.find(CodePage);
  if (it == fDecoders.end()) {
    // Because the decoder is stateless, each call decodes its bytes alone, and a byte sequence cut
    // off in one call is not completed by the next.
    QStringDecoder decoder(EncodingNameOf(CodePage), QStringConverter::Flag::Stateless);
    // A name that this Qt cannot decode falls back to Windows-1252.
    if (!decoder.isValid()) decoder = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
    it = fDecoders.emplace(CodePage, std::move(decoder)).first;
  }
  // With no working decoder at all, each byte becomes one replacement character.
  if (!it->second.isValid()) return QString(Bytes.size(), QChar::ReplacementCharacter);
  return it->second.decode(Bytes);
}
