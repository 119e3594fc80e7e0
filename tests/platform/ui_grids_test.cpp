/*
 * Checks the string grid's cell geometry, scroll bar, selection, wheel, column sizing and owner
 * drawing. Each test sends synthetic mouse and wheel events straight to the grid's widget, then
 * reads the results back from cell rectangles, properties and painted images. NewGrid gives every
 * test a grid with default cells of 50 by 20, and the event points are mostly worked out from
 * CellRect. Each test builds its own form and shows it before painting or reading scroll bars,
 * then hides it at the end; the scroll-bar test also overrides a system metric and restores it.
 */
#include "LayerShot.h"
#include "UiTestEnvironment.h"

#include "platform/ui/Grids.h"
#include "platform/ui/SystemMetrics.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// 1 fixed row and column; cells 50 x 20.
TStringGrid* NewGrid(TForm& Form, int Cols, int Rows) {
  // The grid is owned by the form passed in; the fixed row and column are the grid's own defaults,
  // because nothing here sets them.
  auto* grid = new TStringGrid(&Form);
  grid->SetParent(&Form);
  grid->SetColCount(Cols);
  grid->SetRowCount(Rows);
  grid->SetDefaultColWidth(50);
  grid->SetDefaultRowHeight(20);
  return grid;
}

void Mouse(TControl* Target, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons = Qt::LeftButton) {
  // The button that changes is always the left one, while Buttons is the held state; a release
  // therefore passes NoButton.
  QMouseEvent e(Type, At, WidgetOf(Target)->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(Target), &e);
}

void Wheel(TControl* Target, int Delta) {
  // The wheel turns at (10, 30), inside the grid's cells; one notch is 120 in the angle delta,
  // with no pixel delta.
  const QPointF at(10, 30);
  QWheelEvent e(at, WidgetOf(Target)->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(WidgetOf(Target), &e);
}

} // namespace

TEST(Grids, LineWidthsPlaceAndPaintTheCells) {
  const struct {
    int LineWidth;
    TGridOptions Options;
    int Col2Left; // where the third column starts
  } cases[] = {
      {0, goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine, 100},
      {1, goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine, 102},
      {3, goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine, 106},
      {3, goFixedVertLine | goFixedHorzLine, 103}, // lines only after the fixed cells
  };
  // Col2Left traced: at width 0 it is 50 + 50 = 100; at width 1 a line follows each of columns 0
  // and 1, giving 102; at width 3 it is 106. With fixed lines only, just the line after the fixed
  // column counts, giving 50 + 3 + 50 = 103.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LineWidth);
    TForm form(nullptr);
    auto* grid = NewGrid(form, 3, 4);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetGridLineWidth(c.LineWidth);
    grid->SetOptions(c.Options);
    const int fixedLine = c.LineWidth;
    EXPECT_EQ(grid->CellRect(0, 0), QRect(0, 0, 50, 20));
    EXPECT_EQ(grid->CellRect(1, 1), QRect(50 + fixedLine, 20 + fixedLine, 50, 20));
    EXPECT_EQ(grid->CellRect(2, 1).left(), c.Col2Left);
    // A line belongs to the cell before it.
    int col, row;
    // The last pixel of the line after column 0 still maps to column 0; for example, x = 52 at
    // width 3.
    grid->MouseToCell(50 + fixedLine - 1, 5, col, row);
    EXPECT_EQ(col, 0);
    grid->MouseToCell(50 + fixedLine, 20 + fixedLine, col, row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    // Thirty pixels past the end of the third and last column hit no cell, which MouseToCell
    // reports as -1.
    grid->MouseToCell(c.Col2Left + 50 + 30, 5, col, row);
    EXPECT_EQ(col, -1);
    QImage image(300, 200, QImage::Format_ARGB32);
    form.Show();
    grid->PaintTo(image, 0, 0);
    // x = 50 is the first pixel after the fixed column, so it shows the silver line colour only
    // when the width is not 0.
    if (fixedLine) {
      EXPECT_EQ(image.pixelColor(50, 5), QColor(0xC0, 0xC0, 0xC0));
    }
    EXPECT_EQ(image.pixelColor(grid->CellRect(2, 2).center()), QColor(Qt::white)); // not the selected (1, 1)
    form.Hide();
  }
}

