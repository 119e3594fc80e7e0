// The update server's reply to the online check, and the texts sent with the check.
#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

// The fields of a reply line: its parts between "!" characters; none for an empty line.
QStringList SplitReplyFields(const QString& line);
// The lines of a reply body that matter: split at line ends and at every "<BR>" or "<BR/>" (any case);
// without lines that are empty, begin with "<" or "#", or have two or three fields. At most maxLines.
QStringList ReplyLines(const QByteArray& body, int maxLines);
// name=value pairs joined with "&", leaving out empty values; a pair holding a blank, a control
// character, a double quote or "&" is quoted, its inner quotes doubled.
QString CheckQuery(const QList<QPair<QString, QString>>& pairs);
// The text up to and including its last "/" or "\"; empty when it has neither.
QString URLFolder(const QString& address);
// The credentials for an update's description and files, made from the reply line's first three fields.
QPair<QString, QString> UpdateCredentials(const QString& product, const QString& version, const QString& date);
