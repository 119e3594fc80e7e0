// Keeping the session log (RECORDING) tidy when the user file is loaded and saved.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <cstdint>

class TXMLElement;

// The session time stamp of a moment: day number (1 January of year 1 is day 1) x 86,400,000 + milliseconds of the day.
int64_t SessionTimeStamp(TDateTime moment);
// Today at midnight minus the given number of days: the cut-off of the log at load and at save.
TDateTime SessionLogCutOff(int sessionAge);
// Deletes every child whose TIMESTAMP (0 when absent or not a number) is older than the cut-off; returns recording.
TXMLElement* PruneSessionLog(TXMLElement* recording, TDateTime cutOff);
// Deletes a START marker while a session is open and an END marker while none is; a trailing START stays.
void DropUnpairedMarkers(TXMLElement* recording);