TEST(Grids, RescaledBarFollowsAndMovesTopRow) {
  // With a 17-pixel vertical bar the client width becomes 200 - 17 = 183 once the bar shows; the
  // override is undone at the end.
  OverrideSystemMetric(SM_CXVSCROLL, 17);
  TForm form(nullptr);
  // Rows of 20 and lines of 1: the fixed row and ten rows fill 230 pixels.
  auto* grid = NewGrid(form, 2, 11);
  grid->SetBounds(0, 0, 200, 230);
  form.Show();
  auto* bar = WidgetOf(grid)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(grid->VisibleRowCount(), 10);
  EXPECT_FALSE(grid->VertScrollBarShown());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(grid->ClientWidth(), 200);
  grid->SetRowCount(12);
  EXPECT_TRUE(grid->VertScrollBarShown());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(grid->ClientWidth(), 183);

  grid->SetRowCount(41);
  const int rows = grid->RowCount(), visible = grid->VisibleRowCount();
  ASSERT_EQ(visible, 10);
  // The owner's scale of 128 steps.
  auto rescale = [&] {
    // With 41 rows and 10 visible there are 31 top positions. The page is 1280 / 31 = 41 and the
    // maximum passed is 169, so the bar's own maximum comes out at 128.
    const int page = visible * 128 / (rows - visible);
    grid->SetScrollInfo(0, page + 128, page, grid->TopRow() * 128 / (rows - visible));
  };
  rescale();
  EXPECT_EQ(bar->maximum(), 128);
  bar->setValue(128);
  EXPECT_EQ(grid->TopRow(), rows - visible);
  bar->setValue(0);
  // Top row 1 is the first non-fixed row, so thumb 0 leads there, thumb 128 leads to row 31, and
  // the middle value 64 leads to row 16.
  EXPECT_EQ(grid->TopRow(), 1);
  bar->setValue(64);
  EXPECT_EQ(grid->TopRow(), 16);
  // Every top row has a thumb position that leads back to it.
  for (int top = 1; top <= rows - visible; ++top) {
    grid->SetTopRow(top);
    rescale();
    const int pos = top * 128 / (rows - visible);
    EXPECT_EQ(bar->value(), pos);
    // Moving the thumb away first makes setValue(pos) a real change, so the grid must work the row
    // out from the thumb again.
    bar->setValue(pos == 0 ? 1 : 0);
    bar->setValue(pos);
    EXPECT_EQ(grid->TopRow(), top) << pos;
  }
  // A top row past the end is clamped to 31, and the bar follows to 128 without the scale being
  // set again.
  grid->SetTopRow(1000);
  EXPECT_EQ(grid->TopRow(), rows - visible);
  EXPECT_EQ(bar->value(), 128);
  form.Hide();
  OverrideSystemMetric(SM_CXVSCROLL, std::nullopt);
}

