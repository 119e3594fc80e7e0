#include "foundation/xml/XMLDiff.h"

#include "tests/platform/TempHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TXMLElement> element(const QString& text) {
  auto e = std::make_unique<TXMLElement>();
  e->XMLFromString(text);
  return e;
}

// The children of a holder as text, one line each, without line breaks.
QString childrenText(const TXMLElementHolder& h) {
  QString s;
  for (int i = 0; i < h.ElementCount(); ++i)
    s += h.GetElement(i)->AsString().remove("\r\n");
  return s;
}

QString diffText(const QString& base, const QString& now) {
  TXMLElement diff(nullptr, "L");
  diff.XMLFromDiff(element(base).get(), element(now).get());
  return childrenText(diff);
}

// What a load gives back: the base merged with the diff, leftover markers stripped.
QString mergeText(const QString& base, const QString& diff) {
  auto b = element(base);
  TXMLElement merged(nullptr, "L");
  merged.XMLFromMerge(b.get(), element(diff).get());
  merged.XMLStripSchema();
  return childrenText(merged);
}

QString roundTrip(const QString& base, const QString& now) {
  TXMLElement diff(nullptr, "L");
  diff.XMLFromDiff(element(base).get(), element(now).get());
  return mergeText(base, diff.AsString());
}

QString lines(const TStringList& sl) {
  return sl.ToQStringList().join(',');
}

TStringList list(const QString& commaText) {
  TStringList sl;
  if (!commaText.isEmpty()) sl.SetCommaText(commaText);
  return sl;
}

} // namespace

