// Presentations, favourites and hidden pictures in the trees.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/HiddenEntries.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// The content tree holds the base movies and presentation P, with Open and P marked
// FAVORITE="YES". The user tree holds the favourites, two presentations, two albums and a session
// recording, which the tests reach through the store's user lists.
class ContentEdit : public ::testing::Test {
protected:
  void SetUp() override {
    content.XMLFromString(
        QStringLiteral("<VELMORA><MOVIES><MOVIE Name=\"Open\" FAVORITE=\"YES\"/><MOVIE Name=\"Close\"/></MOVIES>"
                       "<PRESENTATIONS><PRESENTATION Name=\"P\" FAVORITE=\"YES\"/></PRESENTATIONS></VELMORA>"));
    // In the recording, old.jpg (index 0) comes before the SESSIONMARKER (1); x.jpg (2), the movie
    // (3) and y.jpg (4) come after it.
    user.XMLFromString(QStringLiteral(
        "<VELMORA><FAVORITES/>"
        "<SEQUENCES><SEQUENCE Name=\"Intro\" DISPLAYNAME=\"Intro\" de_DISPLAYNAME=\"Einf\"><MOVIE Name=\"Open\"/>"
        "</SEQUENCE><SEQUENCE Name=\"Other\" DISPLAYNAME=\"Other\"><Image FILENAME=\"C:\\Pics\\a.jpg\"/>"
        "<Image FILENAME=\"C:\\Pics\\Sub\\b.jpg\"/></SEQUENCE></SEQUENCES>"
        "<ALBUMS><ALBUM FOLDER=\"C:\\Pics\"><Image Name=\"C:\\Pics\\a.jpg\" FILENAME=\"C:\\Pics\\a.jpg\"/></ALBUM>"
        "<ALBUM FOLDER=\"D:\\More\"/></ALBUMS>"
        "<RECORDING><Image FILENAME=\"C:\\Pics\\old.jpg\" TIMESTAMP=\"1\"/><SESSIONMARKER MARKTYPE=\"START\"/>"
        "<Image Name=\"x\" FILENAME=\"C:\\Pics\\Sub\\x.jpg\" DISPLAYNAME=\"X ray\" TIMESTAMP=\"5\"/>"
        "<MOVIE Name=\"Open\"/><Image FILENAME=\"C:\\Pics2\\y.jpg\" TIMESTAMP=\"6\"/></RECORDING></VELMORA>"));
    TXMLElement* v = content.GetElement(0);
    TXMLElement* u = user.GetElement(0);
    store.VelmoraXML = v;
    store.MoviesXML = v->GetFirstElementByName(cv::MOVIES);
    store.PresentationsXML = store.AllPresentationsXML = v->GetFirstElementByName(cv::PRESENTATIONS);
    BindUserLists(store, u);
  }
  TTestHost host;
  TContentStore store{host};
  TXML content, user;
};
} // namespace

// Names joins the Name attributes with commas, so a trailing comma means the last presentation is
// a blank one with no name.
TEST_F(ContentEdit, BlankPresentationEndsTheList) {
  TXMLElement* list = store.SequencesXML;
  store.CheckBlankSequence(list, cv::SEQUENCE);
  EXPECT_EQ(Names(list), QString("Intro,Other,"));
  // An item dropped onto the blank one names it; a new blank one follows.
  list->GetElement(2)->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "Close");
  // Two blank presentations are put at the front; after the check they are gone, and only one
  // blank is left, at the end (index 3, with no children).
  list->InsertElementBefore(list->GetElement(0), new TXMLElement(nullptr, cv::SEQUENCE));
  list->InsertElementBefore(list->GetElement(0), new TXMLElement(nullptr, cv::SEQUENCE));
  store.CheckBlankSequence(list, cv::SEQUENCE);
  EXPECT_EQ(Names(list), QString("Intro,Other,New Presentation,"));
  EXPECT_EQ(list->GetElement(3)->ElementCount(), 0);
}

TEST_F(ContentEdit, EmptyAutomaticPresentationIsRemoved) {
  TXMLElement* list = store.SequencesXML;
  for (const char* name : {"New Presentation (2)", "New Presentation", "Renamed"}) {
    TXMLElement* p = list->NewElement(cv::SEQUENCE);
    p->SetAttribute(cv::Name, name);
    // Only an empty presentation with an automatic name is removed, and the call returns true:
    // "New Presentation" and "New Presentation (2)" go, while "Renamed" stays and returns false.
    EXPECT_EQ(store.CheckXMLSourceAfterRemove(p), QString(name) != "Renamed") << name;
  }
  EXPECT_EQ(Names(list), QString("Intro,Other,Renamed"));
  EXPECT_FALSE(store.CheckXMLSourceAfterRemove(list->GetElement(0))); // it has items
}

