// The names the session report suggests and accepts: its file name, the mail address, the export kind, and the
// session title as the report and the mail show it.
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
// The title as a unit of its own direction wherever it stands beside other text (the report, its HTML, the
// mail's subject), when it holds marks of direction: set apart between a first-strong isolate and its pop, each
// of its own marks closed within it, and a closing mark that would end text around it dropped. Other titles
// are returned as they are.
QString IsolatedTitle(const QString& title);