TEST(XMLDiff, DiffStringLists) {
  const struct {
    const char *a, *b, *want;
  } cases[] = {
      {"x", "y", "-x,+y"},
      {"a,x", "x,b", "-a,x,+b"},
      {"x", "x,x", "+x,x"},
      {"a,b,c", "a,c", "a,-b,c"},
      {"", "a", "+a"},
      {"a,b", "", "-a,-b"},
      {"a,b,c,d", "a,x,y,d", "a,-b,-c,+x,+y,d"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lines(DiffStringLists(list(c.a), list(c.b))), c.want) << c.a << " / " << c.b;
}

// Lists too long for the full table still give a true difference: the changed lines removed, then added.
TEST(XMLDiff, DiffStringListsOfLongLists) {
  const int n = 6000;
  TStringList a, b, want;
  for (int i = 0; i < n; ++i) {
    a.Add("a" + QString::number(i));
    b.Add("b" + QString::number(i));
  }
  a.Add("end");
  b.Add("end");
  for (int i = 0; i < n; ++i)
    want.Add("-a" + QString::number(i));
  for (int i = 0; i < n; ++i)
    want.Add("+b" + QString::number(i));
  want.Add("end");
  EXPECT_EQ(lines(DiffStringLists(a, b)), lines(want));
}

TEST(XMLDiff, ClassifyDiffMarker) {
  const struct {
    const char* name;
    TDiffMarker marker;
    const char* plain;
  } cases[] = {
      {"@@xA", dmSkip, "A"},
      {"velmora:SKIP_A", dmSkip, "A"},
      {"velmora:SEEK_A", dmSeek, "A"},
      {"velmora:HERE_A", dmSeek, "A"},
      {"velmora:FIND_A", dmFind, "A"},
      {"@@=A", dmMatch, "A"},
      {"@@-A", dmDelete, "A"},
      {"velmora:DELE_A", dmDelete, "A"},
      {"@@+A", dmInsert, "A"},
      {"velmora:PLUS_A", dmInsert, "A"},
      {"@@<", dmBack, ""},
      {"velmora:BACK_A", dmBack, "A"},
      {"Velmora:SKIP_A", dmPlain, "Velmora:SKIP_A"},
      {"@@XA", dmPlain, "@@XA"},
      {"A", dmPlain, "A"},
      {"", dmPlain, ""},
  };
  for (const auto& c : cases) {
    QString plain;
    EXPECT_EQ(ClassifyDiffMarker(c.name, plain), c.marker) << c.name;
    EXPECT_EQ(plain, c.plain) << c.name;
  }
}

TEST(XMLDiff, TreesWrittenAsDifferences) {
  const QString base = "<L><P Name=\"a\"/><P Name=\"b\" Color=\"1\"/><P Name=\"c\"/></L>";
  const struct {
    const char* now;
    const char* diff;
  } cases[] = {
      {"<L><P Name=\"a\"/><P Name=\"b\" Color=\"1\"/><P Name=\"c\"/></L>", ""},
      {"<L><P Name=\"a\"/><P Name=\"b\" Color=\"1\"/><P Name=\"c\"/><Q/><P Name=\"d\"/></L>", "<Q/><P Name=\"d\"/>"},
      {"<L><P Name=\"a\"/><P Name=\"c\"/></L>", "<velmora:SKIP_P/><velmora:DELE_P/>"},
      {"<L><N/><P Name=\"a\"/><P Name=\"b\" Color=\"1\"/><P Name=\"c\"/></L>", "<velmora:PLUS_N/>"},
      {"<L><P Name=\"a\"/><P Name=\"b\" Color=\"2\"/><P Name=\"c\"/></L>",
       "<velmora:SKIP_P/><P Name=\"b\" velmora:DELE_Color=\"1\" Color=\"2\"/>"},
      // Only the last child changed: the leading skip stays, so the change meets its own base child.
      {"<L><P Name=\"a\"/><P Name=\"b\" Color=\"1\"/><P Name=\"c\" Size=\"3\"/></L>",
       "<velmora:SKIP_P/><velmora:SKIP_P/><P Name=\"c\" Size=\"3\"/>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(diffText(base, c.now), c.diff) << c.now;
  // A child whose text alone differs is replaced: the text goes with the diff.
  EXPECT_EQ(diffText("<L><T Name=\"a\">old</T><T Name=\"b\"/></L>", "<L><T Name=\"a\">new</T><T Name=\"b\"/></L>"),
            "<velmora:DELE_T/><velmora:PLUS_T Name=\"a\">new</velmora:PLUS_T>");
  // Children appended to an empty base whose names read as skips: there is no base child behind them to
  // drop them for, so they stay.
  EXPECT_EQ(diffText("<L/>", "<L><velmora:SKIP_P/></L>"), "<velmora:SKIP_P/>");
  EXPECT_EQ(diffText("<L><P/></L>", "<L><P/><@@xQ/><@@xR/></L>"), "<@@xQ/>");
}

TEST(XMLMerge, LoadGivesBackWhatWasSaved) {
  const char* cases[][2] = {
      // attribute changed, removed, added, on the last child and in the middle
      {"<L><P Name=\"a\" C=\"1\"/><P Name=\"b\" C=\"1\"/></L>",
       "<L><P Name=\"a\" C=\"1\"/><P Name=\"b\" C=\"2\"/></L>"},
      {"<L><P Name=\"a\" C=\"1\" S=\"3\"/><P Name=\"b\"/></L>", "<L><P Name=\"a\" S=\"3\"/><P Name=\"b\"/></L>"},
      {"<L><P Name=\"a\" C=\"1\" S=\"3\"/><P Name=\"b\"/></L>",
       "<L><P Name=\"a\" C=\"9\" S=\"3\"/><P Name=\"b\"/></L>"},
      {"<L><P Name=\"a\" C=\"1\"/></L>", "<L><P Name=\"a\" C=\"1\" D=\"5\"/></L>"},
      {"<L><P Name=\"a\" A=\"1\" B=\"2\" C=\"3\"/></L>", "<L><P Name=\"a\" A=\"9\" B=\"2\"/></L>"},
      // nameless children with changed attributes
      {"<L><X c=\"1\"/><X c=\"2\"/></L>", "<L><X c=\"1\"/><X c=\"3\"/></L>"},
      {"<L><X c=\"1\"/></L>", "<L><X c=\"1\" d=\"2\"/></L>"},
      // the items of the last of two presentations, and a deeper attribute
      {"<L><S Name=\"1\"><M Name=\"x\"/></S><S Name=\"2\"><M Name=\"x\"/></S></L>",
       "<L><S Name=\"1\"><M Name=\"x\"/></S><S Name=\"2\"><M Name=\"x\"/><M Name=\"y\"/></S></L>"},
      {"<L><S Name=\"1\"><M Name=\"x\" C=\"1\"/></S></L>", "<L><S Name=\"1\"><M Name=\"x\" C=\"2\"/></S></L>"},
      // text values, first and last
      {"<L><T Name=\"a\">old</T><T Name=\"b\">x</T></L>", "<L><T Name=\"a\">new</T><T Name=\"b\">x</T></L>"},
      {"<L><T Name=\"a\">x</T><T Name=\"b\">old</T></L>", "<L><T Name=\"a\">x</T><T Name=\"b\">new</T></L>"},
      {"<L><T Name=\"a\" C=\"1\">old</T></L>", "<L><T Name=\"a\" C=\"2\">new</T></L>"},
      // insertions before, between and after
      {"<L><P Name=\"a\"/><P Name=\"b\"/></L>", "<L><N/><P Name=\"a\"/><N2/><P Name=\"b\"/><N3/></L>"},
      {"<L><P Name=\"a\"/><P Name=\"b\"/></L>", "<L><P Name=\"a\"/><P Name=\"b\"/><P Name=\"c\"/></L>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundTrip(c[0], c[1]), childrenText(*element(c[1]))) << c[0] << " -> " << c[1];
}

// Siblings the merge cannot tell apart (the same element name and no Name, or the same Name twice): every
// one of them survives a change, a removal or an insertion next to it.
TEST(XMLMerge, SiblingsOfTheSameKeyRoundTrip) {
  const QString three = "<L><S><X v=\"1\"/></S><S><X v=\"2\"/></S><S><X v=\"3\"/></S></L>";
  const struct {
    QString base, now;
  } cases[] = {
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"9\"/></S><S><X v=\"3\"/></S></L>"}, // the middle one changed
      {three, "<L><S><X v=\"9\"/></S><S><X v=\"2\"/></S><S><X v=\"3\"/></S></L>"}, // the first
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"2\"/></S><S><X v=\"9\"/></S></L>"}, // the last
      {three, "<L><S><X v=\"8\"/></S><S><X v=\"9\"/></S><S><X v=\"3\"/></S></L>"}, // the first two
      {three, "<L><S><X v=\"8\"/></S><S><X v=\"2\"/></S><S><X v=\"9\"/></S></L>"}, // the first and the last
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"2\" w=\"5\"/></S><S><X v=\"3\"/></S></L>"},
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"2\"/><Y/></S><S><X v=\"3\"/></S></L>"},
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"3\"/></S></L>"}, // one removed
      {three, "<L><S><X v=\"2\"/></S><S><X v=\"3\"/></S></L>"},
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"2\"/></S></L>"},
      {three, "<L><S><X v=\"0\"/></S><S><X v=\"1\"/></S><S><X v=\"2\"/></S><S><X v=\"3\"/></S></L>"}, // one added
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"4\"/></S><S><X v=\"2\"/></S><S><X v=\"3\"/></S></L>"},
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"2\"/></S><S><X v=\"3\"/></S><S><X v=\"4\"/></S></L>"},
      {three, "<L><S><X v=\"1\"/></S><S><X v=\"2\"/></S><S><X v=\"3\"/></S><S><X v=\"1\"/></S></L>"},
      // the same with attributes and without children
      {"<L><X c=\"1\"/><X c=\"1\"/><X c=\"1\"/></L>", "<L><X c=\"1\"/><X c=\"2\"/><X c=\"1\"/></L>"},
      {"<L><X c=\"1\"/><X c=\"1\"/><X c=\"1\"/></L>", "<L><X c=\"2\"/><X c=\"1\"/><X c=\"1\"/></L>"},
      {"<L><X c=\"1\"/><X c=\"1\"/></L>", "<L><X c=\"1\"/><X c=\"1\"/><X c=\"1\"/></L>"},
      // unchanged siblings of one key after a change
      {"<L><A c=\"1\"/><S/><S/></L>", "<L><A c=\"2\"/><S/><S/></L>"},
      {"<L><A><B c=\"1\"/></A><S><T/></S><S><T/></S></L>", "<L><A><B c=\"2\"/></A><S><T/></S><S><T/></S></L>"},
      // a child appended behind a base child that would take it for its change
      {"<L><S><X v=\"1\"/></S><A/></L>", "<L><S><X v=\"1\"/></S><A/><S><X v=\"2\"/></S></L>"},
      // an item listed twice in a presentation
      {"<L><M Name=\"A\"/><M Name=\"B\"/></L>", "<L><M Name=\"A\"/><M Name=\"B\"/><M Name=\"A\"/></L>"},
      {"<L><M Name=\"A\"/><M Name=\"A\"/><M Name=\"B\"/></L>", "<L><M Name=\"A\"/><M Name=\"B\"/></L>"},
      {"<L><M Name=\"A\"/><M Name=\"A\" C=\"1\"/><M Name=\"A\"/></L>",
       "<L><M Name=\"A\"/><M Name=\"A\" C=\"2\"/><M Name=\"A\"/></L>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundTrip(c.base, c.now), childrenText(*element(c.now)))
        << c.base.toStdString() << " -> " << c.now.toStdString() << "\n  diff "
        << diffText(c.base, c.now).toStdString();
  // Trailing skips are written only where they are needed: a unique last child is still left out.
  EXPECT_EQ(diffText(three, "<L><S><X v=\"1\"/></S><S><X v=\"9\"/></S><S><X v=\"3\"/></S></L>"),
            "<velmora:SKIP_S/><S><X velmora:DELE_v=\"2\" velmora:PLUS_v=\"9\"/></S><velmora:SKIP_S/>");
  EXPECT_EQ(diffText("<L><M Name=\"A\"/><M Name=\"B\" C=\"1\"/><M Name=\"C\"/></L>",
                     "<L><M Name=\"A\"/><M Name=\"B\" C=\"2\"/><M Name=\"C\"/></L>"),
            "<velmora:SKIP_M/><M Name=\"B\" velmora:DELE_C=\"1\" C=\"2\"/>");
}

