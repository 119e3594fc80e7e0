#include "content/SessionLogTrim.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

int64_t SessionTimeStamp(TDateTime moment) {
  return TimeStampToMSecs(DateTimeToTimeStamp(moment));
}

TDateTime SessionLogCutOff(int sessionAge) {
  return std::floor(Now()) - sessionAge;
}

namespace {
// The TIMESTAMP of a log entry; 0 when absent or not a number. The plain run of digits the program writes is read
// where it stands, without a copy; any other text (a sign, hex, too long to be sure of fitting) takes the general
// conversion.
int64_t EntryTimeStamp(const TXMLElement& entry) {
  const QStringView text = entry.AttributeView(cv::TIMESTAMP);
  constexpr qsizetype kSafeDigits = 18; // below 2^63 whatever the digits
  if (text.isEmpty() || text.size() > kSafeDigits) return StrToInt64Def(text.toString(), 0);
  int64_t value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return StrToInt64Def(text.toString(), 0);
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}
} // namespace

TXMLElement* PruneSessionLog(TXMLElement* recording, TDateTime cutOff) {
  if (!recording) return recording;
  const int64_t cut = SessionTimeStamp(cutOff);
  recording->DeleteElementsIf([&](TXMLElement* child) { return EntryTimeStamp(*child) < cut; });
  return recording;
}

void DropUnpairedMarkers(TXMLElement* recording) {
  if (!recording) return;
  bool open = false;
  recording->DeleteElementsIf([&](TXMLElement* child) {
    if (!SameText(child->Name(), cv::SESSIONMARKER)) return false;
    const QString type = child->GetAttribute(cv::MARKTYPE);
    const bool start = AnsiSameText(type, cv::START), end = AnsiSameText(type, cv::END);
    if ((start && open) || (end && !open)) return true;
    if (start) open = true;
    if (end) open = false;
    return false;
  });
}
