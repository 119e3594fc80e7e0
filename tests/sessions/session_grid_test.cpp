// The session log page: row kinds and colours, the cell texts, the column templates, the scroll bar's scale,
// the widest date and the include boxes.
#include "tests/platform/UiTestEnvironment.h"
#include "tests/sessions/SessionTestHost.h"

#include "platform/ui/BalloonHint.h"
#include "platform/ui/Grids.h"
#include "sessions/SessionLogCells.h"
#include "sessions/SessionLogGrid.h"
#include "uikit/controls/SarnGradient.h"

using SessionGrid = SessionFixture;

TEST_F(SessionGrid, RowKindsAndColours) {
  // An entry before the first start is outside; between start and end inside; markers by MARKTYPE exactly.
  for (const char* name : {"a", "S", "b", "E", "c", "s", "d"}) {
    const QString n = QString::fromLatin1(name);
    TXMLElement* child = host.log->NewElement(n == "S" || n == "E" || n == "s" ? "SESSIONMARKER" : "Image");
    child->SetAttribute(n == "S" || n == "s" ? "MARKTYPE" : "Name", n == "S" ? "START" : n == "s" ? "start" : n);
    if (n == "E") child->SetAttribute("MARKTYPE", "END");
  }
  const std::vector<TSessionRow> rows = SessionRows(host.log.get(), recorder.GetTentativeEndSession());
  std::vector<TSessionRowKind> kinds;
  for (const TSessionRow& row : rows)
    kinds.push_back(row.kind);
  EXPECT_EQ(kinds, (std::vector<TSessionRowKind>{srkOutside, srkStart, srkInside, srkEnd, srkOutside, srkEnd,
                                                 srkOutside, srkEnd}));
  EXPECT_EQ(rows.back().element, recorder.GetTentativeEndSession());
  const std::tuple<TSessionRowKind, bool, TColor> colours[] = {
      {srkOutside, false, clWhite},
      {srkInside, false, 0x8FC0FA},
      {srkStart, false, 0x4696F7},
      {srkEnd, false, 0x4696F7},
      {srkInside, true, BlendColor(0x8FC0FA, 0x7E5D19, 1, 3)},
  };
  for (const auto& [kind, selected, colour] : colours)
    EXPECT_EQ(SessionRowColor(kind, selected), colour) << kind << selected;
  EXPECT_NE(SessionRowColor(srkOutside, true), clWhite);
}

