// The XML record source: where a row's value is found, the field-type table, the date-time reading,
// navigation, bookmarks, editing in place and the Base64 blob stream.
#include "foundation/base64/Base64.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/DateUtils.h"
#include "sessions/XMLBlobStream.h"
#include "sessions/XMLDataset.h"
#include "sessions/XMLDateTimeParser.h"

#include <gtest/gtest.h>

namespace {

// Two WideString fields: A with a size and a DisplayName, B with neither, so B's display name
// falls back to its NAME.
const char* kFields = "<FIELDS><FIELD NAME=\"A\" TYPE=\"WideString\" SIZE=\"10\" DisplayName=\"First\"/>"
                      "<FIELD NAME=\"B\" TYPE=\"WideString\"/></FIELDS>";

// A tree whose dataset element holds the field list and the rows given.
std::unique_ptr<TXML> treeOf(const QString& fields, const QString& rows) {
  auto xml = std::make_unique<TXML>();
  xml->XMLFromString("<DATASET>" + fields + "<DATA>" + rows + "</DATA></DATASET>");
  return xml;
}

// Returns the message of an Exception the call throws, or "no exception", so tests can compare
// error texts; other exception types pass through.
QString messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

// Walks from First to Eof, so the cursor ends past the last row; later checks of Eof and RecNo
// rely on that.
QStringList namesInOrder(TXMLDataset& ds) {
  QStringList names;
  for (ds.First(); !ds.Eof(); ds.Next())
    names << ds.FieldByName("A")->AsString();
  return names;
}

} // namespace

TEST(XMLDataset, ValueLookupByAttributePositionAndName) {
  // The second row's attribute A is empty: with TagValue "V" the child at A's position (the first) answers,
  // whatever its name; the decoy child named A stands second.
  auto xml = treeOf(kFields, "<ROW A=\"attr\" B=\"b1\"/>"
                             "<ROW A=\"\"><X>first-child</X><A>named-A</A></ROW>");
  struct Case {
    bool useAttributes;
    QString tagValue;
    QStringList a, b;
  };
  // With attributes on, row 1 answers from its attributes, while row 2's empty A falls to its
  // children. With TagValue "V" a field takes the child at its own position: A gets the first
  // child and B the second, named-A. With an empty TagValue a field takes the child named like it,
  // so B finds none. With attributes off, row 1 has no children and gives empty texts.
  const Case cases[] = {
      {true, "V", {"attr", "first-child"}, {"b1", "named-A"}},
      {true, "", {"attr", "named-A"}, {"b1", ""}},
      {false, "V", {"", "first-child"}, {"", "named-A"}},
      {false, "", {"", "named-A"}, {"", ""}},
  };
  for (const Case& c : cases) {
    TXMLDataset ds;
    ds.UseAttributes = c.useAttributes;
    ds.TagValue = c.tagValue;
    // SetXML opens the dataset, so each case reads through a new dataset over the same tree.
    ds.SetXML(xml.get());
    QStringList a, b;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      a << ds.FieldByName("A")->AsString();
      b << ds.FieldByName("B")->AsString();
    }
    EXPECT_EQ(a, c.a) << c.useAttributes << c.tagValue.toStdString();
    EXPECT_EQ(b, c.b) << c.useAttributes << c.tagValue.toStdString();
    EXPECT_EQ(ds.FieldByName("A")->DisplayLabel(), "First");
    EXPECT_EQ(ds.FieldByName("B")->DisplayName(), "B");
  }
}

