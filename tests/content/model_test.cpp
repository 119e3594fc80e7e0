// Item identity and lookups: localised attributes and macros, path macros, unique names, references,
// user notes, groups and stored selections.
#include "tests/content/ContentTestHost.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/SessionLogTrim.h"
#include "content/UniqueNames.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Builds one element from text and hands it to the caller, who owns it, so each test works on an
// element of its own.
std::unique_ptr<TXMLElement> Parse(const char* text) {
  auto e = std::make_unique<TXMLElement>();
  e->XMLFromString(QString::fromUtf8(text));
  return e;
}

// A store over a small content document, its views set as loading sets them.
class ContentModel : public ::testing::Test {
protected:
  // Builds the document and points the store's views at its sections by hand, as a load would,
  // without touching any file.
  void SetUp() override {
    doc = std::make_unique<TXML>();
    doc->XMLFromString(QStringLiteral(
        "<VELMORA>"
        "<MOVIES SEARCH=\"%DISPLAYNAME%;\">"
        "<MOVIE Name=\"Open\" DISPLAYNAME=\"Opening\" NOTES=\"base\" de_NOTES=\"auf\"/>"
        "<MOVIE Name=\"Close\" MOVIE=\"movies\\close.mp4\"/>"
        "<MOVIE Name=\"nil Movie\"/>"
        "</MOVIES>"
        "<IMAGES><Image Name=\"Pic\" FILENAME=\"pics\\pic.png\"/></IMAGES>"
        "<MOVIEGROUPS><MOVIEGROUP Name=\"G1\"><MOVIE Name=\"Close\"/></MOVIEGROUP>"
        "<MOVIEGROUP Name=\"G2\"><MOVIE Name=\"Open\"/><MOVIE Name=\"Close\"/></MOVIEGROUP></MOVIEGROUPS>"
        "<IMAGEGROUPS><IMAGEGROUP Name=\"IG\"><Image Name=\"Pic\"/></IMAGEGROUP></IMAGEGROUPS>"
        "<PRESENTATIONS><PRESENTATION Name=\"Intro\"><MOVIE Name=\"Open\"/></PRESENTATION></PRESENTATIONS>"
        "</VELMORA>"));
    TXMLElement* v = doc->GetElement(0);
    store.VelmoraXML = v;
    store.MoviesXML = v->GetFirstElementByName(cv::MOVIES);
    store.PredefinedImagesXML = v->GetFirstElementByName(cv::IMAGES);
    store.MovieGroupsXML = v->GetFirstElementByName(cv::MOVIEGROUPS);
    store.ImageGroupsXML = v->GetFirstElementByName(cv::IMAGEGROUPS);
    store.PresentationsXML = store.AllPresentationsXML = v->GetFirstElementByName(cv::PRESENTATIONS);
    // The placeholder is the last MOVIE, so lookups that miss can be checked against it.
    store.nilMovieXML = store.MoviesXML->GetLastElementByName(cv::MOVIE);
    // Notes start empty; tests add entries under this node.
    notes = v->NewElement(cv::USERNOTES);
    store.userNotesXML = notes;
    // These two roots are what %basedir% and %exepath% expand to in the macro and path tests.
    store.basePath = QStringLiteral("/data");
    store.exePath = QStringLiteral("/prog/");
  }
  TTestHost host;
  TContentStore store{host};
  std::unique_ptr<TXML> doc;
  TXMLElement* notes = nullptr;
};
} // namespace

