// Laying a design out: bands over pages with header and footer on each, stretching, keeping a band
// together, splitting rich text by lines, colours set by object name, and the design reader's rules.
#include "tests/platform/ReportFixture.h"
#include "tests/platform/UiTestEnvironment.h"

#include "platform/report/Design.h"
#include "platform/report/Layout.h"
#include "platform/rtl/Streams.h"

#include <QTextDocument>
#include <set>

namespace {

QStringList textsOf(const TPreparedPage& page, const QString& objectName) {
  QStringList texts;
  for (const TDisplayItem* item : ItemsOf(page, objectName))
    texts << item->Text;
  return texts;
}

// The page each row's name landed on.
std::map<QString, int> pageOfRows(const TPreparedReport& report) {
  std::map<QString, int> pages;
  for (size_t p = 0; p < report.Pages.size(); ++p)
    for (const QString& name : textsOf(report.Pages[p], "memoName"))
      pages[name] = static_cast<int>(p) + 1;
  return pages;
}

} // namespace

TEST(ReportLayout, RowsOverflowWithHeaderAndFooterOnEveryPage) {
  TReportFixture f(16);
  const TPreparedReport report = f.Prepare();
  ASSERT_EQ(report.Pages.size(), 3u);
  EXPECT_EQ(report.Title, "Test Report");
  for (int p = 0; p < 3; ++p) {
    const TPreparedPage& page = report.Pages[p];
    EXPECT_EQ(textsOf(page, "memoHead"), QStringList{"Item"}) << p;
    EXPECT_EQ(textsOf(page, "memoFoot"), QStringList{QString("Page %1 of 3").arg(p + 1)});
    EXPECT_EQ(textsOf(page, "memoTitle").size(), p == 0 ? 1 : 0);
    for (const TDisplayItem* item : ItemsOf(page, "memoName"))
      EXPECT_LE(item->Rect.bottom(), kReportBodyBottom + 1e-6);
  }
  // The title stands above the header on the first page, inside the margins, its logo beside it.
  const TPreparedPage& first = report.Pages[0];
  EXPECT_EQ(ItemsOf(first, "memoTitle")[0]->Rect.topLeft(), QPointF(10, 10));
  EXPECT_LT(ItemsOf(first, "memoTitle")[0]->Rect.top(), ItemsOf(first, "memoHead")[0]->Rect.top());
  ASSERT_EQ(ItemsOf(first, "pictureLogo").size(), 1u);
  EXPECT_EQ(ItemsOf(first, "pictureLogo")[0]->Picture->Size(), QSize(40, 24));
  // Six rows fit the first page, eight the second; each row once and in order.
  const auto pages = pageOfRows(report);
  ASSERT_EQ(pages.size(), 16u);
  EXPECT_EQ(pages.at("Row 06"), 1);
  EXPECT_EQ(pages.at("Row 07"), 2);
  EXPECT_EQ(pages.at("Row 14"), 2);
  EXPECT_EQ(pages.at("Row 15"), 3);
  EXPECT_EQ(textsOf(report.Pages[2], "memoEnd"), QStringList{"End of Test Report"});
}

