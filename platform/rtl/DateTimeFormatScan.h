// A format of the date-time formatting (see FormatDateTime) read piece by piece, for the formatting itself
// and for what translates the format into other notations.
#pragma once

#include <QList>
#include <QString>

// Quoted text (Token null, Text without its quotes); an AM/PM marker (Token 'A', Text the marker as
// written: am/pm, a/p or ampm in any case); or a run of one character (Token the character, a letter in
// upper case, 'N' for an m right after an hour; each c a run of its own; Text the run as written).
struct TDateTimePiece {
  QChar Token;
  QString Text;
  int Run() const { return static_cast<int>(Text.size()); }
};

// The pieces in order. Twelve tells whether an AM/PM marker stands anywhere in the format: its hours are
// then on the 12-hour clock.
QList<TDateTimePiece> DateTimeFormatPieces(const QString& Format, bool& Twelve);