// A free name is kept; a taken one gets the first free number, compared without case; a number on
// a free base name is dropped, so "Intro (3)" gives "Intro", but with "Intro" taken it gives
// "Intro (1)", not (3).
TEST(UniqueNames, NumberedCandidates) {
  const QStringList list = {"New Presentation", "New Presentation (1)"};
  struct {
    QStringList list;
    const char* text;
    const char* expected;
  } cases[] = {
      {list, "New Presentation (2)", "New Presentation (2)"},
      {list + QStringList{"new presentation (2)"}, "New Presentation (2)", "New Presentation (3)"},
      {list, "Intro", "Intro"},
      {list, "Intro (3)", "Intro"},
      {list, "Intro (3) copy", "Intro"},
      {{"Intro"}, "Intro (3)", "Intro (1)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MakeUniqueName(c.list, c.text), QString(c.expected)) << c.text;
}

// Take gives each name in turn and counts it as taken for the calls after it.
TEST(UniqueNames, NamesGivenOneAfterAnotherAreEachTheFirstFree) {
  // Decoys: each differs from a numbered name of "Intro" in one respect only.
  TUniqueNames names(
      {"Intro", "intro (1)", "Intro(2)", "Intro (3) ", "Intro  (4)", "Intro (5)x", "Intr (6)", "Intro (07)"});
  // Only "Intro" and "intro (1)" count, so Intro first gets (2); a number given with the text is
  // ignored, so "Intro (9)" gets (3); INTRO keeps its own case and gets (4); "Other (2)" drops its
  // number because Other is free.
  const struct {
    const char *text, *expected;
  } takes[] = {
      {"Intro", "Intro (2)"},     {"Intro (9)", "Intro (3)"}, {"INTRO", "INTRO (4)"},
      {"intro (1)", "intro (5)"}, {"Intro", "Intro (6)"},     {"Intro", "Intro (7)"},
      {"Other (2)", "Other"},     {"Other", "Other (1)"},     {"Intro (3)", "Intro (8)"},
  };
  for (const auto& t : takes)
    EXPECT_EQ(names.Take(t.text), QString(t.expected)) << t.text;
  // However many share one name, each new one is free and the next after the last given.
  TUniqueNames many(QStringList{});
  QSet<QString> given;
  // 2000 takes of "New" give "New", then "New (1)" up to "New (1999)", each distinct.
  for (int i = 0; i < 2000; ++i)
    given.insert(many.Take("New"));
  EXPECT_EQ(given.size(), 2000);
  EXPECT_TRUE(given.contains("New (1999)"));
}

// Every child counts, whatever its element name: the MOVIE's "Intro (1)" makes (2) the next; the
// element name "a" matches "A" without case.
TEST(UniqueNames, AttributeOfEveryChild) {
  auto list = Parse("<SEQUENCES><SEQUENCE Name=\"A\" DISPLAYNAME=\"Intro\"/><MOVIE DISPLAYNAME=\"Intro (1)\"/>"
                    "<SEQUENCE Name=\"B\"/></SEQUENCES>");
  EXPECT_EQ(MakeUniqueAttributeValue(list.get(), "Intro", cv::DISPLAYNAME), QString("Intro (2)"));
  EXPECT_EQ(MakeUniqueElementName(list.get(), "a"), QString("a (1)"));
}

// Realize looks for the locale-prefixed attribute, then along the translator's fallback list, so
// de-DE finds no de-DE_NOTES and takes de_NOTES, and X is found only as de-AT_X, the third entry.
TEST_F(ContentModel, RealizeLocalisedAttributes) {
  auto e = Parse("<MOVIE NOTES=\"plain\" en-US_NOTES=\"us\" de_NOTES=\"de\" de-AT_NOTES=\"at\" de-AT_X=\"at\"/>");
  host.useTranslator = true;
  host.translator.fallback = {"de-DE", "de", "de-AT"};
  struct {
    const char* locale;
    const char* tag;
    const char* expected;
  } cases[] = {
      {"en-US", "NOTES", "us"},
      {"de-DE", "NOTES", "de"},
      {"de-DE", "X", "at"},
      {"fr-FR", "NOTES", "de"},
  };
  // fr-FR has no attribute of its own, so the fallback list still yields "de".
  for (const auto& c : cases) {
    host.translator.locale = c.locale;
    EXPECT_EQ(store.Realize(c.tag, e.get(), host.LookupTranslator()), QString(c.expected)) << c.locale << c.tag;
  }
  // With no translator only the plain attribute counts.
  EXPECT_EQ(store.Realize("NOTES", e.get(), nullptr), QString("plain"));
}

TEST_F(ContentModel, RealizeMacros) {
  auto e = Parse("<MOVIE Name=\"n\" A=\"x%B%y\" B=\"%Name%!\" SELF=\"%SELF%\" P=\"%LOCALE_PATH%\" de_PATH=\"de\" "
                 "de-AT_PATH=\"at\" PATH=\"plain\" L=\"a%\\LOCALE%\" ONE=\"50%\" TWO=\"%%%Name%\" M1=\"%M2%\" "
                 "M2=\"%M1%\" BASE=\"%basedir%\\f\"/>");
  host.translator.fallback = {"de-DE", "de", "de-AT"};
  host.translator.locale = "de-DE";
  host.useTranslator = true;
  const TContentTranslator* xl = host.LookupTranslator();
  // Trace: A expands B, which expands Name, giving x + n! + y = "xn!y"; a macro that names itself,
  // or two naming each other, give empty; a lone % or "%%%Name%" stays as written; %LOCALE_PATH%
  // takes the localised PATH; %\LOCALE% gives a backslash and the locale, and nothing without a
  // translator.
  struct {
    const char* tag;
    bool translated;
    const char* expected;
  } cases[] = {
      {"A", false, "xn!y"},       {"SELF", false, ""}, {"P", true, "de"},
      {"L", true, "a\\de-DE"},    {"L", false, "a"},   {"ONE", false, "50%"},
      {"TWO", false, "%%%Name%"}, {"M1", false, ""},   {"BASE", false, "/data\\f"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.Realize(c.tag, e.get(), c.translated ? xl : nullptr), QString(c.expected)) << c.tag;
  auto plain = Parse("<MOVIE P=\"%LOCALE_PATH%\" PATH=\"plain\"/>");
  // An element without a localised PATH falls back to its plain PATH.
  EXPECT_EQ(store.Realize("P", plain.get(), xl), QString("plain"));
}

TEST_F(ContentModel, ExpandPath) {
  host.useTranslator = true;
  host.translator.locale = "de-DE";
  qputenv("VELMORA_TEST_DIR", "/env");
  struct {
    const char* path;
    TExpandPathLocaleBehaviour behaviour;
    QString expected;
  } cases[] = {
      {"%BaseDir%\\x", eplbIgnore, "/data\\x"},
      {"%exepath%a", eplbIgnore, "/prog/a"},
      {"C:\\\\Data\\\\x", eplbIgnore, "C:\\Data\\x"},
      {"\\\\server\\\\share", eplbIgnore, "\\\\server\\\\share"},
      {".\\x", eplbIgnore, QDir::currentPath() + "x"},
      {"%locale\\%f", eplbReplace, "de-DE\\f"},
      {"%locale%\\f", eplbRemove, "\\f"},
      {"%VELMORA_TEST_DIR%/y", eplbIgnore, "/env/y"},
      {"%VELMORA_UNSET_VARIABLE%y", eplbIgnore, "y"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.ExpandPath(c.path, c.behaviour), c.expected) << c.path;
}

// IndirectXMLFromXML needs the exact name, so "open" finds nothing and "Open" the content item;
// LookupXML ignores case and answers the placeholder for a SEQUENCE, which no content list holds.
TEST_F(ContentModel, ReferencesAndLookups) {
  auto ref = Parse("<MOVIE Name=\"open\"/>");
  EXPECT_EQ(store.IndirectXMLFromXML(ref.get()), nullptr);
  TXMLElement* open = store.MoviesXML->GetElement(0);
  EXPECT_EQ(store.LookupXML(ref.get()), open);
  auto exact = Parse("<MOVIE Name=\"Open\"/>");
  EXPECT_EQ(store.IndirectXMLFromXML(exact.get()), open);
  auto seq = Parse("<SEQUENCE Name=\"Open\"/>");
  EXPECT_EQ(store.LookupXML(seq.get()), store.nilMovieXML);
  EXPECT_EQ(store.IndirectXMLFromXML(seq.get()), nullptr);

  // The group lookup answers the member of the first group that holds the item.
  TXMLElement* g2 = store.MovieGroupsXML->GetElement(1);
  EXPECT_EQ(store.LookupXMLGroup(ref.get()), g2->GetElement(0));
  // Image names match without case too.
  auto pic = Parse("<Image Name=\"PIC\"/>");
  EXPECT_EQ(store.LookupXMLGroup(pic.get()), store.ImageGroupsXML->GetElement(0)->GetElement(0));

  // DisplayNameFromXML answers DISPLAYNAME when set; for an album it gives the folder of its
  // image's FILENAME, and a drive root keeps its backslash.
  EXPECT_EQ(store.DisplayNameFromXML(exact.get()), QString("Opening"));
  auto album = Parse("<ALBUM><Image FILENAME=\"C:\\Pics\\a.jpg\"/></ALBUM>");
  EXPECT_EQ(store.DisplayNameFromXML(album.get()), QString("C:\\Pics"));
  auto root = Parse("<ALBUM><Image FILENAME=\"C:\\a.jpg\"/></ALBUM>");
  EXPECT_EQ(store.DisplayNameFromXML(root.get()), QString("C:\\"));
}

TEST_F(ContentModel, UserNotesOverrideContent) {
  TXMLElement* g2 = store.MovieGroupsXML->GetElement(1);
  TXMLElement* member = g2->GetElement(0); // MOVIE Open inside group G2
  TXMLElement* groupNote = notes->NewElement(cv::MOVIEGROUP);
  groupNote->SetAttribute(cv::Name, "G2");
  TXMLElement* nested = groupNote->NewElement(cv::MOVIE);
  nested->SetAttribute(cv::Name, "Open");
  nested->SetAttribute(cv::NOTES, "in group");
  // The note nested under the G2 group note is found with 1 as the last argument and not with 0.
  EXPECT_EQ(store.XMLFromParallel(notes, member, false, 1), nested);
  EXPECT_EQ(store.XMLFromParallel(notes, member, false, 0), nullptr);
  EXPECT_EQ(store.IndirectAttributeFromXML(member, cv::NOTES, false, false, 1), QString("in group"));
  // NotesFromXML does not take the group note: it answers the content's "base".
  EXPECT_EQ(store.NotesFromXML(member, cv::NOTES), QString("base"));

  // With true as the third argument a note for the item is created.
  TXMLElement* created = store.XMLFromParallel(notes, member, true, 0);
  ASSERT_NE(created, nullptr);
  created->SetAttribute(cv::NOTES, "mine");
  EXPECT_EQ(store.NotesFromXML(member, cv::NOTES), QString("mine"));
  // A false third argument reads past the user note to the content.
  EXPECT_EQ(store.NotesFromXML(member, cv::NOTES, false), QString("base"));
  host.useTranslator = true;
  host.translator.locale = "de";
  host.translator.fallback = {"de"};
  created->clearAttribute(cv::NOTES);
  // With the note's attribute cleared the content answers again, now localised: de_NOTES gives
  // "auf".
  EXPECT_EQ(store.NotesFromXML(member, cv::NOTES), QString("auf"));
}

// A stored selection names a list and an item as type\name; an album stores its folder's parent
// ending in a backslash, an image its FILENAME.
TEST_F(ContentModel, StoredSelections) {
  TXMLElement* intro = store.PresentationsXML->GetElement(0);
  EXPECT_EQ(TContentStore::getSequenceName(intro), QString("PRESENTATION\\Intro"));
  auto album = Parse("<ALBUM FOLDER=\"C:\\Pics\\Holiday\"/>");
  EXPECT_EQ(TContentStore::getSequenceName(album.get()), QString("ALBUM\\C:\\Pics\\"));
  auto pic = Parse("<Image Name=\"x\" FILENAME=\"C:\\a.jpg\"/>");
  EXPECT_EQ(TContentStore::getMovieName(pic.get()), QString("Image\\C:\\a.jpg"));

  // Names match without case: g2 finds G2, and close its second member.
  store.SetCurrentSequenceAndMovieFromName("MOVIEGROUP\\g2", "MOVIE\\close");
  EXPECT_EQ(store.Current().List(), store.MovieGroupsXML->GetElement(1));
  EXPECT_EQ(store.Current().Item(), store.Current().List()->GetElement(1));
  // An item that the list does not hold falls back to its content list.
  store.SetCurrentSequenceAndMovieFromName("MOVIEGROUP\\G1", "Open");
  EXPECT_EQ(store.Current().List(), store.MoviesXML);
  EXPECT_EQ(store.Current().Item(), store.MoviesXML->GetElement(0));
  // No such list and no presentations: the first animation group.
  store.SetCurrentSequenceAndMovieFromName("PRESENTATION\\None", "");
  EXPECT_EQ(store.Current().List(), store.MovieGroupsXML->GetElement(0));
  EXPECT_EQ(store.Current().Item(), store.Current().List()->GetElement(0));
  // ALBUMS names no list here, so the list is null and the item is the placeholder, although
  // MOVIE\Open exists.
  store.SetCurrentSequenceAndMovieFromName("ALBUMS\\C:\\None", "MOVIE\\Open");
  EXPECT_EQ(store.Current().List(), nullptr);
  EXPECT_EQ(store.Current().Item(), store.nilMovieXML);
}

TEST(SessionLog, TimeStampsAndPruning) {
  // The fixed value pins how a date and time become a stamp, so any change of scale or origin
  // fails here.
  EXPECT_EQ(SessionTimeStamp(EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0)), 63932754600000LL);
  auto rec = Parse("<RECORDING><SESSIONMARKER MARKTYPE=\"START\" TIMESTAMP=\"100\"/><MOVIE TIMESTAMP=\"x\"/>"
                   "<MOVIE/><MOVIE Name=\"today\"/></RECORDING>");
  rec->GetElement(3)->SetAttribute(cv::TIMESTAMP, QString::number(SessionTimeStamp(Now())));
  // With SessionLogCutOff(0) only the entry stamped now stays: 100, "x" and a missing stamp all
  // fall before the cut-off.
  PruneSessionLog(rec.get(), SessionLogCutOff(0));
  ASSERT_EQ(rec->ElementCount(), 1);
  EXPECT_EQ(rec->GetElement(0)->GetAttribute(cv::Name), QString("today"));
  // IsDisabledValue accepts "yes" and "T" but not "No" or the empty string.
  EXPECT_TRUE(IsDisabledValue("yes") && IsDisabledValue("T") && !IsDisabledValue("No") && !IsDisabledValue(""));
}

// A time stamp is read as a whole number in any of its written forms; one that is none, or too large, counts as 0.
TEST(SessionLog, PruningReadsEveryFormOfTimeStamp) {
  const TDateTime cutOff = EncodeDate(2026, 12, 12);
  // An entry stamped exactly cut is kept and one less is dropped, so the cut-off is inclusive.
  const int64_t cut = SessionTimeStamp(cutOff);
  const QString digits = QString::number(cut), hex = QString::number(cut, 16);
  // '+' and the hex forms with $ and 0X are read, and '-' makes the stamp negative; zero padding
  // to 18 or 19 digits is fine; one past the largest 64-bit value, a leading space, trailing text
  // or an exponent counts as 0.
  const struct {
    QString text;
    bool kept;
  } cases[] = {
      {digits, true},
      {QString::number(cut - 1), false},
      {'+' + digits, true},
      {'-' + digits, false},
      {'$' + hex, true},
      {"0X" + hex, true},
      {QString("%1").arg(cut, 18, 10, QChar('0')), true},
      {QString("%1").arg(cut, 19, 10, QChar('0')), true},
      {"9223372036854775807", true},
      {"9223372036854775808", false},
      {' ' + digits, false},
      {digits + 'x', false},
      {"1e20", false},
  };
  auto rec = Parse("<RECORDING/>");
  QStringList expected;
  for (const auto& c : cases) {
    TXMLElement* entry = rec->NewElement(cv::MOVIE);
    entry->SetAttribute(cv::Name, c.text);
    // The name repeats the text so kept entries can be matched to their cases, in order.
    entry->SetAttribute(cv::TIMESTAMP, c.text);
    if (c.kept) expected << c.text;
  }
  PruneSessionLog(rec.get(), cutOff);
  QStringList kept;
  for (int i = 0; i < rec->ElementCount(); ++i)
    kept << rec->GetElement(i)->GetAttribute(cv::Name);
  EXPECT_EQ(kept, expected);
}