TEST(XMLDataset, FieldTypesAndConversions) {
  auto xml =
      treeOf("<FIELDS><FIELD NAME=\"S\"/><FIELD NAME=\"I\" TYPE=\"integer\"/><FIELD NAME=\"BO\" TYPE=\"Boolean\"/>"
             "<FIELD NAME=\"F\" TYPE=\"Float\"/><FIELD NAME=\"L\" TYPE=\"LargeInt\"/>"
             "<FIELD NAME=\"D\" TYPE=\"Date\"/><FIELD NAME=\"T\" TYPE=\"Time\"/>"
             "<FIELD NAME=\"DT\" TYPE=\"DateTime\"/><FIELD NAME=\"W\" TYPE=\"WideString\" SIZE=\"4\"/>"
             "<FIELD NAME=\"U\" TYPE=\"Mystery\" SIZE=\"9\"/><FIELD NAME=\"C\" TYPE=\"Clob\" SIZE=\"7\"/></FIELDS>",
             "<ROW S=\"text\" I=\"42\" BO=\"true\" F=\"1.5\" L=\"12345\" D=\"2024/1/5 12:30 PM\" T=\"2024/1/5 1:02:03\""
             " DT=\"2024/1/5 6:00 PM\" W=\"longer than four\" U=\"x\"/>"
             "<ROW I=\"x\" BO=\"1\" F=\"abc\"/>");
  TXMLDataset ds;
  ds.UseAttributes = true;
  ds.SetXML(xml.get());
  const auto& defs = ds.FieldDefs();
  // One definition per FIELD, in document order.
  ASSERT_EQ(defs.size(), 11u);
  // A FIELD without TYPE gives ftString with size 255.
  EXPECT_EQ(defs[0].DataType, ftString);
  EXPECT_EQ(defs[0].Size, 255);
  // The lowercase "integer" is still recognised.
  EXPECT_EQ(defs[1].DataType, ftInteger);
  EXPECT_EQ(defs[4].DataType, ftLargeint);
  EXPECT_EQ(defs[8].Size, 4);
  // An unknown TYPE keeps no size although SIZE says 9, while a Clob becomes ftMemo and keeps its
  // size.
  EXPECT_EQ(defs[9].DataType, ftUnknown);
  EXPECT_EQ(defs[9].Size, 0);
  EXPECT_EQ(defs[10].DataType, ftMemo);
  EXPECT_EQ(defs[10].Size, 7);

  EXPECT_EQ(ds.FieldByName("S")->AsString(), "text");
  EXPECT_EQ(ds.FieldByName("I")->AsInteger(), 42);
  EXPECT_FALSE(ds.FieldByName("BO")->AsBoolean()) << "only \"1\" is true";
  EXPECT_DOUBLE_EQ(ds.FieldByName("F")->AsFloat(), 1.5);
  // A LargeInt field counts as present but delivers nothing.
  EXPECT_FALSE(ds.FieldByName("L")->IsNull());
  EXPECT_FALSE(ds.FieldByName("L")->Value().isValid());
  // A Date field drops the 12:30 PM part of its text.
  EXPECT_DOUBLE_EQ(ds.FieldByName("D")->AsDateTime(), EncodeDate(2024, 1, 5));
  // A Time field delivers milliseconds since midnight: 1:02:03 is 3600000 + 120000 + 3000 =
  // 3723000.
  EXPECT_EQ(ds.FieldByName("T")->Value().toInt(), 3723000);
  EXPECT_DOUBLE_EQ(ds.FieldByName("DT")->AsDateTime(), EncodeDate(2024, 1, 5) + EncodeTime(18, 0, 0, 0));
  EXPECT_EQ(ds.FieldByName("W")->AsString(), "longer than four") << "a size never cuts a value";
  EXPECT_FALSE(ds.FieldByName("U")->IsNull());
  EXPECT_FALSE(ds.FieldByName("U")->Value().isValid());
  // C has no attribute in the row, so it is null, unlike L and U, which are present but deliver no
  // value.
  EXPECT_TRUE(ds.FieldByName("C")->IsNull());

  // On the second row, unreadable numbers give zero, "1" is true for a Boolean, and a missing
  // attribute is null.
  ds.Next();
  EXPECT_EQ(ds.FieldByName("I")->AsInteger(), 0);
  EXPECT_TRUE(ds.FieldByName("BO")->AsBoolean());
  EXPECT_EQ(ds.FieldByName("F")->AsFloat(), 0.0);
  EXPECT_TRUE(ds.FieldByName("S")->IsNull());
}

// A date, time or date-time text that does not read gives the moment it is read, in the field's own form.
TEST(XMLDataset, UnreadableDatesAndTimesGiveTheCurrentMoment) {
  // Each of these texts is refused by XMLStrToDateTime in the parser test below.
  const QString texts[] = {"soon", "2024/2/30", "2024/1/5 24:00", "2024-1-5", "2024/1/5 0:30 AM"};
  for (const QString& text : texts) {
    auto xml = treeOf("<FIELDS><FIELD NAME=\"D\" TYPE=\"Date\"/><FIELD NAME=\"T\" TYPE=\"Time\"/>"
                      "<FIELD NAME=\"DT\" TYPE=\"DateTime\"/></FIELDS>",
                      QString("<ROW D=\"%1\" T=\"%1\" DT=\"%1\"/>").arg(text));
    TXMLDataset ds;
    ds.UseAttributes = true;
    ds.SetXML(xml.get());
    // The three readings are bracketed by two calls to Now(), so each fallback must lie between
    // them.
    const TTimeStamp before = DateTimeToTimeStamp(Now());
    const int day = ds.FieldByName("D")->Value().toInt();
    const int time = ds.FieldByName("T")->Value().toInt();
    const double moment = ds.FieldByName("DT")->Value().toDouble();
    const TTimeStamp after = DateTimeToTimeStamp(Now());
    // first and last turn the two stamps into the same total millisecond count, day times
    // kMSecsPerDay plus time, that the DT value is given in.
    const double first = double(before.Date) * kMSecsPerDay + before.Time;
    const double last = double(after.Date) * kMSecsPerDay + after.Time;
    EXPECT_TRUE(day >= before.Date && day <= after.Date) << text.toStdString();
    // Midnight may fall between the two readings.
    EXPECT_TRUE(before.Date == after.Date ? time >= before.Time && time <= after.Time
                                          : time >= before.Time || time <= after.Time)
        << text.toStdString();
    EXPECT_TRUE(moment >= first && moment <= last) << text.toStdString();
  }
}

