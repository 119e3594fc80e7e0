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

TXMLElement* PruneSessionLog(TXMLElement* recording, TDateTime cutOff) {
  if (!recording) return recording;
  const int64_t cut = SessionTimeStamp(cutOff);
  recording->DeleteElementsIf(
      [&](TXMLElement* child) { return StrToInt64Def(child->GetAttribute(cv::TIMESTAMP), 0) < cut; });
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