// The smallest edits that once mixed or lost presentations after a restart, and decoys: siblings that match the
// edited child in all but one respect (element name, Name, the case of Name, one attribute).
TEST(XMLMerge, EditedNeighboursStayApart) {
  const QString two = "<L><P Name=\"a\"><M Name=\"x\"/></P><P Name=\"b\"><M Name=\"y\"/></P></L>";
  const struct {
    QString base, now;
  } cases[] = {
      // both neighbours changed alike: each keeps its own items
      {"<L><P Name=\"a\" T=\"1\"><M Name=\"x\"/></P><P Name=\"b\" T=\"1\"><M Name=\"y\"/></P></L>",
       "<L><P Name=\"a\" T=\"2\"><M Name=\"x\"/></P><P Name=\"b\" T=\"2\"><M Name=\"y\"/></P></L>"},
      // both renamed as the program renames, the captions going after Name
      {"<L><P Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><M Name=\"A\"/><M Name=\"B\"/></P>"
       "<P Name=\"Quick check\" DISPLAYNAME=\"Quick check\"><M Name=\"C\"/><M Name=\"D\"/></P></L>",
       "<L><P Name=\"First\" SHORTDISPLAYNAME=\"First\" DISPLAYNAME=\"First\"><M Name=\"A\"/><M Name=\"B\"/></P>"
       "<P Name=\"Second\" SHORTDISPLAYNAME=\"Second\" DISPLAYNAME=\"Second\"><M Name=\"C\"/><M Name=\"D\"/></P></L>"},
      // an attribute added to the second of two unnamed siblings
      {"<L><S><T/></S><S><X/></S></L>", "<L><S><T/></S><S z=\"5\"><X/></S></L>"},
      // a presentation moved, removed, renamed; an item removed
      {two, "<L><P Name=\"b\"><M Name=\"y\"/></P><P Name=\"a\"><M Name=\"x\"/></P></L>"},
      {two, "<L><P Name=\"b\"><M Name=\"y\"/></P></L>"},
      {two, "<L><P Name=\"a\"><M Name=\"x\"/></P></L>"},
      {two, "<L><P Name=\"z\"><M Name=\"x\"/></P><P Name=\"b\"><M Name=\"y\"/></P></L>"},
      {two, "<L><P Name=\"a\"/><P Name=\"b\"><M Name=\"y\"/></P></L>"},
      // decoys: the same Name under another element name, Name in another case, all but one attribute alike
      {"<L><MOVIE Name=\"x\"/><Image Name=\"x\"/><MOVIE Name=\"y\"/></L>",
       "<L><MOVIE Name=\"x\"/><MOVIE Name=\"y\"/></L>"},
      {"<L><MOVIE Name=\"x\"/><Image Name=\"x\"/></L>", "<L><MOVIE Name=\"x\"/><Image Name=\"x\" C=\"2\"/></L>"},
      {"<L><P Name=\"a\"/><P Name=\"A\"/></L>", "<L><P Name=\"A\"/></L>"},
      {"<L><P Name=\"a\"/><P Name=\"A\"/></L>", "<L><P Name=\"a\" C=\"1\"/><P Name=\"A\"/></L>"},
      {"<L><P Name=\"a\" C=\"1\"/><P Name=\"a\" C=\"2\"/></L>", "<L><P Name=\"a\" C=\"2\"/></L>"},
      {"<L><P Name=\"a\" C=\"1\"/><P Name=\"a\" C=\"2\"/></L>",
       "<L><P Name=\"a\" C=\"1\"/><P Name=\"a\" C=\"3\"/></L>"},
      // an unchanged list whose children share a key is given back whole
      {"<L><S/><S/><P Name=\"a\"/><P Name=\"a\"/></L>", "<L><S/><S/><P Name=\"a\"/><P Name=\"a\"/></L>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundTrip(c.base, c.now), childrenText(*element(c.now)))
        << c.base.toStdString() << " -> " << c.now.toStdString() << "\n  diff "
        << diffText(c.base, c.now).toStdString();
}

// Differences that user files already hold, as the earlier writer stored them, load as they did.
TEST(XMLMerge, StoredDifferencesLoadAsBefore) {
  const QString base = "<L><SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><MOVIE Name=\"A\"/>"
                       "<Image Name=\"B\"/></SEQUENCE><SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Quick check\">"
                       "<MOVIE Name=\"C\"/><Image Name=\"D\"/></SEQUENCE><SEQUENCE Name=\"Kids\" DISPLAYNAME=\"Kids\">"
                       "<Image Name=\"E\"/></SEQUENCE></L>";
  const QString consultation =
      "<SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><MOVIE Name=\"A\"/><Image Name=\"B\"/></SEQUENCE>";
  const QString quickCheck =
      "<SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Quick check\"><MOVIE Name=\"C\"/><Image Name=\"D\"/></SEQUENCE>";
  const QString kids = "<SEQUENCE Name=\"Kids\" DISPLAYNAME=\"Kids\"><Image Name=\"E\"/></SEQUENCE>";
  const struct {
    QString stored, loaded;
  } cases[] = {
      {"<L><velmora:SKIP_SEQUENCE/><SEQUENCE Name=\"Quick check\" velmora:DELE_DISPLAYNAME=\"Quick check\" "
       "DISPLAYNAME=\"Quick\"/></L>",
       consultation +
           "<SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Quick\"><MOVIE Name=\"C\"/><Image Name=\"D\"/></SEQUENCE>" +
           kids},
      {"<L><SEQUENCE><MOVIE Name=\"F\"/></SEQUENCE></L>",
       "<SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><MOVIE Name=\"A\"/><Image Name=\"B\"/>"
       "<MOVIE Name=\"F\"/></SEQUENCE>" +
           quickCheck + kids},
      {"<L><SEQUENCE><velmora:SKIP_MOVIE/><Image Name=\"B\" MARKER=\"TR:$000000FF:Circle\"/></SEQUENCE></L>",
       "<SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><MOVIE Name=\"A\"/>"
       "<Image Name=\"B\" MARKER=\"TR:$000000FF:Circle\"/></SEQUENCE>" +
           quickCheck + kids},
      {"<L><SEQUENCE Name=\"Mine\" DISPLAYNAME=\"Mine\"><MOVIE Name=\"A\"/></SEQUENCE><SEQUENCE/></L>",
       consultation + quickCheck + kids +
           "<SEQUENCE Name=\"Mine\" DISPLAYNAME=\"Mine\"><MOVIE Name=\"A\"/></SEQUENCE><SEQUENCE/>"},
      {"<L><velmora:SKIP_SEQUENCE/><SEQUENCE><MOVIE Name=\"C\" COUNT=\"2\"/></SEQUENCE></L>",
       consultation +
           "<SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Quick check\"><MOVIE Name=\"C\" COUNT=\"2\"/>"
           "<Image Name=\"D\"/></SEQUENCE>" +
           kids},
      {"<L><SEQUENCE><velmora:DELE_MOVIE/><velmora:SKIP_Image/><velmora:PLUS_MOVIE Name=\"A\"/></SEQUENCE></L>",
       "<SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><Image Name=\"B\"/><MOVIE "
       "Name=\"A\"/></SEQUENCE>" +
           quickCheck + kids},
      {"<L><velmora:SKIP_SEQUENCE/><velmora:SKIP_SEQUENCE/><SEQUENCE><velmora:PLUS_MOVIE Name=\"A\"/></SEQUENCE></L>",
       consultation + quickCheck +
           "<SEQUENCE Name=\"Kids\" DISPLAYNAME=\"Kids\"><MOVIE Name=\"A\"/><Image Name=\"E\"/></SEQUENCE>"},
      {"<L><velmora:SKIP_SEQUENCE/><SEQUENCE><velmora:SKIP_MOVIE/><velmora:SKIP_Image/>"
       "<velmora:PLUS_MOVIE Name=\"C\"/></SEQUENCE></L>",
       consultation +
           "<SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Quick check\"><MOVIE Name=\"C\"/><Image Name=\"D\"/>"
           "<MOVIE Name=\"C\"/></SEQUENCE>" +
           kids},
      {"<L><velmora:SKIP_SEQUENCE/><velmora:SKIP_SEQUENCE/><SEQUENCE Name=\"Kids\" FAVORITE=\"YES\"/></L>",
       consultation + quickCheck +
           "<SEQUENCE Name=\"Kids\" DISPLAYNAME=\"Kids\" FAVORITE=\"YES\"><Image Name=\"E\"/></SEQUENCE>"},
      // Stored for two neighbours changed alike, this used to load with the second's items in the first as well; it
      // now loads as the user left the list.
      {"<L><velmora:DELE_SEQUENCE/><SEQUENCE velmora:DELE_Name=\"Quick check\" velmora:DELE_DISPLAYNAME=\"Quick "
       "check\" "
       "velmora:PLUS_Name=\"Consultation\" "
       "velmora:PLUS_DISPLAYNAME=\"First\"><velmora:DELE_MOVIE/><velmora:DELE_Image/>"
       "<velmora:PLUS_MOVIE Name=\"A\"/><velmora:PLUS_Image Name=\"B\"/></SEQUENCE>"
       "<velmora:PLUS_SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Second\"><MOVIE Name=\"C\"/><Image Name=\"D\"/>"
       "</velmora:PLUS_SEQUENCE></L>",
       "<SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"First\"><MOVIE Name=\"A\"/><Image Name=\"B\"/></SEQUENCE>"
       "<SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Second\"><MOVIE Name=\"C\"/><Image Name=\"D\"/></SEQUENCE>" +
           kids},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mergeText(base, c.stored), c.loaded) << c.stored.toStdString();
}

TEST(XMLMerge, MarkerForms) {
  const QString base = "<L><A/><B Name=\"b\" x=\"1\"/><C><D/></C></L>";
  const struct {
    const char* diff;
    const char* merged;
  } cases[] = {
      {"<L><velmora:SEEK_Z/></L>", "<A/><B Name=\"b\" x=\"1\"/><C><D/></C>"},
      {"<L><velmora:SEEK_B Name=\"b\" y=\"2\"/></L>", "<A/><B Name=\"b\" x=\"1\" y=\"2\"/><C><D/></C>"},
      {"<L><@@xA/><velmora:FIND_C><@@+E/></velmora:FIND_C></L>", "<A/><C><E/><D/></C><B Name=\"b\" x=\"1\"/>"},
      {"<L><@@=B Name=\"b\" @@-x=\"1\"/></L>", "<A/><B Name=\"b\"/><C><D/></C>"},
      // a differently written Name is another child, and the base child comes back
      {"<L><@@=B Name=\"B\"/></L>", "<A/><B Name=\"B\" x=\"1\"/><B Name=\"b\" x=\"1\"/><C><D/></C>"},
      {"<L><@@+N><@@xQ/></@@+N></L>", "<N><@@xQ/></N><A/><B Name=\"b\" x=\"1\"/><C><D/></C>"},
      {"<L><X><@@+Q/><velmora:SEEK_R/></X></L>", "<A/><B Name=\"b\" x=\"1\"/><C><D/></C><X><Q/></X>"},
      // back: the result so far becomes the base, where the seek then finds the inserted child
      {"<L><@@xA/><@@xB/><C><@@+E/><velmora:BACK_C/><velmora:SEEK_E y=\"1\"/></C></L>",
       "<A/><B Name=\"b\" x=\"1\"/><C><E y=\"1\"/></C>"},
      {"<L><@@xA/><@@+E/><@@</><velmora:SEEK_E y=\"1\"/></L>", "<A/><E/><B Name=\"b\" x=\"1\"/><C><D/></C>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mergeText(base, c.diff), c.merged) << c.diff;
}

// A delete marker with a Name leaves out the child of its tag with that Name; the decoys are the first child of the
// tag and a child of another tag with the same Name. The skip after it shows where the walk went on.
TEST(XMLMerge, DeleteMarkerLeavesOutTheChildItNames) {
  const QString base = "<L><P Name=\"a\"/><Q Name=\"b\"/><P Name=\"b\"/><P Name=\"c\"/></L>";
  const std::pair<const char*, const char*> cases[] = {
      {"<L><@@-P Name=\"b\"/><velmora:SKIP_P/></L>", "<P Name=\"a\"/><Q Name=\"b\"/><P Name=\"c\"/>"},
      {"<L><velmora:DELE_P Name=\"b\"/><velmora:SKIP_P/></L>", "<P Name=\"a\"/><Q Name=\"b\"/><P Name=\"c\"/>"},
      // without a Name: the first P
      {"<L><velmora:DELE_P/><velmora:SKIP_Q/></L>", "<Q Name=\"b\"/><P Name=\"b\"/><P Name=\"c\"/>"},
  };
  for (const auto& [diff, merged] : cases)
    EXPECT_EQ(mergeText(base, diff), QString(merged)) << diff;
}

TEST(XMLMerge, BackMarkerOnADocumentRestartsFromTheResult) {
  TXML base, diff, merged;
  base.XMLFromString("<A/><B/><C/>");
  diff.XMLFromString("<@@xA/><@@xB/><@@xC/><@@+E/><@@</><velmora:SEEK_E y=\"1\"/>");
  merged.XMLFromMerge(&base, &diff);
  EXPECT_EQ(childrenText(merged), "<A/><B/><C/><E y=\"1\"/>");
  EXPECT_EQ(childrenText(base), "<A/><B/><C/><E/>"); // refilled as the new base
}

TEST(XMLMerge, MergeAttributes) {
  const struct {
    const char *base, *diff, *want;
  } cases[] = {
      {"<B a=\"1\" b=\"2\"/>", "<D @@xa=\"\" velmora:DELE_b=\"2\"/>", "<T a=\"1\"/>"},
      {"<B a=\"1\" b=\"2\"/>", "<D velmora:PLUS_a=\"9\" velmora:DELE_a=\"1\"/>", "<T a=\"9\" b=\"2\"/>"},
      {"<B a=\"1\" b=\"2\"/>", "<D velmora:PLUS_a=\"9\" c=\"3\"/>", "<T a=\"1\" b=\"2\" c=\"3\"/>"},
      {"<B a=\"1\"/>", "<D A=\"5\" velmora:SEEK_z=\"1\" @@+n=\"4\"/>", "<T A=\"5\" n=\"4\"/>"},
      {"<B a=\"1\" b=\"2\"/>", "<D velmora:FIND_a=\"7\"/>", "<T a=\"1\" b=\"2\"/>"},
  };
  for (const auto& c : cases) {
    TXMLElement t(nullptr, "T");
    MergeAttributes(element(c.base).get(), element(c.diff).get(), &t);
    EXPECT_EQ(t.AsString().remove("\r\n"), c.want) << c.diff;
  }
}

TEST(XMLMerge, MergeXMLAndStripSchema) {
  auto h = element("<L><P Name=\"a\" x=\"\"><Q/></P><P Name=\"b\"/></L>");
  auto m = element("<L><P Name=\"b\" x=\"1\"><R/></P><P Name=\"c\"/><S y=\"2\"/></L>");
  TXMLElement depth0(nullptr, "L");
  depth0.mergeXML(h.get(), false, 0);
  depth0.mergeXML(m.get(), false, 0);
  // Without name matching every P meets the first one.
  EXPECT_EQ(childrenText(depth0), "<P Name=\"a\" x=\"1\"><Q/></P><S y=\"2\"/>");
  h->mergeXML(m.get(), true, -1);
  EXPECT_EQ(childrenText(*h), "<P Name=\"a\" x=\"\"><Q/></P><P Name=\"b\" x=\"1\"><R/></P><P Name=\"c\"/><S y=\"2\"/>");

  auto t = element("<L><A><velmora:SEEK_B><C/></velmora:SEEK_B><D><@@+E/></D></A><velmora:DELE_F/></L>");
  t->XMLStripSchema();
  EXPECT_EQ(childrenText(*t), "<A><D><@@+E/></D></A>");
}