// Each case either gives the expected TDateTime or must throw an Exception that quotes the input.
TEST(XMLDataset, DateTimeParser) {
  struct Case {
    QString text;
    TDateTime expected; // < -1e6: refused
  };
  // A value far below any expected date, used only to mark the cases that must be refused.
  const TDateTime refused = -1e9;
  // The second argument, 2031, is taken by texts without a year, so "2/3" and "2/3/" both give 3
  // February 2031. The two-digit "26" and the single "0" land in the 2000s, blanks around the
  // parts are allowed, and a five-digit year is refused.
  const Case cases[] = {
      {"26/2/3", EncodeDate(2026, 2, 3)},
      {"2/3", EncodeDate(2031, 2, 3)},
      {"2/3/", EncodeDate(2031, 2, 3)},
      {"  2024 / 2 / 29 ", EncodeDate(2024, 2, 29)},
      {"2024/2/30", refused},
      {"2023/2/29", refused},
      {"2024/13/1", refused},
      {"0/1/1", EncodeDate(2000, 1, 1)},
      {"12345/1/1", refused},
      {"2024/1/5 12:30 PM", EncodeDate(2024, 1, 5) + EncodeTime(12, 30, 0, 0)},
      {"2024/1/5 PM 12:30", EncodeDate(2024, 1, 5) + EncodeTime(12, 30, 0, 0)},
      {"2024/1/5 12:30 am", EncodeDate(2024, 1, 5) + EncodeTime(0, 30, 0, 0)},
      {"2024/1/5 0:30 AM", refused},
      {"2024/1/5 13:00 PM", refused},
      {"2024/1/5 23:59:59 trailing", EncodeDate(2024, 1, 5) + EncodeTime(23, 59, 59, 0)},
      {"2024/1/5 24:00", refused},
      {"2024/1/5 10:60", refused},
      {"2024/1/5 soon", refused},
      {"1899/12/29 6:00", EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0)},
      {"", refused},
      {"2024-1-5", refused},
  };
  // AM or PM may stand before or after the clock time, and 12 AM is midnight, while 0 AM and 13 PM
  // are refused. Text after the seconds is ignored, but text in place of a time is not. 1899/12/29
  // 6:00 is EncodeDate(1899,12,29) = -1 minus 0.25: a day before the zero date carries its time as
  // a positive fraction.
  for (const Case& c : cases) {
    if (c.expected == refused) {
      EXPECT_EQ(messageOf([&] { XMLStrToDateTime(c.text, 2031); }),
                QString("'%1' is not a valid date and time").arg(c.text))
          << c.text.toStdString();
    } else {
      EXPECT_DOUBLE_EQ(XMLStrToDateTime(c.text, 2031), c.expected) << c.text.toStdString();
    }
  }
}