TEST_F(ContentEdit, RenameAndDuplicate) {
  TXMLElement* list = store.SequencesXML;
  TXMLElement* other = list->GetElement(1);
  // Renaming to a name already taken gives it the first free suffix; both Name and
  // SHORTDISPLAYNAME get the new name.
  EXPECT_EQ(store.RenamePresentation(other, "Intro"), QString("Intro (1)"));
  EXPECT_EQ(other->GetAttribute(cv::SHORTDISPLAYNAME), QString("Intro (1)"));
  EXPECT_EQ(other->GetAttribute(cv::Name), QString("Intro (1)"));

  TXMLElement* intro = list->GetElement(0);
  // " (1)" is now taken by the renamed Other, so the copies get (2) and then (3). Each copy goes
  // right after Intro, so the later copy comes first in the list.
  TXMLElement* first = store.DuplicatePresentation(intro);
  TXMLElement* second = store.DuplicatePresentation(intro);
  EXPECT_EQ(Names(list), QString("Intro,Intro (3),Intro (2),Intro (1)"));
  EXPECT_EQ(first->GetAttribute(cv::DISPLAYNAME), QString("Intro (2)"));
  EXPECT_EQ(second->GetAttribute(cv::DISPLAYNAME), QString("Intro (3)"));
  // The translated display name is not carried over, but the copy keeps Intro's one movie.
  EXPECT_FALSE(second->hasAttribute("de_DISPLAYNAME"));
  EXPECT_EQ(second->ElementCount(), 1);

  // A predefined presentation copied into My Presentations becomes a SEQUENCE at its end.
  TXMLElement* copy = store.DuplicatePresentation(store.PresentationsXML->GetElement(0));
  EXPECT_EQ(copy->Name(), cv::SEQUENCE);
  EXPECT_EQ(copy->Owner(), list);
  // The copy of P is the list's last child, and its Name is empty.
  EXPECT_EQ(list->GetElement(list->ElementCount() - 1)->GetAttribute(cv::Name), QString());
}

