/*
 * Checks the drop-down markup parser and TSarnDropdownBox. ParseDropdownMarkup turns markup into
 * items with text, link, column alignment, decoration, new-line flag and indent; Parse copies the
 * compared fields into Segment records that ExpectSegments checks in turn. The DropdownBox fixture
 * shows a box with fixed fonts and colours and records each link it reports, then checks column
 * and link layout, hover colouring read from the panel's pixels, closing on empty data or a press
 * elsewhere, caption font steps and panel height limits.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/CaptionBoxShape.h"
#include "uikit/controls/SarnDropdownBox.h"

#include "platform/ui/SystemMetrics.h"
#include "platform/ui/graphics/Bitmap.h"

namespace {

using A = TDataAlign;

struct Segment {
  // The defaults let an expected item given only by its text mean no link, no column, no
  // decoration and the same line.
  Segment(const QString& Text, const QString& Link = {}, A Tab = A::daNone, unsigned Decoration = 0,
          bool NewLine = false)
      : text(Text), link(Link), tab(Tab), decoration(Decoration), newLine(NewLine) {}
  QString text, link;
  A tab;
  unsigned decoration;
  bool newLine;
};

QList<Segment> Parse(const QString& Markup) {
  QList<Segment> out;
  for (const TSarnDropdownDataItem& i : ParseDropdownMarkup(Markup))
    out.append({i.Text, i.Link, i.tab, i.decoration, i.NewLine});
  return out;
}

void ExpectSegments(const QString& Markup, const QList<Segment>& Expected) {
  const QList<Segment> got = Parse(Markup);
  ASSERT_EQ(got.size(), Expected.size()) << Markup.toStdString();
  for (qsizetype i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(Markup.toStdString() + " #" + std::to_string(i));
    EXPECT_EQ(got[i].text, Expected[i].text);
    EXPECT_EQ(got[i].link, Expected[i].link);
    EXPECT_EQ(got[i].tab, Expected[i].tab);
    EXPECT_EQ(got[i].decoration, Expected[i].decoration);
    EXPECT_EQ(got[i].newLine, Expected[i].newLine);
  }
}

} // namespace

TEST(DropdownMarkup, SummaryLinesAndToggles) {
  // Each line opens with an empty item flagged as a new line; _R…_ makes a right-aligned item of
  // its text, _L_ an empty left-aligned item, and _!link_text_ a linked item.
  ExpectSegments(
      "_R7_ _L__!Molars_Molars_",
      {{"", "", A::daNone, 0, true}, {"7", "", A::daRight}, {" "}, {"", "", A::daLeft}, {""}, {"Molars", "Molars"}});
  // _i_ turns italic on from an empty item and carries into the following link; _R _ gives a
  // right-aligned blank.
  ExpectSegments("_R _ _L__R120_ _i_in _!Molars_Molars_", {{"", "", A::daNone, 0, true},
                                                           {" ", "", A::daRight},
                                                           {" "},
                                                           {"", "", A::daLeft},
                                                           {""},
                                                           {"120", "", A::daRight},
                                                           {" "},
                                                           {"", "", A::daNone, ddItalic},
                                                           {"in ", "", A::daNone, ddItalic},
                                                           {"Molars", "Molars", A::daNone, ddItalic}});
  ExpectSegments("To see more matches, _!FavOff_turn favorites off_ ",
                 {{"To see more matches, ", "", A::daNone, 0, true}, {"turn favorites off", "FavOff"}, {" "}});
  // The second _b_ turns bold off again, also from an empty item.
  ExpectSegments("one _b_two _b_three", {{"one ", "", A::daNone, 0, true},
                                         {"", "", A::daNone, ddBold},
                                         {"two ", "", A::daNone, ddBold},
                                         {""},
                                         {"three"}});
  // A toggle holds to the end of its line only; a centred column.
  ExpectSegments("_u_x\r\n_Cmid_", {{"", "", A::daNone, 0, true},
                                    {"", "", A::daNone, ddUnderline},
                                    {"x", "", A::daNone, ddUnderline},
                                    {"", "", A::daNone, 0, true},
                                    {"mid", "", A::daCenter}});
  // A lone letter without its underscore is text.
  ExpectSegments("x _b y", {{"x ", "", A::daNone, 0, true}, {""}, {"b y"}});
}

TEST(DropdownMarkup, TextWithoutAMarkerIsTakenOnceAndBlanksIndent) {
  QString joined;
  // The underscores around "zz" are dropped and its text appears once.
  for (const Segment& s : Parse("a_zz_q"))
    joined += s.text;
  EXPECT_EQ(joined, "azzq");
  // Leading blanks become the item's Indent and leave its text; the last line break adds no item,
  // and empty markup gives none.
  const QList<TSarnDropdownDataItem> items = ParseDropdownMarkup("   three\nnone\n");
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].Indent, 3);
  EXPECT_EQ(items[0].Text, "three");
  EXPECT_EQ(items[1].Indent, 0);
  EXPECT_TRUE(ParseDropdownMarkup("").isEmpty());
}

TEST(DropdownMarkup, EscapedNamesKeepTheirUnderscoresAndMarks) {
  const QString name = "my_file!_b_";
  const QString e = MarkupEscape(name);
  // With no underscore left, the escaped name sits inside _!…_ without ending it early, so its
  // "_b_" stays text and sets no bold.
  EXPECT_FALSE(e.contains('_'));
  const QList<TSarnDropdownDataItem> items = ParseDropdownMarkup("_!" + e + "_" + e + "_");
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(MarkupUnescape(items[1].Link), name);
  EXPECT_EQ(MarkupUnescape(items[1].Text), name);
  EXPECT_EQ(items[1].decoration, 0u);
}

namespace {

class DropdownBox : public ::testing::Test {
protected:
  // The fonts are fixed so MeasureText in the tests gives the widths the box lays out with; the
  // handle wait comes before any test drops the panel.
  void SetUp() override {
    form.SetBounds(0, 0, 500, 400);
    box = new TSarnDropdownBox(&form);
    box->SetBounds(20, 10, 230, 20);
    box->SetParent(&form);
    box->DropdownFont()->SetName("DejaVu Sans");
    box->DropdownFont()->SetSize(10);
    box->DropdownFont()->SetColor(clBlack);
    box->DropdownLinkFont()->Assign(box->DropdownFont());
    box->DropdownLinkFont()->SetColor(clBlue);
    box->DropdownLinkOverFont()->Assign(box->DropdownFont());
    box->DropdownLinkOverFont()->SetColor(clRed);
    box->DropdownBrush()->SetColor(clWhite);
    box->SetDropdownBorder(4);
    box->OnLinkCallback = [this](const QString& Link) { links << Link; };
    form.Show();
    ASSERT_TRUE(ProcessUntil([&] { return box->HandleAllocated(); }));
  }
  const TSarnDropdownDataItem& Item(int Index) { return box->DropdownItems().at(Index); }
  QSize Measure(const QString& Text) { return MeasureText(box->DropdownFont(), Text); }
  // Pixels inside R of the rendered panel drawn in the link-over font's red.
  int RedPixels(const QRect& R) {
    // The link font is blue, the normal font black and the brush white, so only link-over red
    // passes the test; valid() skips parts of R outside the image.
    const QImage image = box->PanelImage()->Picture()->Bitmap()->Image();
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
      for (int x = R.left(); x <= R.right(); ++x)
        if (image.valid(x, y) && image.pixelColor(x, y).red() > 150 && image.pixelColor(x, y).green() < 100) ++n;
    return n;
  }

  TForm form{nullptr};
  TSarnDropdownBox* box = nullptr;
  QStringList links;
};

} // namespace

TEST_F(DropdownBox, ColumnsIndentsAndLinks) {
  box->SetDropdownData("_R7_ _L__!Alpha_Alpha_\n_R120_ _L__!Beta_Beta_\n   indented\n"
                       "To see more matches, _!FavOff_turn favorites off_ ");
  EXPECT_TRUE(box->Button()->Enabled());
  box->SetDropdown(true);
  ASSERT_TRUE(box->DroppedDown());
  // Segments: 0-5 the first line, 6-11 the second, 12 the indented one, 13-15 the last.
  const QRect seven = Item(1).TextRect, hundred = Item(7).TextRect;
  // "7" gets the width of "120", the widest cell of its column, and the same right edge, so
  // right-aligned columns line up across lines.
  EXPECT_EQ(seven.right(), hundred.right());
  EXPECT_EQ(seven.width(), Measure("120").width());
  EXPECT_EQ(Item(5).TextRect.left(), Item(11).TextRect.left());
  EXPECT_EQ(Item(5).Link, "Alpha");
  // 4 is the dropdown border set in SetUp, then three blank widths of indent.
  EXPECT_EQ(Item(12).TextRect.left(), 4 + 3 * Measure(" ").width());
  // The panel hangs below the box's left end.
  EXPECT_EQ(box->Panel()->Top(), 30);
  EXPECT_EQ(box->Panel()->Left(), 21);

  const QRect alpha = Item(5).TextRect;
  EXPECT_EQ(RedPixels(alpha), 0);
  // Moving over the link repaints it in the link-over red and shows the hand cursor; moving 30
  // pixels past it restores both.
  box->PanelImage()->OnMouseMove(box->PanelImage(), 0, alpha.center().x(), alpha.center().y());
  EXPECT_EQ(box->PanelImage()->Cursor(), crHandPoint);
  EXPECT_GT(RedPixels(alpha), 0);
  box->PanelImage()->OnMouseMove(box->PanelImage(), 0, alpha.right() + 30, alpha.bottom() + 30);
  EXPECT_EQ(box->PanelImage()->Cursor(), crDefault);
  EXPECT_EQ(RedPixels(alpha), 0);

  const QPoint fav = Item(14).TextRect.center();
  // Only the release over a link reports it, once; the release at (1, 1) reports nothing.
  box->PanelImage()->OnMouseUp(box->PanelImage(), TMouseButton::mbLeft, 0, fav.x(), fav.y());
  box->PanelImage()->OnMouseUp(box->PanelImage(), TMouseButton::mbLeft, 0, 1, 1); // on no link
  EXPECT_EQ(links, QStringList{"FavOff"});
}

TEST_F(DropdownBox, BoldTogglesRenderInTurn) {
  box->SetDropdownData("one _b_two _b_three");
  box->SetDropdown(true);
  TFont bold;
  // Only the second segment is measured in bold: the first _b_ turns bold on and the second off
  // again.
  bold.Assign(box->DropdownFont());
  bold.SetStyle(fsBold);
  EXPECT_EQ(Item(0).TextRect.width(), Measure("one ").width());
  EXPECT_EQ(Item(2).TextRect.width(), MeasureText(&bold, "two ").width());
  EXPECT_EQ(Item(4).TextRect.width(), Measure("three").width());
}

TEST_F(DropdownBox, EmptyDataDisablesTheButtonAndClosesThePanel) {
  box->SetDropdownData("line");
  box->SetDropdown(true);
  ASSERT_TRUE(box->DroppedDown());
  // The button stays down while the panel is open; empty data then raises it as well as disabling
  // it.
  EXPECT_EQ(box->Button()->ButtonState(), TSarnImageButtonState::sibsDown);
  box->SetDropdownData("");
  EXPECT_FALSE(box->DroppedDown());
  EXPECT_FALSE(box->Button()->Enabled());
  EXPECT_EQ(box->Button()->ButtonState(), TSarnImageButtonState::sibsNormal);
  EXPECT_EQ(box->DataLines(), 0);
}

TEST_F(DropdownBox, APressElsewhereClosesThePanel) {
  auto* other = new TPanel(&form);
  other->SetBounds(300, 300, 50, 50);
  other->SetParent(&form);
  ASSERT_TRUE(ProcessUntil([&] { return other->HandleAllocated(); }));
  box->SetDropdownData("line");
  box->SetDropdown(true);
  // A press on the panel's own image keeps it open, while one on another control closes it.
  for (TControl* target : {static_cast<TControl*>(box->PanelImage()), static_cast<TControl*>(other)}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(2, 2), WidgetOf(target)->mapToGlobal(QPoint(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(target), &press);
    EXPECT_EQ(box->DroppedDown(), target != other);
  }
}

TEST_F(DropdownBox, RequestedSizeStepsTheCaptionFontDown) {
  box->SetCaption("Search found: 120 animations");
  box->CaptionFont()->SetName("DejaVu Sans");
  TFont probe;
  probe.Assign(box->CaptionFont());
  probe.SetSize(12);
  const int at12 = MeasureText(&probe, box->Caption()).width();
  const int margins = box->CaptionLabel()->Margins()->Left() + box->CaptionLabel()->Margins()->Right();
  // Sizes are tried down from 12: at12 + margins + 1 keeps 12, exactly at12 + margins drops to 11,
  // so the caption must be strictly narrower, and a width of 10 ends at 7.
  struct Case {
    int maxWidth, expectedSize;
  } cases[] = {{at12 + margins + 1, 12}, {at12 + margins, 11}, {10, 7}};
  for (const Case& c : cases) {
    box->CaptionFont()->SetSize(9);
    const QSize size = box->requestedSize(QSize(c.maxWidth, 50), 12);
    EXPECT_EQ(box->CaptionFont()->Size(), c.expectedSize) << c.maxWidth;
    const QSize caption = MeasureText(box->CaptionFont(), box->Caption());
    // Across, the caption at the chosen size plus the button and 12; down, the taller of caption
    // and button.
    EXPECT_EQ(size, QSize(caption.width() + box->Button()->Width() + 12,
                          std::max(caption.height(), box->Button()->Height())));
  }
}

TEST_F(DropdownBox, ATallPanelScrollsWithinTheFormAndKeepsOneLine) {
  // The scroll bar width is fixed at 17 so the panel's width, image plus scroll bar, is known.
  OverrideSystemMetric(SM_CXVSCROLL, 17);
  box->SetDropdownData("1\n2\n3\n4\n5\n6\n7\n8");
  const int line = Measure("hj").height();
  // Worked: a form 80 high gives 80 − 30 − 10 = 40, 30 being the box's bottom; a shorter form
  // never takes the panel below one line, not even at 39 + line.
  struct Case {
    int formHeight, panelHeight;
  } cases[] = {{80, 80 - 30 - 10}, {41 + line, line + 1}, {40 + line, line}, {39 + line, line}};
  for (const Case& c : cases) {
    form.SetHeight(c.formHeight);
    ASSERT_EQ(form.Height(), c.formHeight);
    box->SetDropdown(true);
    EXPECT_EQ(box->Panel()->Height(), c.panelHeight) << c.formHeight;
    EXPECT_EQ(box->Panel()->Width(), box->PanelImage()->Width() + 17);
    box->SetDropdown(false);
  }
  OverrideSystemMetric(SM_CXVSCROLL, std::nullopt);
}
