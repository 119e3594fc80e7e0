// The messages loading, saving and searching the content show, kept beside the code that shows them and
// declared here so that the translation list names them too.
#pragma once

#include <QString>

namespace ContentMessages {
// Loading.
extern const QString kContentSkipped, kMergeSkipped, kNoRoot;
extern const QString kContentSkippedTitle, kNoMovies, kNoMovieGroups;
extern const QString kUserFileKept, kUserFileReset, kUserFileDamaged, kEmptyFile; // a user file that cannot be read
extern const QString kBaseFileUnusable, kBaseFileDamaged;                         // a base file that cannot be read
// Saving.
extern const QString kSaveRetry, kSharedUnreadable, kSharedChanged, kLoseOwnChanges, kKeepOtherChanges;
// Searching: the hint under a search that found nothing.
extern const QString kNoResultsHint;
} // namespace ContentMessages
