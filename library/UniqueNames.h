// Unique names for new and copied presentations: "Name", then "Name (1)", "Name (2)", ...
#pragma once

#include <QString>
#include <QStringList>

class TXMLElementHolder;

// The text before a trailing " (n)" (and whatever follows it) is the base; the first of base, "base (1)",
// "base (2)", ... not in the list (compared without regard to case) is returned.
QString MakeUniqueName(const QStringList& list, const QString& text);
// Unique among that attribute of every child of the holder (an absent attribute counts as an empty name).
QString MakeUniqueAttributeValue(TXMLElementHolder* holder, const QString& text, const QString& attribute);
// Unique among the children's Name.
QString MakeUniqueElementName(TXMLElementHolder* holder, const QString& text);
