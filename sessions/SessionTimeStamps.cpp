/*
 * Converts the log's numeric TIMESTAMP attribute to a TDateTime and back. A marker's TIMESTAMP and
 * its display DATES are always written together from one moment.
 */
#include "sessions/SessionTimeStamps.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "content/ContentVocabulary.h"

namespace {
constexpr int64_t kMsPerDay = 86400000;
}

TDateTime SessionStampMoment(const QString& timeStamp, TDateTime now) {
  const int64_t value = StrToInt64Def(timeStamp.trimmed(), 0);
  // Unparsable text gives 0. Any value whose day part is 0 or below is no moment: 86,399,999 gives
  // now, while 86,400,000 gives day 1 at 0 ms.
  if (value / kMsPerDay <= 0) return now;
  try {
    return TimeStampToDateTime({int(value % kMsPerDay), int(value / kMsPerDay)});
  } catch (const EConvertError&) {
    return now;
  }
}

void SetMarkerTimeStamp(TXMLElement* element, const QString& format, const TXMLElement* source, TDateTime now) {
  // A missing source or an empty TIMESTAMP takes now without parsing anything.
  const QString sourceStamp = source ? source->GetAttribute(cv::TIMESTAMP) : QString();
  WriteMarkerMoment(element, format, sourceStamp.isEmpty() ? now : SessionStampMoment(sourceStamp, now));
}

void WriteMarkerMoment(TXMLElement* element, const QString& format, TDateTime moment) {
  element->SetAttribute(cv::DATES, FormatDateTime(format, moment));
  element->SetAttribute(cv::TIMESTAMP, QString::number(TimeStampToMSecs(DateTimeToTimeStamp(moment))));
}

QString FormatXMLTimeStamp(const TXMLElement* element, const QString& format, TDateTime now) {
  return FormatDateTime(format, SessionStampMoment(element->GetAttribute(cv::TIMESTAMP), now));
}
