// Restoring the current list and item from their stored keys ("element\name").
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {
// From start on, among its siblings of the same element name, the first whose attribute equals the value
// (without regard to case); the stop element ends the walk.
TXMLElement* FindSibling(TXMLElement* start, const QString& attribute, const QString& value, TXMLElement* stop) {
  // A null start gives null. The walk follows only the later siblings with start's element name,
  // never earlier ones.
  TXMLElementHolder* owner = start ? start->Owner() : nullptr;
  for (TXMLElement* e = start; e && e != stop; e = owner ? owner->GetNextElementByName(e) : nullptr)
    if (AnsiSameText(e->GetAttributeEx(attribute), value)) return e;
  return nullptr;
}

TXMLElement* FirstChild(TXMLElement* list, const QString& name) {
  return list ? list->GetFirstElementByName(name) : nullptr;
}
} // namespace

// X\n looks for an element named X whose FILENAME (when set) or Name equals n without regard to
// case. A key without a backslash looks for a MOVIE named by the whole key.
TXMLElement* ItemFromKey(TXMLElement* list, const QString& key) {
  const int cut = key.indexOf('\\');
  const QString element = cut < 0 ? cv::MOVIE : key.left(cut);
  const QString name = cut < 0 ? key : key.mid(cut + 1);
  for (TXMLElement* e = FirstChild(list, element); e; e = list->GetNextElementByName(e)) {
    const QString file = e->GetAttributeEx(cv::FILENAME);
    if ((!file.isEmpty() && AnsiSameText(file, name)) || AnsiSameText(e->GetAttributeEx(cv::Name), name)) return e;
  }
  return nullptr;
}

void TContentStore::SetCurrentSequenceAndMovieFromName(const QString& seqName, const QString& movieName) {
  // The list.
  const int cut = seqName.indexOf('\\');
  const QString listPart = cut < 0 ? QString() : seqName.left(cut);
  const QString listName = cut < 0 ? seqName : seqName.mid(cut + 1);
  const bool albumKey = SameText(listPart, cv::ALBUMS);
  TXMLElement* start = nullptr;
  QString key = cv::Name;
  // Without a list part, or with SEQUENCE, the sequences are searched. Albums match on FOLDER, and
  // an unknown part searches onward from the current list.
  if (cut < 0 || SameText(listPart, cv::SEQUENCE))
    start = FirstChild(SequencesXML, cv::SEQUENCE);
  else if (SameText(listPart, cv::MOVIEGROUP))
    start = FirstChild(MovieGroupsXML, cv::MOVIEGROUP);
  else if (SameText(listPart, cv::PRESENTATION))
    start = FirstChild(PresentationsXML, cv::PRESENTATION);
  else if (SameText(listPart, cv::IMAGEGROUP))
    start = FirstChild(ImageGroupsXML, cv::IMAGEGROUP);
  else if (albumKey) {
    start = FirstChild(AlbumsXML, cv::ALBUM);
    key = cv::FOLDER;
  } else
    start = fCurrent.List();
  TXMLElement* list = FindSibling(start, key, listName, nilSequenceXML);
  // An unmatched list falls back to the first sequence, then, unless the key named albums, to the
  // first movie group.
  if (!list) list = FirstChild(SequencesXML, cv::SEQUENCE);
  if (!list && !albumKey && MovieGroupsXML && MovieGroupsXML->ElementCount() > 0) list = MovieGroupsXML->GetElement(0);

  // The item and the list it falls back to.
  const int itemCut = movieName.indexOf('\\');
  const QString element = itemCut < 0 ? cv::MOVIE : movieName.left(itemCut);
  const QString name = itemCut < 0 ? movieName : movieName.mid(itemCut + 1);
  TXMLElement* fallback = nullptr;
  if (SameText(element, cv::Image)) {
    const QString folder = ExcludeTrailingPathDelimiter(ExtractFilePath(name));
    // A picture on disk falls back to the album of its folder, compared exactly with trailing
    // separators dropped. Any other picture falls back to the predefined images, a movie to all
    // movies, and other elements to none.
    if (!folder.isEmpty() && FileExists(name)) {
      for (TXMLElement* a = FirstChild(AlbumsXML, cv::ALBUM); a; a = AlbumsXML->GetNextElementByName(a))
        if (ExcludeTrailingPathDelimiter(a->GetAttribute(cv::FOLDER)) == folder) {
          fallback = a;
          break;
        }
    } else
      fallback = PredefinedImagesXML;
  } else if (SameText(element, cv::MOVIE))
    fallback = MoviesXML;

  TXMLElement* item = nullptr;
  // A missing or nil list selects no item, so nilMovieXML is selected.
  if (list && list != nilSequenceXML) {
    // An empty item key takes the list's first movie.
    if (movieName.isEmpty())
      item = FirstChild(list, element);
    else {
      item = ItemFromKey(list, movieName);
      if (!item && fallback) {
        // The list becomes the fallback even when its search by Name finds nothing, so the next
        // step then takes the fallback's first element.
        list = fallback;
        for (TXMLElement* e = FirstChild(fallback, element); e && !item; e = fallback->GetNextElementByName(e))
          if (AnsiSameText(e->GetAttribute(cv::Name), name)) item = e;
      }
      if (!item && list && list->ElementCount() > 0) item = list->GetElement(0);
      // As a last resort, the first element of the first sequence.
      if (!item && SequencesXML && SequencesXML->ElementCount() > 0) {
        list = SequencesXML->GetElement(0);
        if (list->ElementCount() > 0) item = list->GetElement(0);
      }
    }
  }
  // The keys stay as given, also when they matched nothing, so that the settings keep them.
  fCurrent.Select(list, item ? item : nilMovieXML, seqName, movieName);
}
