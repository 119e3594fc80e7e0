/*
 * Applies a presentation and a movie named from outside to the content store. Begin clears the
 * choice, SelectPresentation sets the presentation and records whether it found a list, and
 * SelectMovie reads that record to decide how to qualify a bare name.
 */
#include "shell/HandOver.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"

#include <utility>

QList<QStringList> THandOver::TakeDeferred() {
  // Hands over the deferred lists and leaves an empty list behind.
  return std::exchange(fDeferred, {});
}

void THandOver::Begin() {
  fPresentation.clear();
  fMovie.clear();
  fChosen = false;
}

void THandOver::SelectPresentation(TContentStore& content, const QString& value, const QString& listName) {
  // A name without a backslash is taken as belonging to listName.
  fPresentation = value.contains('\\') ? value : listName + '\\' + value;
  content.SetCurrentSequenceAndMovieFromName(fPresentation, fMovie);
  fChosen = content.Current().List() != nullptr;
}

void THandOver::SelectMovie(TContentStore& content, const QString& value, const QString& listName) {
  // A name counts as bare only while no presentation list has been found.
  const bool bare = !fChosen && !value.contains('\\');
  // A bare name that is no animation's but a group's chooses the group, which then shows from its first item.
  if (bare && !ItemFromKey(content.MoviesXML, listName + '\\' + value) &&
      ItemFromKey(content.MovieGroupsXML, cv::MOVIEGROUP + '\\' + value)) {
    SelectPresentation(content, value, cv::MOVIEGROUP);
    return;
  }
  fMovie = bare ? listName + '\\' + value : value;
  content.SetCurrentSequenceAndMovieFromName(fPresentation, fMovie);
  TCurrentItem& current = content.Current();
  // An item found in the movie list is selected under its owning element; when there is no list,
  // the item stands for both.
  if (current.Item() && current.List() == content.MoviesXML)
    current.Select(dynamic_cast<TXMLElement*>(current.Item()->Owner()), current.Item(), current.ListName());
  else if (!current.List())
    current.Select(current.Item(), current.Item(), current.ListName());
}