// Pages go to their receiver one by one, numbered with the total, and each is let go before the next comes: the
// logo of the first page is no longer held when the second arrives.
TEST(ReportLayout, PagesAreHandedOnOneByOne) {
  TReportFixture f(16);
  std::vector<std::pair<int, int>> numbers;
  std::weak_ptr<const TReportPicture> logo;
  bool logoHeldOnPageTwo = true;
  const int total = LayoutReport(f.Design, f.Sets, [&](TPreparedPage& page, int number, int pages) {
    numbers.emplace_back(number, pages);
    if (number == 1) logo = ItemsOf(page, "pictureLogo").at(0)->Picture;
    if (number == 2) logoHeldOnPageTwo = !logo.expired();
  });
  EXPECT_EQ(total, 3);
  EXPECT_EQ(numbers, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_FALSE(logoHeldOnPageTwo);
}

TEST(ReportLayout, StretchingTextPushesTheNextRowDown) {
  const QString longNotes = QString("several words of notes ").repeated(12);
  TReportFixture f(3, {{2, longNotes}});
  const TPreparedReport report = f.Prepare();
  const TPreparedPage& page = report.Pages[0];
  const auto notes = ItemsOf(page, "memoNotes");
  const auto names = ItemsOf(page, "memoName");
  ASSERT_EQ(notes.size(), 3u);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_DOUBLE_EQ(notes[0]->Rect.height(), 10);
  EXPECT_GT(notes[1]->Rect.height(), 10);
  EXPECT_DOUBLE_EQ(names[2]->Rect.top(), notes[1]->Rect.bottom());
  EXPECT_DOUBLE_EQ(names[1]->Rect.top(), names[0]->Rect.bottom());
}

TEST(ReportLayout, ObjectsBelowAStretchingOneMoveDownWithIt) {
  // The rich notes stand just below the plain notes in the design; the name beside them stays put, also when
  // it starts lower than the notes end (it has a column of its own).
  const QString longNotes = QString("several words of notes ").repeated(12);
  TReportFixture f(1, {{1, longNotes}}, {{1, RichLines(1)}});
  for (const double nameTop : {0.0, 10.0}) {
    f.Design.FindObject("memoName")->Bounds.moveTop(nameTop);
    const TPreparedPage page = f.PreparePage(0);
    const auto notes = ItemsOf(page, "memoNotes");
    const auto rich = ItemsOf(page, "richNotes");
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(rich.size(), 1u);
    EXPECT_GT(notes[0]->Rect.height(), 10);
    EXPECT_NEAR(rich[0]->Rect.top(), notes[0]->Rect.bottom(), 1e-6);
    EXPECT_DOUBLE_EQ(ItemsOf(page, "memoName")[0]->Rect.top(), notes[0]->Rect.top() + nameTop) << nameTop;
  }
  // Rich text at the row's top beside a name set a little lower: the text's first line is on the row's top
  // line, under the header, and the name stays where it was set.
  TReportFixture beside(1, {}, {{1, RichLines(3)}});
  beside.Design.FindObject("richNotes")->Bounds.moveTop(0);
  beside.Design.FindObject("memoName")->Bounds.moveTop(2);
  const TPreparedPage page = beside.PreparePage(0);
  ASSERT_EQ(ItemsOf(page, "richNotes").size(), 1u);
  const double rowTop = ItemsOf(page, "shapeHeaderLine")[0]->Rect.bottom();
  EXPECT_NEAR(ItemsOf(page, "richNotes")[0]->Rect.top(), rowTop, 1e-6);
  EXPECT_DOUBLE_EQ(ItemsOf(page, "memoName")[0]->Rect.top(), rowTop + 2);
}

TEST(ReportLayout, APictureWithNothingToShowGivesItsRoomBack) {
  // The title band (15 mm) holds the title (8 mm) and the logo (12 mm) below which it keeps 3 mm.
  const auto headerTop = [](const TReportFixture& f) {
    return ItemsOf(f.PreparePage(0), "shapeHeader")[0]->Rect.top();
  };
  TReportFixture withLogo(1);
  EXPECT_DOUBLE_EQ(headerTop(withLogo), 10 + 15);
  TReportFixture without(1);
  without.Design.FindObject("pictureLogo")->DataField = "Heading.TITLE"; // a field that holds no picture
  ASSERT_TRUE(ItemsOf(without.PreparePage(0), "pictureLogo").empty());
  EXPECT_DOUBLE_EQ(headerTop(without), 10 + 8 + 3);
  // A band that does not stretch keeps its height.
  without.Design.Pages[0].Bands[0].Stretch = false;
  EXPECT_DOUBLE_EQ(headerTop(without), 10 + 15);
}

TEST(ReportLayout, KeepTogetherMovesABandWhole) {
  // Five plain rows leave 19 mm on the first page; the sixth row needs more than that with its rich lines.
  TReportFixture f(7, {}, {{6, RichLines(4)}});
  const TPreparedReport report = f.Prepare();
  const auto pages = pageOfRows(report);
  EXPECT_EQ(pages.at("Row 05"), 1);
  EXPECT_EQ(pages.at("Row 06"), 2);
  EXPECT_TRUE(ItemsOf(report.Pages[0], "richNotes").empty());
  ASSERT_EQ(ItemsOf(report.Pages[1], "richNotes").size(), 1u);
  const TDisplayItem& rich = *ItemsOf(report.Pages[1], "richNotes")[0];
  EXPECT_EQ(DisplayText(rich), "Rich line 1\nRich line 2\nRich line 3\nRich line 4");
  // Without keeping together, the same row is cut at the end of the first page.
  f.Design.Pages[0].Bands[2].KeepTogether = false;
  const TPreparedReport cut = f.Prepare();
  EXPECT_EQ(pageOfRows(cut).at("Row 06"), 1);
  ASSERT_EQ(ItemsOf(cut.Pages[1], "richNotes").size(), 1u);
}

TEST(ReportLayout, RichTextTallerThanAPageSplitsByLinesWithoutLossOrRepeat) {
  TReportFixture f(2, {}, {{1, RichLines(70)}});
  const TPreparedReport report = f.Prepare();
  ASSERT_GE(report.Pages.size(), 3u);
  std::shared_ptr<QTextDocument> doc;
  std::vector<std::pair<double, double>> slices;
  QStringList shown;
  for (const TPreparedPage& page : report.Pages) {
    for (const TDisplayItem* item : ItemsOf(page, "richNotes")) {
      doc = item->Doc;
      slices.emplace_back(item->SliceTop, item->SliceBottom);
      shown << DisplayText(*item).split('\n');
      EXPECT_LE(item->Rect.bottom(), kReportBodyBottom + 1e-6);
      EXPECT_TRUE(item->Clip.isEmpty()) << "no line is cut";
    }
    // Header and footer stay on the pages the band runs over.
    EXPECT_EQ(textsOf(page, "memoHead"), QStringList{"Item"});
  }
  ASSERT_TRUE(doc);
  for (const auto& [top, bottom] : DocumentLines(*doc)) {
    int in = 0;
    for (const auto& [from, to] : slices)
      in += top >= from - 1e-6 && bottom <= to + 1e-6;
    EXPECT_EQ(in, 1) << "line at " << top;
  }
  ASSERT_EQ(shown.size(), 70);
  for (int i = 0; i < 70; ++i)
    EXPECT_EQ(shown[i], QString("Rich line %1").arg(i + 1));
  EXPECT_EQ(pageOfRows(report).at("Row 02"), static_cast<int>(report.Pages.size()));
}

TEST(ReportLayout, ColoursSetByObjectName) {
  TReportFixture f(1);
  // The look-up ignores case and does not take the object whose name only begins alike.
  TReportObject* shape = f.Design.FindObject("SHAPEHEADER");
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->Name, "shapeHeader");
  EXPECT_EQ(f.Design.FindObject("shapeHead"), nullptr);
  shape->SetFillColor(QColor(255, 0, 0));
  f.Design.FindObject("memoHead")->SetFontColor(QColor(0, 0, 255));
  const TPreparedReport report = f.Prepare();
  EXPECT_EQ(ItemsOf(report.Pages[0], "shapeHeader")[0]->Fill, QColor(255, 0, 0));
  EXPECT_EQ(ItemsOf(report.Pages[0], "shapeHeaderLine")[0]->Fill, QColor(0, 0, 0));
  EXPECT_EQ(ItemsOf(report.Pages[0], "memoHead")[0]->Font.Color, QColor(0, 0, 255));
  // A page of its own height: the whole report on one long page.
  TReportFixture many(40);
  many.Design.Pages[0].SetPaperHeight(10000);
  EXPECT_EQ(many.Prepare().Pages.size(), 1u);
}

