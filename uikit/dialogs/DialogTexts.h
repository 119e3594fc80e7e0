// Texts the about box and the offer of a support program show through their translators, kept beside the code
// that shows them and declared here so that the translation list names them too.
#pragma once

#include <QString>

namespace DialogTexts {
// The about box: its title, links, button and the licence it may open.
extern const QString kAbout, kCredits, kTechInfo, kOK, kClose, kEULALink, kEULAMissing, kEULAUnavailable;
// A support program that is too old, and a download page that cannot be opened.
extern const QString kOutOfDate, kOutOfDateTitle, kNoWebPage, kError;
} // namespace DialogTexts
