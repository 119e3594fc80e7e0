// Which part of the session log a report covers.
#pragma once

#include <memory>

class TXMLElement;

// Clones of the log's children from the last START marker at or before startIndex (from the first child
// without one) up to and including the first END marker, into a standalone holder. A started session whose
// end is not in the log gets a clone of tentativeEnd, which holds the conclusion typed so far.
std::unique_ptr<TXMLElement> CollectReportSession(const TXMLElement* log, int startIndex,
                                                  const TXMLElement* tentativeEnd);
