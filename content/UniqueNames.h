// Unique names for new and copied presentations: "Name", then "Name (1)", "Name (2)", ...
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TXMLElementHolder;

// The names taken in a list (compared without regard to case), for giving new names one after another: each
// name given is taken from then on, and costs about as much as its text, however many names share its base.
class TUniqueNames {
public:
  explicit TUniqueNames(const QStringList& taken);
  // That attribute of every child of the holder (an absent attribute counts as an empty name).
  TUniqueNames(const TXMLElementHolder* holder, const QString& attribute);

  // The text before a trailing " (n)" (and whatever follows it) is the base; the first of base, "base (1)",
  // "base (2)", ... not taken is returned and taken.
  QString Take(const QString& text);

private:
  bool taken(const QString& name) const;
  void take(const QString& name);
  QSet<QString> fTaken; // case-folded
  // Case-folded base: the lowest n below which every "base (n)" is taken.
  QHash<QString, int> fNext;
};

// One name unique in the list.
QString MakeUniqueName(const QStringList& list, const QString& text);
// Unique among that attribute of every child of the holder (an absent attribute counts as an empty name).
QString MakeUniqueAttributeValue(TXMLElementHolder* holder, const QString& text, const QString& attribute);
// Unique among the children's Name.
QString MakeUniqueElementName(TXMLElementHolder* holder, const QString& text);
