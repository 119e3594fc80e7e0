// The names the session report suggests and accepts: its file name, the mail address, the export kind.
#pragma once

#include <QString>

// The session title and the report heading joined by a blank, with the characters file names cannot hold
// replaced, trimmed, with ".pdf" appended.
QString VelmoraReportFilename(const QString& title, const QString& heading);
// An "@" and, after the first one, a "." followed by at least two more characters.
bool ValidEmail(const QString& s);
// A valid address that can be handed to the mail program as a plain address: exactly one "@", none of
// "?", "&", "%", "," or blanks (no extra headers or recipients), and no leading "-" (no option).
bool MailAddressAccepted(const QString& s);
// Exactly ".html" exports HTML; anything else is PDF.
bool IsHtmlReportFile(const QString& fileName);
