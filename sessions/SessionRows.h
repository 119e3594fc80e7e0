// The rows of the session log as the log page shows them: one per child of RECORDING, each with its kind.
#pragma once

#include <vector>

class TXMLElement;

// An entry outside any session, an end marker, an entry inside a session, a start marker.
enum TSessionRowKind { srkOutside = 0, srkEnd = 1, srkInside = 2, srkStart = 3 };

struct TSessionRow {
  TXMLElement* element;
  TSessionRowKind kind;
};

// True for a SESSIONMARKER child (the name without regard to case).
bool IsSessionMarker(const TXMLElement* element);
// A marker is a start when its MARKTYPE is exactly "START"; an entry is inside a session when the row above
// it is a start marker or an entry inside. With tentativeEnd (recording) one more row, an end marker, follows.
std::vector<TSessionRow> SessionRows(const TXMLElement* log, TXMLElement* tentativeEnd);