// Only ROW children count as records, so the NOTE decoy is skipped and the count is three.
TEST(XMLDataset, NavigationCountAndBookmarks) {
  // The data element also holds a decoy child that is not a row.
  auto xml = treeOf(kFields, "<ROW A=\"r1\"/><NOTE A=\"decoy\"/><ROW A=\"r2\"/><ROW A=\"r3\"/>");
  TXMLDataset ds;
  ds.UseAttributes = true;
  // before and after count the scroll events fired by each move.
  int before = 0, after = 0;
  ds.BeforeScroll = [&](TDataSet*) { ++before; };
  ds.AfterScroll = [&](TDataSet*) { ++after; };
  ds.SetXML(xml.get());
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(namesInOrder(ds), QStringList({"r1", "r2", "r3"}));
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 3) << "the cursor stays on the last row at the end";
  ds.Last();
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "r3");
  ds.Prior();
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "r1");
  EXPECT_FALSE(ds.Bof());
  // On the first row Bof is still false; one more Prior sets it and leaves RecNo at 1.
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);

  before = after = 0;
  // Moving to another record fires exactly one BeforeScroll and one AfterScroll.
  ds.SetRecNo(2);
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "r2");
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  ds.SetRecNo(2);
  ds.SetRecNo(4);
  EXPECT_EQ(before, 1) << "the same or a missing record does not scroll";

  // b2 marks the second row; b1, taken after First, marks the first.
  const TBookmark b2 = ds.GetBookmark();
  ds.First();
  const TBookmark b1 = ds.GetBookmark();
  before = 0;
  // Going to a bookmark this way fires no BeforeScroll.
  ds.GotoBookmarkNoScroll(b2);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(ds.RecNo(), 2);
  // Bookmarks compare in row order; a null bookmark sorts after any real one and equals another
  // null.
  EXPECT_EQ(ds.CompareBookmarks(b1, b2), -1);
  EXPECT_EQ(ds.CompareBookmarks(b2, b1), 1);
  EXPECT_EQ(ds.CompareBookmarks(b2, b2), 0);
  EXPECT_EQ(ds.CompareBookmarks(nullptr, nullptr), 0);
  EXPECT_EQ(ds.CompareBookmarks(nullptr, b1), 1);
  EXPECT_EQ(ds.CompareBookmarks(b1, nullptr), -1);
  EXPECT_TRUE(ds.BookmarkValid(b1));
  EXPECT_EQ(ds.RecNo(), 2) << "asking about a bookmark moves nothing";
  EXPECT_FALSE(ds.BookmarkValid(nullptr));
  // GetElement(0) of the tree is DATASET, and element 1 of its DATA is the NOTE decoy.
  EXPECT_FALSE(ds.BookmarkValid(xml->GetElement(0)->GetFirstElementByName("DATA")->GetElement(1))) << "not a row";
}

TEST(XMLDataset, InsertEditCancelDelete) {
  auto xml = treeOf(kFields, "<ROW><V>r1</V></ROW><ROW><V>r2</V></ROW>");
  TXMLDataset ds;
  ds.SetXML(xml.get());
  // At the beginning the new row goes first, at the end last; in the middle the tree cannot take it.
  ds.First();
  // Insert on the first row puts the new row before it.
  ds.Insert();
  ds.FieldByName("A")->SetAsString("first");
  ds.Post();
  ds.Last();
  // Next from the last row leaves the cursor at the end, where Insert adds the row after all
  // others.
  ds.Next();
  ds.Insert();
  ds.FieldByName("A")->SetAsString("last");
  ds.Post();
  EXPECT_EQ(namesInOrder(ds), QStringList({"first", "r1", "r2", "last"}));
  EXPECT_EQ(ds.RecordCount(), 4);
  ds.SetRecNo(2);
  EXPECT_EQ(messageOf([&] { ds.Insert(); }), "XMLDataset: Element does not support insert");
  // AppendRecord from the second row fails with its own message.
  EXPECT_EQ(messageOf([&] { ds.AppendRecord({"x", "y"}); }), "Cannot Add new record");

  // Cancelling an insertion removes the row and lands on its neighbour.
  ds.Append();
  // Append from the second row works, and Cancel removes the appended row, leaving the cursor on
  // "last" and the count at four.
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "last");
  EXPECT_EQ(ds.RecordCount(), 4);

  // Cancelling an edit restores the row.
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("A")->SetAsString("changed");
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "changed");
  ds.Cancel();
  // RecNo 2 is "r1", since "first" now stands before it.
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "r1");
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.UpdateStatus(), usUnmodified);

  // Moving away from an edit keeps it.
  ds.Edit();
  ds.FieldByName("A")->SetAsString("kept");
  // Moving on posts the pending edit and returns to browsing.
  ds.Next();
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "kept");
  ds.Edit();
  ds.FieldByName("A")->SetAsString("r1");
  // Restores "r1" so the delete checks below start from the original text.
  ds.Post();

  // Deleting moves to the next row, and from the last row to the previous one.
  ds.Delete();
  // After deleting "r1" the cursor is on "r2"; deleting "last" from the end then lands on "r2"
  // again.
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "r2");
  ds.Last();
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "r2");
  EXPECT_EQ(namesInOrder(ds), QStringList({"first", "r2"}));
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(XMLDataset, BlobStreamDecodesBase64) {
  const QByteArray bytes("\x89PNG\r\n\x1a\n-some bytes-", 20);
  QString b64 = QString::fromLatin1(Base64Encode(bytes));
  // A line break inside the Base64 text must not change the decoded bytes.
  b64.insert(8, "\r\n");
  auto xml = treeOf("<FIELDS><FIELD NAME=\"N\"/><FIELD NAME=\"IMAGE\" TYPE=\"Blob\" DisplayName=\"PIC\"/></FIELDS>",
                    "<ROW N=\"x\"><IMAGE>not this</IMAGE><PIC>" + b64 + "</PIC></ROW><ROW IMAGE=\"" + b64 + "\"/>");
  TXMLDataset ds;
  ds.UseAttributes = true;
  ds.TagValue = "";
  // Declared fields outlive closing (the ones made from the definitions go with it).
  ds.AddField("N", ftWideString, 10);
  // The field pointer is kept and stays usable after Close, which the last check relies on.
  TField* image = ds.AddField("IMAGE", ftBlob, 0);
  ds.SetXML(xml.get());
  // The two declared fields are not doubled by the FIELD definitions.
  EXPECT_EQ(ds.Fields().size(), 2u);
  // DisplayLabel is taken from the definition's DisplayName even for a declared field.
  EXPECT_EQ(image->DisplayLabel(), "PIC");
  // The first row has no attribute: the child named like the display label answers, not the decoy by name.
  EXPECT_EQ(ds.CreateBlobStream(image, bmRead)->ReadAll(), bytes);
  ds.Next();
  // The second row carries the Base64 in the IMAGE attribute; a new stream starts at position 0
  // and decodes the same bytes, as does the field's Value.
  auto stream = ds.CreateBlobStream(image, bmRead);
  EXPECT_EQ(stream->Position(), 0);
  EXPECT_EQ(stream->ReadAll(), bytes);
  EXPECT_EQ(image->Value().toByteArray(), bytes);
  // After Close, asking for a stream throws.
  ds.Close();
  EXPECT_EQ(messageOf([&] { ds.CreateBlobStream(image, bmRead); }), "XMLBlobStream: Dataset is closed");
}

