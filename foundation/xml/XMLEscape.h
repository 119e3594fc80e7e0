// Escaping of XML values: numeric references for what cannot stand raw, the seven named entities.
#pragma once

#include <QString>
#include <QStringView>

// A leading blank, TAB, CR or LF, a CR or LF that is not half of an inner CR LF pair, every character
// above 127 and every control character other than TAB become "&#" code ";"; < > & ' " become their named
// references; the rest stays.
QString XMLEscape(const QString& s);
// The same, appended to out.
void AppendXMLEscaped(QString& out, QStringView s);
// Replaces numeric ("&#65;", "&#x41;") and named references (case ignored). Raises "Escape sequence
// error:" for an "&" without ";" and "Escape code error: " for an unknown reference.
QString XMLUnescape(const QString& s);
QString XMLUnescape(QStringView s);
// The same, written at out, which may be where s starts (references only shorten the text); returns
// where the text written ends.
QChar* XMLUnescapeTo(QChar* out, QStringView s);