TEST(ReportLayout, APageWithoutRoomForTheBodyIsRefused) {
  TReportFixture f(3);
  // With the footer's 8 mm, a header of 83 mm leaves 9 mm between them: the first page has no room after the
  // title, each row of 10 mm is cut over two pages and the summary goes to a page of its own. A header of
  // 92 mm leaves nothing.
  f.Design.Pages[0].Bands[1].Height = 83;
  EXPECT_EQ(f.Prepare().Pages.size(), 8u);
  f.Design.Pages[0].Bands[1].Height = 92;
  EXPECT_THROW(f.Prepare(), EReportError);
}

TEST(ReportDesignReader, RefusesWhatIsNotADesignAndKeepsTheCurrentOne) {
  TReportDesign design;
  design.LoadFromText(kReportDesignText);
  const char* bad[] = {
      "<html><body/></html>",
      "not xml at all",
      "<ReportDesign><Page><Band kind=\"Sideways\"/></Page></ReportDesign>",
      "<ReportDesign><Page width=\"-5\"/></ReportDesign>",
      "<ReportDesign><Page width=\"1e300\"/></ReportDesign>",
      "<ReportDesign><Page left=\"60\" right=\"60\" width=\"100\"/></ReportDesign>",
      "<ReportDesign><Page><Band kind=\"PageHeader\"><Shape fill=\"notacolour\"/></Band></Page></ReportDesign>",
      "<ReportDesign><Page>",
  };
  for (const char* text : bad) {
    EXPECT_THROW(design.LoadFromText(text), EReportDesignError) << text;
    EXPECT_EQ(design.Title, "Test Report");
    EXPECT_TRUE(design.FindObject("memoTitle"));
  }
  // Elements it does not know are skipped with what they hold.
  design.LoadFromText(
      "<ReportDesign title=\"T\"><Script>run()</Script><Page><Band kind=\"PageFooter\">"
      "<Macro><Text name=\"hidden\"/></Macro><Text name=\"kept\">x</Text></Band></Page></ReportDesign>");
  EXPECT_EQ(design.Title, "T");
  EXPECT_TRUE(design.FindObject("kept"));
  EXPECT_FALSE(design.FindObject("hidden"));
}