// A favourite is found by its element name and its name, each without regard to case: an entry that matches one of
// the two only is no match. The look-up follows what is done to the list behind it.
TEST_F(ContentEdit, FavoritesAreFoundByElementAndName) {
  TXMLElement* favorites = store.FavoritesXML;
  favorites->NewElement("Image")->SetAttribute(cv::Name, "C:\\Pics\\a.jpg");
  favorites->NewElement("MOVIE")->SetAttribute(cv::Name, "Open");
  // Each look-up builds a throwaway element outside any tree, with only its element name and Name
  // set.
  const auto favorite = [this](const char* element, const char* name) {
    TXMLElement item(nullptr, element);
    item.SetAttribute(cv::Name, name);
    return store.isFavorite(&item);
  };
  const struct {
    const char* element;
    const char* name;
    bool favorite;
  } cases[] = {
      {"Image", "C:\\Pics\\a.jpg", true},  {"IMAGE", "c:\\pics\\A.JPG", true},  {"movie", "OPEN", true},
      {"MOVIE", "C:\\Pics\\a.jpg", false}, {"Image", "C:\\Pics\\b.jpg", false}, {"Image", "Open", false},
      {"MOVIES", "Open", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(favorite(c.element, c.name), c.favorite) << c.element << " " << c.name;
  // One entry removed and another added behind the look-up: as many entries as before.
  store.Removals().Delete(favorites->GetElement(0));
  favorites->NewElement("Image")->SetAttribute(cv::Name, "C:\\Pics\\b.jpg");
  // The count is still two, but a.jpg is found no more and b.jpg is, so the look-up goes by the
  // entries themselves.
  EXPECT_FALSE(favorite("Image", "C:\\Pics\\a.jpg"));
  EXPECT_TRUE(favorite("Image", "C:\\Pics\\b.jpg"));
  // Another list of favourites.
  TXMLElement other(nullptr, cv::FAVORITES);
  other.NewElement("Image")->SetAttribute(cv::Name, "C:\\Pics\\a.jpg");
  store.FavoritesXML = &other;
  EXPECT_TRUE(favorite("Image", "C:\\Pics\\a.jpg"));
  EXPECT_FALSE(favorite("MOVIE", "Open"));
  // other lives on the stack; pointing the store back keeps it from holding other once other is
  // destroyed.
  store.FavoritesXML = favorites;
}

TEST_F(ContentEdit, Favorites) {
  // The defaults are the content entries marked FAVORITE="YES": movie Open and presentation P.
  store.SetFavoritesFromDefault();
  EXPECT_EQ(Names(store.FavoritesXML), QString("Open,P"));
  auto ref = std::make_unique<TXMLElement>(nullptr, "movie");
  ref->SetAttribute(cv::Name, "open");
  // A lower-case element name and name outside the tree still match the Open favourite.
  EXPECT_TRUE(store.isFavorite(ref.get()));
  store.setFavorite(ref.get(), false, false);
  EXPECT_FALSE(store.isFavorite(store.MoviesXML->GetElement(0)));
  store.setFavorite(store.MoviesXML->GetElement(1), true, false);
  store.setFavorite(store.MoviesXML->GetElement(1), true, true);
  // Setting Close twice leaves one entry: the second call adds no duplicate.
  EXPECT_EQ(Names(store.FavoritesXML), QString("P,Close"));
}

TEST_F(ContentEdit, HidingAFolder) {
  TXMLElement* rec = store.SessionRecordXML;
  const QString before = rec->AsString();
  // Hiding C:\Pics marks its album and the album's picture, and gives the album HC as its priority
  // attribute; D:\More is not hidden, so not every album is hidden.
  store.SetImageHidden(true, "C:\\Pics");
  TXMLElement* album = store.AlbumsXML->GetElement(0);
  EXPECT_EQ(album->GetAttribute(cv::Hidden), cv::Y);
  EXPECT_EQ(album->priorityAttributeName(), cv::HC);
  EXPECT_EQ(album->GetElement(0)->GetAttribute(cv::Hidden), cv::Y);
  EXPECT_FALSE(store.AllAlbumsHidden());
  TXMLElement* other = store.SequencesXML->GetElement(1);
  EXPECT_EQ(other->GetElement(0)->GetAttribute(cv::Hidden), cv::Y);
  EXPECT_FALSE(other->GetElement(1)->hasAttribute(cv::Hidden)); // C:\Pics\Sub is another folder
  // Session entries match the folder and its subfolders by whole names, and only those of the current session.
  EXPECT_FALSE(IsMaskedSessionEntry(rec->GetElement(0)));
  EXPECT_FALSE(IsMaskedSessionEntry(rec->GetElement(4))); // C:\Pics2 is another folder
  TXMLElement* x = rec->GetElement(2);
  EXPECT_TRUE(IsMaskedSessionEntry(x));
  // A masked entry shows a fixed text as its FILENAME, keeps its TIMESTAMP and loses its Name.
  EXPECT_EQ(x->GetAttribute(cv::FILENAME), QString("A hidden image was shown"));
  EXPECT_EQ(x->GetAttribute(cv::TIMESTAMP), QString("5"));
  EXPECT_FALSE(x->hasAttribute(cv::Name));

  // Unhiding removes Hidden but leaves HC=Y on the album.
  store.SetImageHidden(false, "C:\\Pics");
  EXPECT_FALSE(album->hasAttribute(cv::Hidden));
  EXPECT_EQ(album->GetAttribute(cv::HC), cv::Y);
  // HC is cleared from each recorded entry before the comparison, so the check is that every other
  // attribute comes back as it was.
  for (int i = 0; i < rec->ElementCount(); ++i)
    rec->GetElement(i)->clearAttribute(cv::HC);
  EXPECT_EQ(rec->AsString(), before);

  // An empty folder hides every album.
  store.SetImageHidden(true, "");
  EXPECT_TRUE(store.AllAlbumsHidden());
}

// Freed through the store's removals: a current list or item that goes falls back to its placeholder (one beside it
// stays current), and a feature set that shows a shared presentation lets go of it as it goes.
TEST_F(ContentEdit, RemovalsLeaveNoCurrentListItemOrSetEntryBehind) {
  TXMLElement nilMovie(nullptr, cv::MOVIE), nilSequence(nullptr, cv::PRESENTATION);
  store.nilMovieXML = &nilMovie;
  store.nilSequenceXML = &nilSequence;
  TXMLElement* intro = store.SequencesXML->GetElement(0);
  store.Current().Select(intro, intro->GetElement(0));
  // Deleting Other, a list beside the current one, leaves the current list and item as they were.
  store.Removals().Delete(store.SequencesXML->GetElement(1));
  EXPECT_EQ(store.Current().List(), intro);
  EXPECT_EQ(store.Current().Item(), intro->GetElement(0));
  // When the current item goes, the item falls back to nilMovie while the list stays intro.
  store.Removals().Delete(intro->GetElement(0));
  EXPECT_EQ(store.Current().List(), intro);
  EXPECT_EQ(store.Current().Item(), &nilMovie);
  store.Removals().Delete(intro);
  EXPECT_EQ(store.Current().List(), &nilSequence);

  // The feature set is put under a new FEATURES element, and FeaturesXML is that element.
  TXMLElement* set = content.GetElement(0)->NewElement(cv::FEATURES)->NewElement(cv::FEATURE);
  store.FeaturesXML = dynamic_cast<TXMLElement*>(set->Owner());
  TXMLElement* shown = store.AllPresentationsXML->GetElement(0);
  TXMLElement* beside = store.AllPresentationsXML->NewElement(cv::PRESENTATION);
  beside->SetAttribute(cv::Name, "Q");
  // The set shows two shared presentations and owns a third; after the delete, beside is still in
  // AllPresentationsXML, so adding it did not move it out of its list.
  set->AddForeignElement(shown);
  set->AddForeignElement(beside);
  set->NewElement(cv::PRESENTATION)->SetAttribute(cv::Name, "Own");
  // Deleting shown takes it out of the set and out of AllPresentationsXML, and leaves Q and the
  // set's own presentation.
  store.Removals().Delete(shown);
  EXPECT_EQ(Names(set), QString("Q,Own"));
  EXPECT_EQ(store.AllPresentationsXML->ElementCount(), 1);
}