TEST(Grids, SelectsRowsAndTakesTheWheelUnlessHandled) {
  TForm form(nullptr);
  auto* grid = NewGrid(form, 4, 30);
  grid->SetBounds(0, 0, 220, 150);
  grid->SetOptions(grid->Options() | goRowSelect | goColSizing);
  QList<int> selected;
  grid->OnDrawCell = [&](TObject*, int ACol, int ARow, QRect, TGridDrawState State) {
    // Each selected cell drawn is recorded as column * 100 + row, so 203 means column 2 of row 3.
    if (State & gdSelected) selected << ACol * 100 + ARow;
  };
  grid->OnSelectCell = [](TObject*, int, int ARow, bool& CanSelect) { CanSelect = ARow != 4; };
  form.Show();
  Mouse(grid, QEvent::MouseButtonPress, grid->CellRect(2, 3).center());
  Mouse(grid, QEvent::MouseButtonRelease, grid->CellRect(2, 3).center(), Qt::NoButton);
  EXPECT_EQ(grid->Row(), 3);
  grid->SetRow(4);
  EXPECT_EQ(grid->Row(), 3);
  QImage image(220, 150, QImage::Format_ARGB32);
  grid->PaintTo(image, 0, 0);
  // With goRowSelect the row's three non-fixed cells are drawn selected, but its fixed first
  // column is not; row 4 was refused by OnSelectCell.
  EXPECT_EQ(selected, (QList<int>{103, 203, 303})); // the whole row but its fixed cell

  bool handle = true;
  int wheels = 0;
  grid->OnMouseWheel = [&](TObject*, TShiftState, int, QPoint, bool& Handled) {
    ++wheels;
    Handled = handle;
  };
  // A handled wheel leaves the top row alone. Unhandled, each notch down moves it one row and each
  // notch up moves it one row back, and the handler hears all four.
  Wheel(grid, -120);
  EXPECT_EQ(grid->TopRow(), 1);
  handle = false;
  Wheel(grid, -120);
  Wheel(grid, -120);
  EXPECT_EQ(grid->TopRow(), 3);
  Wheel(grid, 120);
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_EQ(wheels, 4);

  // Dragging a column's line in the fixed row sizes it; the same drag lower down selects.
  Mouse(grid, QEvent::MouseButtonPress, QPoint(101, 5));
  Mouse(grid, QEvent::MouseMove, QPoint(131, 5));
  Mouse(grid, QEvent::MouseButtonRelease, QPoint(131, 5), Qt::NoButton);
  EXPECT_EQ(grid->ColWidths(1), 80);
  Mouse(grid, QEvent::MouseButtonPress, QPoint(131, 50));
  Mouse(grid, QEvent::MouseMove, QPoint(160, 50));
  Mouse(grid, QEvent::MouseButtonRelease, QPoint(160, 50), Qt::NoButton);
  EXPECT_EQ(grid->ColWidths(1), 80);
  EXPECT_EQ(grid->ColWidths(2), 50);
  form.Hide();
}

TEST(Grids, OwnerDrawingAndAPicture) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 330, 170);
  auto* grid = NewGrid(form, 4, 12);
  grid->SetBounds(5, 5, 320, 160);
  grid->SetFixedCols(0);
  grid->SetColWidths(0, 90);
  grid->SetColWidths(2, 110);
  grid->SetOptions(grid->Options() | goRowSelect);
  const QStringList header{"Date / Time", "Type", "Event", "Include"};
  for (int c = 0; c < 4; ++c)
    grid->SetCells(c, 0, header[c]);
  for (int r = 1; r < 12; ++r) {
    grid->SetCells(0, r, QString("14/12 10:%1").arg(r, 2, 10, QChar('0')));
    grid->SetCells(1, r, r % 3 ? "Movie" : "Image");
    grid->SetCells(2, r, QString("Item %1").arg(r));
  }
  grid->SetRow(2);
  // The owner draws the last column itself, over the default fill.
  grid->OnDrawCell = [&](TObject*, int ACol, int ARow, QRect Rect, TGridDrawState) {
    // The header row of column 3 is left to the grid; other rows alternate two colours, with odd
    // rows such as row 1 taking the first.
    if (ACol != 3 || ARow == 0) return;
    grid->Canvas()->Brush()->SetColor(ARow % 2 ? TColor(0x8FC0FA) : TColor(0x4696F7));
    grid->Canvas()->FillRect(Rect.adjusted(2, 2, -2, -2));
  };
  form.Show();
  SaveLayerShot(&form, "layer-grid");
  QImage image(320, 160, QImage::Format_ARGB32);
  grid->PaintTo(image, 0, 0);
  const QRect owner = grid->CellRect(3, 1);
  // The expected QColor holds the TColor's bytes in reverse order, since a TColor keeps red in its
  // low byte.
  EXPECT_EQ(image.pixelColor(owner.center()), QColor(0xFA, 0xC0, 0x8F));
  // Without default drawing the grid leaves the cells to the owner (background only).
  grid->SetDefaultDrawing(false);
  // The image is filled black first, so the white read back must be painted by the grid, with no
  // selection fill even in selected row 2.
  image.fill(Qt::black);
  grid->PaintTo(image, 0, 0);
  EXPECT_EQ(image.pixelColor(grid->CellRect(0, 2).center()), QColor(Qt::white));
  form.Hide();
}
