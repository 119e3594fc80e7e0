// Renders the search box with its list open and the summary box with its panel open into
// build/tests/uikit/output/search-*.png, for a look by eye.
#include "tests/ScreenShot.h"
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnSearch.h"

#include "platform/ui/graphics/Bitmap.h"

#include <QPainter>

namespace {

// One palette for both shots: kArea fills the form and the box surround, kBox the box body and
// list, kButtons the frame and button area, kText the fonts, and kAccent the selected row and the
// links.
constexpr TColor kArea = 0x302820, kBox = 0x4A3E32, kButtons = 0x6A5A48, kText = 0xF0F0F0, kAccent = 0x30A0F0;

// A strip of Frames square frames holding a white glyph: a magnifier, a cross or a down arrow.
TPicture* Glyphs(TPicture& Picture, char Glyph, int Size, int Frames) {
  // One row of Frames squares, e.g. Size 20 and Frames 3 give a 60 by 20 image, filled transparent
  // so only the strokes show over the button.
  QImage strip(Size * Frames, Size, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < Frames; ++f) {
    // Frame 1 takes a coloured pen and the other frames white, so the three frames of a strip
    // differ in colour only.
    p.setPen(QPen(f == 1 ? QColor(0xF0, 0xA0, 0x30) : Qt::white, 2));
    // x is the frame's left edge and m a quarter-size margin, e.g. Size 20 puts frames at x 0, 20
    // and 40 with m 5.
    const int x = f * Size, m = Size / 4;
    if (Glyph == 's') {
      // Magnifier: for Size 20 the lens is the 9 by 9 circle at (x+5, 5), and the handle runs from
      // (x+13.6, 13.6) to (x+16, 16).
      p.drawEllipse(QRectF(x + m, m, Size / 2.0 - 1, Size / 2.0 - 1));
      p.drawLine(QPointF(x + Size * 0.68, Size * 0.68), QPointF(x + Size - m + 1, Size - m + 1));
    } else if (Glyph == 'x') {
      p.drawLine(x + m, m, x + Size - m, Size - m);
      p.drawLine(x + Size - m, m, x + m, Size - m);
    } else {
      // Any glyph other than 's' or 'x' falls through to this down arrow, which is the one 'v'
      // gets.
      p.drawPolyline(QPolygon(
          {QPoint(x + m, Size / 2 - 2), QPoint(x + Size / 2, Size - m - 2), QPoint(x + Size - m, Size / 2 - 2)}));
    }
  }
  // The painter must end before the image is handed on, because it is still drawing into the strip
  // until then.
  p.end();
  Picture.Bitmap()->SetImage(strip);
  return &Picture;
}

// Captures the whole form and writes it under the "uikit" shot group with the given file name.
void Save(TForm& Form, const QString& Name) {
  SaveShot(ShotOf(Form), QStringLiteral("uikit"), Name);
}

// A fixed 420 by 260 form with a 9-point font, so both shots come out the same size and the box
// and its list both fit.
void StyleForm(TForm& Form) {
  Form.SetBounds(0, 0, 420, 260);
  Form.SetColor(kArea);
  Form.Font()->SetName("DejaVu Sans");
  Form.Font()->SetSize(9);
  Form.Font()->SetColor(kText);
}

// A rounded box on the form's colour, with its button area lighter.
void StyleBox(TCaptionBox* Box) {
  Box->SetShape(TShapeType::stRoundRect);
  Box->SetColor(kArea);
  Box->Brush()->SetColor(kBox);
  Box->Pen()->SetColor(kButtons);
  Box->SetButtonBackground(kButtons);
}

} // namespace

