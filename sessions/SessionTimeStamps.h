// The time stamps of the session log: TIMESTAMP holds the moment as day number x 86,400,000 + milliseconds of
// the day, local time (1 January of year 1 is day 1); DATES holds the same moment as display text.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <cstdint>

class TXMLElement;

// The moment of a TIMESTAMP value; now when it names no moment (not a number, 0, negative, past year 9999).
TDateTime SessionStampMoment(const QString& timeStamp, TDateTime now);
// Writes DATES (in format) and TIMESTAMP of element: source's moment when source has a TIMESTAMP, else now.
void SetMarkerTimeStamp(TXMLElement* element, const QString& format, const TXMLElement* source, TDateTime now);
// Writes DATES (in format) and TIMESTAMP of element for the moment.
void WriteMarkerMoment(TXMLElement* element, const QString& format, TDateTime moment);
// The element's moment in format (now when its TIMESTAMP names none).
QString FormatXMLTimeStamp(const TXMLElement* element, const QString& format, TDateTime now);
