// Naming a session: the title dialog's answer written into the start marker, or a title made from its time.
#pragma once

#include "content/ProgramServices.h"
#include "sessions/SessionScreens.h"

#include <functional>
#include <optional>

// The session's name and moment as the title dialog shows and returns them.
struct TSessionTitleValues {
  QString title;
  TDateTime time = 0;
};
// Shows the title dialog in a mode with the values; the values confirmed, nothing when the user declined.
using TSessionTitleDialog =
    std::function<std::optional<TSessionTitleValues>(const TSessionTitleValues& values, TSessionNameMode mode)>;

// Asks for a start marker's title and time (always with dialogAnyway, else only when the option AutoSessionTitle
// is off). A confirmed answer writes TITLE, DATES and TIMESTAMP; a refusal in a mode other than renaming
// unchecks the Record action and answers false. A marker left without a title is named after its time.
bool EditSessionTitle(IProgramServices& program, ISessionScreens& screens, TXMLElement* marker, bool dialogAnyway,
                      TSessionNameMode mode, const TSessionTitleDialog& dialog);
