// Rich text (RTF) read into and written from a QTextDocument. The reader takes outside input: it
// never raises, bounds its group depth and numbers, and runs in time linear in the input. The
// writer has one 7-bit form and is a fixed point: what it wrote reads back to the same document
// and writes again to the same text, so comparing two written forms tells whether text changed.
#pragma once

#include <QString>

class QTextDocument;

// Replaces Doc's content with Rtf. A text that does not start with "{\rtf" is taken as plain text.
// Pictures and destinations the reader does not know are left out.
void RtfToDocument(const QString& Rtf, QTextDocument& Doc);
QString DocumentToRtf(const QTextDocument& Doc);
// The text Rtf shows, lines separated by '\n'.
QString RtfToPlainText(const QString& Rtf);
