#include "shell/HandOver.h"

#include "foundation/xml/XMLModel.h"
#include "library/ContentStore.h"

#include <utility>

QList<QStringList> THandOver::TakeDeferred() {
  return std::exchange(fDeferred, {});
}

void THandOver::Begin() {
  fPresentation.clear();
  fMovie.clear();
  fChosen = false;
}

void THandOver::SelectPresentation(TContentStore& content, const QString& value, const QString& listName) {
  fPresentation = value.contains('\\') ? value : listName + '\\' + value;
  content.SetCurrentSequenceAndMovieFromName(fPresentation, fMovie);
  fChosen = content.currentSequenceXML != nullptr;
}

void THandOver::SelectMovie(TContentStore& content, const QString& value, const QString& listName) {
  fMovie = !fChosen && !value.contains('\\') ? listName + '\\' + value : value;
  content.SetCurrentSequenceAndMovieFromName(fPresentation, fMovie);
  TXMLElement*& sequence = content.currentSequenceXML;
  if (content.currentMovieXML && sequence == content.MoviesXML)
    sequence = dynamic_cast<TXMLElement*>(content.currentMovieXML->Owner());
  else if (!sequence)
    sequence = content.currentMovieXML;
}