TEST(XMLDataset, OpeningFailuresAndNone) {
  struct Case {
    QString xml, message;
  };
  // A root other than DATASET, a DATASET without FIELDS, and FIELDS without FIELD children each
  // fail to open with their own message, leaving the dataset inactive.
  const Case cases[] = {
      {"<OTHER/>", "No data element available"},
      {"<DATASET><DATA/></DATASET>", "XML Format incorrect (FIELDS)"},
      {"<DATASET><FIELDS><COLUMN/></FIELDS><DATA/></DATASET>", "XML Format incorrect (FIELD)"},
  };
  for (const Case& c : cases) {
    TXML xml;
    xml.XMLFromString(c.xml);
    TXMLDataset ds;
    EXPECT_EQ(messageOf([&] { ds.SetXML(&xml); }), c.message) << c.xml.toStdString();
    EXPECT_FALSE(ds.Active());
  }
  // A data element without a field list or a tree to find one in.
  TXMLElement data(nullptr, "DATA");
  TXMLDataset ds;
  // A DATA element with no parent gives Open no tree to find the field list in.
  ds.SetDataXML(&data);
  EXPECT_EQ(messageOf([&] { ds.Open(); }), "XML Format incorrect (DATASET)");

  auto xml = treeOf(kFields, "<ROW A=\"r1\"/>");
  ds.UseAttributes = true;
  // The same dataset opens once it is given a full tree; SetXML(nullptr) then closes it and RecNo
  // reads -1.
  ds.SetXML(xml.get());
  EXPECT_TRUE(ds.Active());
  ds.SetXML(nullptr);
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.RecNo(), -1);
}

// SetFieldsXMLString supplies the field list as lines to a dataset that was given only its DATA
// element.
TEST(XMLDataset, FieldListFromLines) {
  TXMLElement data(nullptr, "DATA");
  data.NewElement("ROW")->SetAttribute("A", "value");
  TXMLDataset ds;
  ds.UseAttributes = true;
  ds.SetDataXML(&data);
  TStringList one;
  one.Add("<FIELDS/>");
  ds.SetFieldsXMLString(one);
  EXPECT_FALSE(ds.Active()) << "one line is no field list";
  TStringList lines;
  lines.Add("<FIELDS>");
  lines.Add("<FIELD NAME=\"A\"/>");
  lines.Add("</FIELDS>");
  // Three lines open the dataset, and the field list reads back as more than one line.
  ds.SetFieldsXMLString(lines);
  ASSERT_TRUE(ds.Active());
  EXPECT_EQ(ds.FieldByName("A")->AsString(), "value");
  EXPECT_GT(ds.FieldsXMLString().Count(), 1);
}
