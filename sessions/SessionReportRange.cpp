/*
 * Copies one session out of the log into a new RECORDING holder with no parent, leaving the log
 * itself untouched.
 */
#include "sessions/SessionReportRange.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionRows.h"
#include "content/ContentVocabulary.h"

namespace {

bool isMarker(const TXMLElement* e, const QString& type) {
  return IsSessionMarker(e) && SameText(e->GetAttribute(cv::MARKTYPE), type);
}

} // namespace

std::unique_ptr<TXMLElement> CollectReportSession(const TXMLElement* log, int startIndex,
                                                  const TXMLElement* tentativeEnd) {
  auto holder = std::make_unique<TXMLElement>(nullptr, cv::RECORDING);
  const int count = log->ElementCount();
  // from is clamped into the log; on an empty log it is 0, and neither the walk back nor the START
  // test reads an element.
  int from = std::max(0, std::min(startIndex, count - 1));
  while (from > 0 && !isMarker(log->GetElement(from), cv::START))
    --from;
  const bool started = count > 0 && isMarker(log->GetElement(from), cv::START);
  bool ended = false;
  for (int i = from; i < count && !ended; ++i) {
    const TXMLElement* child = log->GetElement(i);
    holder->AddElement(child->Clone());
    ended = isMarker(child, cv::END);
  }
  // With START, a, END, START, b and startIndex 4, the copy is START, b, and tentativeEnd is
  // appended.
  if (started && !ended && tentativeEnd) holder->AddElement(tentativeEnd->Clone());
  return holder;
}
