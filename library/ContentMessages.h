// The messages loading and saving the content show, kept beside the code that shows them and declared here so
// that the translation list names them too.
#pragma once

#include <QString>

namespace ContentMessages {
// Loading.
extern const QString kContentSkipped, kMergeSkipped, kNoRoot;
// Saving.
extern const QString kSaveRetry, kSharedUnreadable, kSharedChanged, kLoseOwnChanges, kKeepOtherChanges;
} // namespace ContentMessages
