// Storing one XML tree as the difference from another and rebuilding it. A diff tree is an ordinary
// tree whose element and attribute names may start with a marker; the rest of the name is the one meant.
#pragma once

#include "foundation/xml/XMLModel.h"

#include <QHash>
#include <QString>
#include <vector>

enum TDiffMarker {
  dmPlain,  // no marker
  dmSkip,   // "@@x", "velmora:SKIP_": the base node is kept unchanged
  dmSeek,   // "velmora:SEEK_", "velmora:HERE_": find the base node of this name and Name, copying those passed
  dmFind,   // "velmora:FIND_": as seek, searching again from the first base node without copying
  dmMatch,  // "@@=": merge with the base node of the same Name (case ignored)
  dmDelete, // "@@-", "velmora:DELE_": the base node is left out
  dmInsert, // "@@+", "velmora:PLUS_": the marked node is added
  dmBack,   // "@@<", "velmora:BACK_": the result so far becomes the base and merging starts again
};

// The prefix of every long marker; XMLStripSchema removes the elements that still carry it.
inline const QString kDiffPrefix = QStringLiteral("velmora:");

// The marker of a name (tested exactly, in the order above) and the name without it.
TDiffMarker ClassifyDiffMarker(const QString& name, QString& plainName);

// One step of a line difference: a line of A only, of B only, or of both.
struct TDiffStep {
  enum TKind { dsSame, dsRemoved, dsAdded } kind;
  int a, b; // line in A (dsSame, dsRemoved) and in B (dsSame, dsAdded)
};
// The longest-common-subsequence difference of two lists of lines, in order; within a run of changes
// the removed lines come before the added ones.
std::vector<TDiffStep> DiffSteps(const TStringList& A, const TStringList& B);
// The same as lines: common lines as they are, lines only in A after "-", lines only in B after "+".
TStringList DiffStringLists(const TStringList& A, const TStringList& B);

// Builds target's attributes from a base element and a diff element.
void MergeAttributes(const TXMLElement* base, const TXMLElement* diff, TXMLElement* target);

// The identity of a child among its siblings in a merge: element name and Name, both exact. A merge completes
// its result with the base children it neither deleted nor changed whose identity the result lacks (of several
// base children of one identity, as many as the result holds fewer of).
QString MergeChildKey(const TXMLElement* e);
// How many children of a holder have each key.
QHash<QString, int> MergeKeyCounts(const TXMLElementHolder* h);
// Whether a merge takes the plain diff child d for a change of the base child b it meets, rather than for a
// child that follows the base children.
bool MergeTakesAsChange(const TXMLElement* d, const TXMLElement* b);
