/*
 * Sorts the children of a session log into rows for the log page. Each marker is a start or an
 * end, and each other child is inside or outside a session depending on the row above it. While
 * recording, the tentative end marker is added as one more row.
 */
#include "sessions/SessionRows.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "content/ContentVocabulary.h"

bool IsSessionMarker(const TXMLElement* element) {
  return element && SameText(element->Name(), cv::SESSIONMARKER);
}

std::vector<TSessionRow> SessionRows(const TXMLElement* log, TXMLElement* tentativeEnd) {
  std::vector<TSessionRow> rows;
  const int count = log ? log->ElementCount() : 0;
  // The extra slot is for the tentative end row.
  rows.reserve(count + 1);
  // Entries before any marker count as outside. For example, start, entry, end, entry gives start,
  // inside, end, outside.
  TSessionRowKind above = srkOutside;
  for (int i = 0; i < count; ++i) {
    TXMLElement* child = log->GetElement(i);
    TSessionRowKind kind;
    if (IsSessionMarker(child))
      kind = child->GetAttribute(cv::MARKTYPE) == cv::START ? srkStart : srkEnd;
    else
      kind = above == srkStart || above == srkInside ? srkInside : srkOutside;
    rows.push_back({child, kind});
    above = kind;
  }
  if (tentativeEnd) rows.push_back({tentativeEnd, srkEnd});
  return rows;
}