TEST_F(SessionGrid, CellTexts) {
  host.now = EncodeDate(2026, 12, 14) + EncodeTime(9, 15, 0, 0);
  TXMLElement start(nullptr, "SESSIONMARKER");
  start.SetAttribute("MARKTYPE", "START");
  start.SetAttribute("TITLE", "Smith");
  start.SetAttribute("TIMESTAMP", "63932754600000");
  start.NewElement("NOTES");
  TXMLElement movie(nullptr, "MOVIE");
  movie.SetAttribute("FILENAME", "/clips/bite.mp4");
  movie.SetAttribute("EXCLUDEFROMREPORT", "Y");
  TXMLElement picture(nullptr, "IMAGE");
  picture.SetAttribute("DISPLAYNAME", "Molar");
  TXMLElement tentative(nullptr, "SESSIONMARKER");
  struct Case {
    TXMLElement* element;
    TSessionRowKind kind;
    QStringList cells;
  };
  const Case cases[] = {
      {&start, srkStart, {"START", "Notes", "Smith (2026-12-12 10:30:00)", "\u2611 Intro"}},
      {&movie, srkInside, {"2026-12-14 09:15:00", "Movie", "bite.mp4", "\u2610 Notes"}},
      {&picture, srkOutside, {"2026-12-14 09:15:00", "Image", "Molar", "\u2611 Notes"}},
      {&tentative, srkEnd, {"", "", " (2026-12-14 09:15:00)", "\u2611 Concl"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SessionRowCells({c.element, c.kind}, host), c.cells) << c.element->Name().toStdString();
}

TEST(SessionGridTemplates, SplitAtTheSizingPart) {
  const QStringList templates = SessionHeaderTemplate().split('\n');
  ASSERT_EQ(templates.size(), 4);
  struct Case {
    QStringList lines;
    QString caption;
  };
  const Case cases[] = {
      {{"Date / Time", "", "Dec 20, 2022"}, "Date / Time"},
      {{"Type", "", "Movie", "Image"}, "Type"},
      {{"Event"}, "Event"},
      {{" Include ", "in", "report"}, " Include \\in\\report"},
  };
  for (int i = 0; i < 4; ++i) {
    const TSessionColumnTemplate t = SplitColumnTemplate(templates[i], "Dec 20, 2022");
    EXPECT_EQ(t.sizingLines, cases[i].lines) << i;
    EXPECT_EQ(t.caption, cases[i].caption) << i;
  }
}

// The columns fill the room: the name's column takes what is spare and keeps half the date's width; short of that
// the date and the name share the room until the name is down to its own width, then all give way.
TEST(SessionGridColumns, FitTheRoom) {
  using TWidths = std::array<int, kSessionColumns>;
  const TWidths needed{300, 60, 50, 90};
  const struct {
    int room;
    TWidths widths;
  } cases[] = {
      {700, {300, 60, 250, 90}}, {600, {300, 60, 150, 90}}, {599, {299, 60, 150, 90}}, {500, {233, 60, 117, 90}},
      {300, {100, 60, 50, 90}},  {299, {99, 60, 50, 90}},   {250, {50, 60, 50, 90}},   {249, {49, 59, 52, 89}},
      {125, {25, 30, 25, 45}},   {0, {0, 0, 0, 0}},         {-20, {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitSessionColumns(needed, c.room), c.widths) << c.room;
  // Rounding leaves nothing over.
  const TWidths odd = FitSessionColumns(needed, 101);
  EXPECT_EQ(odd[0] + odd[1] + odd[2] + odd[3], 101);
}

TEST(SessionGridScroll, ScaleOf128StepsPerPage) {
  EXPECT_EQ(SessionScrollInfo(4, 10, 1, 1, std::nullopt), std::nullopt);  // three rows in ten: untouched
  EXPECT_EQ(SessionScrollInfo(11, 10, 1, 1, std::nullopt), std::nullopt); // exactly full
  EXPECT_EQ(SessionScrollInfo(12, 10, 1, 1, std::nullopt), (TSessionScrollInfo{0, 768, 640, 64}));
  // 101 rows with 10 visible: page 10 x 128 / 91.
  EXPECT_EQ(SessionScrollInfo(101, 10, 1, 46, std::nullopt), (TSessionScrollInfo{0, 142, 14, 64}));
  EXPECT_EQ(SessionScrollInfo(101, 10, 1, 46, 7), (TSessionScrollInfo{0, 142, 14, 7}));
}

TEST(SessionGridDates, TheWidestSampleWins) {
  // By the number of characters: Wednesday is the widest day, September the widest month, and a two-digit hour
  // is wider than midnight's.
  const QString format = "dddd, mmmm d h";
  const TDateTime widest =
      LongestFormattedDate([&](TDateTime moment) { return int(FormatDateTime(format, moment).size()); });
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", widest), "2022-09-21 10:22:22.222");
  // April and July step backwards, so that the days stay in the month.
  const TDateTime july = LongestFormattedDate([&](TDateTime moment) {
    int year, month, day;
    DecodeDate(moment, year, month, day);
    return month == 7 ? 100 - day : 0;
  });
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", july), "2022-07-20");
}

TEST_F(SessionGrid, TheIncludeBoxTogglesTheReport) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 600, 400);
  auto* grid = new TDrawGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 600, 400);
  grid->SetFixedCols(0);
  grid->SetDefaultDrawing(false);
  form.Show();
  TSessionMarkerActions enabled;
  TDateTime longest = 0;
  TSessionLogGrid page(grid, recorder, host, host, grid->Font(), nullptr, longest,
                       [&](const TSessionMarkerActions& actions) { enabled = actions; });
  host.log->NewElement("Image")->SetAttribute("Name", "a");
  TXMLElement* start = host.log->NewElement("SESSIONMARKER");
  start->SetAttribute("MARKTYPE", "START");
  host.log->NewElement("Image")->SetAttribute("Name", "b");
  recorder.SetSessionSelectedRow(1);
  page.RefreshSessionLog();
  ASSERT_TRUE(host.recording);
  ASSERT_EQ(grid->RowCount(), 5); // header, three children, the tentative end
  EXPECT_TRUE(enabled.insert);

  // A click in the fourth column of the start row: the introduction leaves the report, and comes back.
  const QRect box = grid->CellRect(3, 2);
  for (const char* expected : {"Y", ""}) {
    page.MouseMove(box.center().x(), box.center().y());
    ASSERT_EQ(page.MouseCell(), QPoint(3, 2));
    page.Click();
    EXPECT_EQ(start->GetAttribute("EXCLUDEFROMREPORT"), expected);
    EXPECT_EQ(page.RowTexts(2)[3].left(1), *expected ? "\u2610" : "\u2611");
  }
  EXPECT_EQ(host.counted, QStringList(2, "Session Report: include notes"));
  EXPECT_EQ(recorder.SelectedRow(), 2);
  EXPECT_EQ(host.notesShown, (std::vector<TXMLElement*>(2, start)));
  // A click in another column selects the row and leaves the box alone.
  const QRect name = grid->CellRect(2, 3);
  page.MouseMove(name.center().x(), name.center().y());
  page.Click();
  EXPECT_EQ(recorder.SelectedRow(), 3);
  EXPECT_EQ(host.log->GetElement(2)->GetAttribute("EXCLUDEFROMREPORT"), "");
  EXPECT_EQ(enabled, (TSessionMarkerActions{true, false, true, true}));
  // The hint names the column under the mouse; outside the cells it hides.
  ASSERT_NE(page.Hint(), nullptr);
  EXPECT_EQ(page.Hint()->Description(), "Name of the item that was shown");
  page.MouseMove(-5, -5);
  EXPECT_EQ(page.MouseCell(), QPoint(-1, -1));

  // A longer date format widens the first column; the widest sample is measured again once set back.
  const int narrow = page.ColumnWidth(0);
  host.options.SetStringValue("DateFormat", "dddd, mmmm d, yyyy");
  longest = 0;
  page.RefreshSessionLog();
  EXPECT_GT(page.ColumnWidth(0), narrow);
  EXPECT_NE(longest, 0);

  // A child freed while its row shows (told through the removals): the row keeps its texts until the next rebuild
  // but not the element, and a click on its box changes nothing and asks for no notes.
  const size_t notesAsked = host.notesShown.size();
  host.removals.Delete(start);
  const QRect freed = grid->CellRect(3, 2);
  page.MouseMove(freed.center().x(), freed.center().y());
  ASSERT_EQ(page.MouseCell(), QPoint(3, 2));
  page.Click();
  EXPECT_EQ(host.notesShown.size(), notesAsked);
  EXPECT_EQ(page.RowTexts(2)[3].left(1), "\u2611");
}