TEST(ReportDesignReader, BoundsObjectsPagesAndSize) {
  auto designOf = [](int pages, int objects) {
    QByteArray text = "<ReportDesign>";
    for (int p = 0; p < pages; ++p) {
      text += "<Page><Band kind=\"MasterData\">";
      for (int i = 0; i < (p == 0 ? objects : 0); ++i)
        text += "<Shape/>";
      text += "</Band></Page>";
    }
    return text + "</ReportDesign>";
  };
  TReportDesign design;
  EXPECT_NO_THROW(design.LoadFromText(designOf(1, kMaxDesignObjects)));
  EXPECT_THROW(design.LoadFromText(designOf(1, kMaxDesignObjects + 1)), EReportDesignError);
  EXPECT_NO_THROW(design.LoadFromText(designOf(kMaxDesignPages, 0)));
  EXPECT_THROW(design.LoadFromText(designOf(kMaxDesignPages + 1, 0)), EReportDesignError);
  // Unknown elements nest below the root to the bound, not further.
  auto nested = [](int depth) {
    QByteArray text = "<ReportDesign>";
    for (int i = 2; i <= depth; ++i)
      text += "<X>";
    for (int i = 2; i <= depth; ++i)
      text += "</X>";
    return text + "</ReportDesign>";
  };
  EXPECT_NO_THROW(design.LoadFromText(nested(kMaxDesignDepth)));
  EXPECT_THROW(design.LoadFromText(nested(kMaxDesignDepth + 1)), EReportDesignError);
  QByteArray big = "<ReportDesign title=\"";
  big += QByteArray(kMaxDesignSize - big.size() - 3, 'x') + "\"/>";
  ASSERT_EQ(big.size(), kMaxDesignSize);
  EXPECT_NO_THROW(design.LoadFromText(big));
  EXPECT_THROW(design.LoadFromText(big + " "), EReportDesignError);
  TMemoryStream stream(big + " ");
  EXPECT_ANY_THROW(design.LoadFromStream(stream));
}
