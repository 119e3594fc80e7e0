// The messages the hand-over of downloaded updates shows, kept beside the code that shows them and declared
// here so that the translation list names them too.
#pragma once

#include <QString>

namespace UpdateMessages {
extern const QString kNeedsRights;      // the updates change what the user may not
extern const QString kUntrustedProgram; // the update program that came with them cannot be trusted
extern const QString kCannotRun;        // the update program did not start
extern const QString kNotSigned;        // an update is not what its publisher signed
} // namespace UpdateMessages
