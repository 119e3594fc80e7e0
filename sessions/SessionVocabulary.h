// The names of the session log's elements, attributes and values, as the user file writes them.
#pragma once

#include <QString>

namespace sv {
// Each string is written exactly as it stands, case included: Image and Name are mixed case, the
// rest upper case.
inline const QString RECORDING = QStringLiteral("RECORDING");
inline const QString SESSIONMARKER = QStringLiteral("SESSIONMARKER");
inline const QString MOVIE = QStringLiteral("MOVIE");
inline const QString Image = QStringLiteral("Image");
inline const QString NOTES = QStringLiteral("NOTES");

// The names here and above are what the user file holds, so changing a spelling changes what is
// read and written.
inline const QString Name = QStringLiteral("Name");
inline const QString Hidden = QStringLiteral("Hidden");
inline const QString FILENAME = QStringLiteral("FILENAME");
inline const QString DISPLAYNAME = QStringLiteral("DISPLAYNAME");
inline const QString MARKTYPE = QStringLiteral("MARKTYPE");
inline const QString TITLE = QStringLiteral("TITLE");
inline const QString DATES = QStringLiteral("DATES");
inline const QString TIMESTAMP = QStringLiteral("TIMESTAMP");
inline const QString EXCLUDEFROMREPORT = QStringLiteral("EXCLUDEFROMREPORT");
inline const QString SAVED = QStringLiteral("SAVED");

// The values, kept apart from the names above.
inline const QString START = QStringLiteral("START");
inline const QString END = QStringLiteral("END");
inline const QString Y = QStringLiteral("Y");
} // namespace sv