TEST(SearchBoxesScreenshot, SearchBoxWithItsListOpen) {
  TForm form(nullptr);
  StyleForm(form);
  auto* box = new TSarnSearch(&form);
  box->SetBounds(40, 20, 260, 28);
  box->SetParent(&form);
  StyleBox(box);
  box->Edit()->Font()->SetColor(kText);
  box->ListFont()->Assign(form.Font());
  box->SetListColor(kBox);
  box->ListSelectedBrush()->SetColor(kAccent);
  box->ListSelectedPen()->SetColor(clWhite);
  TPicture search, clear;
  box->SetButtonImage(Glyphs(search, 's', 20, 3));
  box->SetButtonImageCount(3);
  box->SetXImage(Glyphs(clear, 'x', 16, 3));
  box->SetXImageCount(3);
  box->SetButtonSpacing(4);
  // Three suggestions built from the typed text; after "m" then "o" they read "mos and bridges",
  // "Overbite and mo" and "MO crossing". The third argument is not used.
  box->OnPartialSearch = [](const QString& Needle, QStringList& Result, int) {
    Result << Needle + "s and bridges"
           << "Overbite and " + Needle << Needle.toUpper() + " crossing";
  };
  form.Show();
  // Focus and key events need the edit's native widget, so the test waits until its handle exists.
  ASSERT_TRUE(ProcessUntil([&] { return box->Edit()->HandleAllocated(); }));
  box->Edit()->SetFocus();
  // Each letter is sent as a press carrying its text, followed by a separate release event sent
  // straight to the edit's widget.
  for (auto [key, text] : {std::pair{Qt::Key_M, "m"}, std::pair{Qt::Key_O, "o"}}) {
    Press(box->Edit(), key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(box->Edit()), &up);
  }
  ASSERT_TRUE(box->Dropdown()->Visible());
  // Only a release of Down is sent to the edit, with no press before it; the events are then
  // processed so the list is repainted before the capture.
  QKeyEvent down(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(box->Edit()), &down);
  Application()->ProcessMessages();
  Save(form, "search-box.png");
}

TEST(SearchBoxesScreenshot, SummaryBoxWithItsPanelOpen) {
  TForm form(nullptr);
  StyleForm(form);
  auto* box = new TSarnDropdownBox(&form);
  box->SetBounds(40, 20, 300, 22);
  box->SetParent(&form);
  StyleBox(box);
  TPicture arrow;
  box->SetButtonImage(Glyphs(arrow, 'v', 18, 3));
  box->SetButtonImageCount(3);
  box->SetButtonSpacing(3);
  box->SetCaption("Search found: 127 animations, 7 pictures");
  box->CaptionFont()->SetColor(kText);
  box->DropdownFont()->Assign(form.Font());
  box->DropdownLinkFont()->Assign(form.Font());
  box->DropdownLinkFont()->SetColor(kAccent);
  box->DropdownLinkFont()->SetStyle(fsUnderline);
  box->DropdownLinkOverFont()->Assign(box->DropdownLinkFont());
  box->DropdownLinkOverFont()->SetColor(clWhite);
  box->DropdownBrush()->SetColor(kBox);
  box->DropdownPen()->SetColor(kButtons);
  box->SetDropdownBorder(6);
  // Panel content in the box's markup; the text with underscores in it goes through MarkupEscape,
  // since the markup itself is built from underscores.
  box->SetDropdownData("_b_Animations_b_\n_R7_ _L__!Molars_Molars_\n_R120_ _L__!Bite " + MarkupEscape("open_close") +
                       "_Bite " + MarkupEscape("open_close") + "_\n_R _ _L__R3_ _i_in _!Front_Front_\n" +
                       "   indented three blanks\nTo see more matches, _!FavOff_turn favorites off_ ");
  form.Show();
  // The panel is opened only after the box has its handle, so it is laid out against a real
  // widget.
  ASSERT_TRUE(ProcessUntil([&] { return box->HandleAllocated(); }));
  box->SetDropdown(true);
  // Item 9 of the laid-out panel; a mouse move over the centre of its text is sent straight to the
  // panel image's handler, so the shot shows that item as it looks under the pointer.
  const QPoint molars = box->DropdownItems().at(9).TextRect.center();
  box->PanelImage()->OnMouseMove(box->PanelImage(), 0, molars.x(), molars.y());
  Application()->ProcessMessages();
  Save(form, "search-summary.png");
}
