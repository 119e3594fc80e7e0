// The code pages of RTF's 8-bit text: \ansicpg, \fcharset and the bytes of \'hh.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <map>

// The code page a font's \fcharset names; 0 when the character set is not known.
int CodePageOfCharset(int Charset);

// Decodes bytes by code page, keeping one decoder per page; an unknown page reads as Windows-1252.
class TRtfCodePages {
public:
  QString Decode(int CodePage, const QByteArray& Bytes);

private:
  std::map<int, QStringDecoder> fDecoders;
};
