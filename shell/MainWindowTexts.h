// Texts the main window's code shows, kept beside the code that shows them and declared here so that the
// translation list names them too.
#pragma once

#include <QString>

namespace MainWindowTexts {
extern const QString kUsageQuestion;        // whether usage data may be collected
extern const QString kLibrariesFailed;      // the movie libraries could not be loaded
extern const QString kPdfReader;            // the program the user guide needs
extern const QString kNoPdfReader;          // no program opens PDF files, and none is offered
extern const QString kUserGuideUnavailable; // the user guide could not be opened

// The start: an address on the command line that is not https, a setting a parameter file may not make, a window
// that could not be prepared.
extern const QString kHttpsRefused, kCommandLine, kParamFileRefused, kCannotStart;
// The end of the title of a start that runs beside the one writing the same user's files.
extern const QString kBesideSuffix;
// A start with --Admin that could not start the program again with the user's rights (%1: why).
extern const QString kNotRestarted;
} // namespace MainWindowTexts
