/*
 * Lays out a grid of cells from one width per column and one height per row, with an optional line
 * after each. Fixed rows and columns are always drawn first; the other rows start at the top row.
 * Each layout setter stores its value and calls LayoutChanged, which clamps the top row and the
 * selected cell and updates the vertical bar. The bar maps its position to a top row, either one
 * step per row or over a range given by SetScrollInfo. Clicks select cells or size columns, and
 * Paint walks the rows and calls DrawCell for each cell. TStringGrid keeps cell texts keyed by
 * column and row.
 */
#include "platform/ui/Grids.h"

#include "platform/ui/SystemMetrics.h"

#include <algorithm>

namespace {

// How near a column's right line the mouse sizes the column.
constexpr int kSizingReach = 3;

} // namespace

// Five columns and five rows at the default sizes.
TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
  fColWidths = QList<int>(5, fDefaultColWidth);
  fRowHeights = QList<int>(5, fDefaultRowHeight);
}

void TDrawGrid::SetColCount(int Value) {
  // Existing widths are kept and new columns take the default width; a negative count becomes
  // zero. At least one column is left unfixed: with 3 columns there are at most 2 fixed, and with
  // 0 columns there are 0.
  fColWidths.resize(std::max(Value, 0), fDefaultColWidth);
  fFixedCols = std::clamp(fFixedCols, 0, std::max(ColCount() - 1, 0));
  LayoutChanged();
}

void TDrawGrid::SetRowCount(int Value) {
  fRowHeights.resize(std::max(Value, 0), fDefaultRowHeight);
  fFixedRows = std::clamp(fFixedRows, 0, std::max(RowCount() - 1, 0));
  LayoutChanged();
}

void TDrawGrid::SetFixedCols(int Value) {
  fFixedCols = std::clamp(Value, 0, std::max(ColCount() - 1, 0));
  LayoutChanged();
}

void TDrawGrid::SetFixedRows(int Value) {
  fFixedRows = std::clamp(Value, 0, std::max(RowCount() - 1, 0));
  LayoutChanged();
}

void TDrawGrid::SetDefaultColWidth(int Value) {
  fDefaultColWidth = std::max(Value, 0);
  // Overwrites every width set one by one before.
  fColWidths.fill(fDefaultColWidth);
  LayoutChanged();
}

void TDrawGrid::SetDefaultRowHeight(int Value) {
  fDefaultRowHeight = std::max(Value, 0);
  fRowHeights.fill(fDefaultRowHeight);
  LayoutChanged();
}

void TDrawGrid::SetColWidths(int Index, int Value) {
  // An index out of range is ignored.
  if (Index < 0 || Index >= ColCount()) return;
  fColWidths[Index] = std::max(Value, 0);
  LayoutChanged();
}

void TDrawGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= RowCount()) return;
  fRowHeights[Index] = std::max(Value, 0);
  LayoutChanged();
}

void TDrawGrid::SetGridLineWidth(int Value) {
  fGridLineWidth = std::max(Value, 0);
  LayoutChanged();
}

void TDrawGrid::SetOptions(TGridOptions Value) {
  fOptions = Value;
  LayoutChanged();
}

void TDrawGrid::SetDefaultDrawing(bool Value) {
  fDefaultDrawing = Value;
  Invalidate();
}

void TDrawGrid::SetFixedColor(TColor Value) {
  fFixedColor = Value;
  Invalidate();
}

void TDrawGrid::SetScrollBars(TScrollStyle Value) {
  fScrollBars = Value;
  LayoutChanged();
}

int TDrawGrid::LineAfterCol(int ACol) const {
  // The line after a fixed column depends on goFixedVertLine, after any other column on
  // goVertLine; it is fGridLineWidth wide or absent.
  return fOptions & (ACol < fFixedCols ? goFixedVertLine : goVertLine) ? fGridLineWidth : 0;
}

int TDrawGrid::LineAfterRow(int ARow) const {
  return fOptions & (ARow < fFixedRows ? goFixedHorzLine : goHorzLine) ? fGridLineWidth : 0;
}

// Sizes, counts or the client height changed: TopRow and the selection stay in range.
void TDrawGrid::LayoutChanged() {
  // The top row is clamped before the bar position is taken from it. A custom bar keeps its own
  // position.
  fTopRow = std::clamp(fTopRow, fFixedRows, MaxTopRow());
  fCol = std::clamp(fCol, fFixedCols, std::max(ColCount() - 1, fFixedCols));
  fRow = std::clamp(fRow, fFixedRows, std::max(RowCount() - 1, fFixedRows));
  if (!fCustomBar) fBarPos = BarPosOf(fTopRow);
  WsSyncScrollBar();
  Invalidate();
}

// Worked case: Height 100, one fixed row of 20 plus a 1-pixel line leaves room 79. Five rows of 20
// take 20 (the last row, with no line), then 41, then 62, and 83 breaks, so the top row is 2 and
// rows 2 to 4 are wholly shown.
int TDrawGrid::MaxTopRow() const {
  int room = Height();
  for (int r = 0; r < fFixedRows && r < RowCount(); ++r)
    room -= fRowHeights[r] + LineAfterRow(r);
  // The first top row from which the rest is wholly shown (the last row at least).
  int top = RowCount(), used = 0;
  while (top > fFixedRows) {
    // The last row's line is not counted, since nothing follows it.
    const int add = fRowHeights[top - 1] + (top < RowCount() ? LineAfterRow(top - 1) : 0);
    if (used + add > room) break;
    used += add;
    --top;
  }
  // With no rows, top is 0 and min gives -1, so the max brings the result back to fFixedRows.
  return std::max(std::min(top, RowCount() - 1), fFixedRows);
}

int TDrawGrid::VisibleRowCount() const {
  int y = 0;
  for (int r = 0; r < fFixedRows && r < RowCount(); ++r)
    y += fRowHeights[r] + LineAfterRow(r);
  int count = 0;
  // Counts only the rows whose bottom edge fits; a row that is cut off is not counted.
  for (int r = fTopRow; r < RowCount(); ++r) {
    y += fRowHeights[r];
    if (y > Height()) break;
    y += LineAfterRow(r);
    ++count;
  }
  return count;
}

void TDrawGrid::SetTopRow(int Value) {
  // The bar position is set even when the top row stays the same.
  Value = std::clamp(Value, fFixedRows, MaxTopRow());
  fBarPos = BarPosOf(Value);
  if (Value != fTopRow) {
    fTopRow = Value;
    Invalidate();
  }
  WsSyncScrollBar();
}

QRect TDrawGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return QRect();
  // Scrolled rows above the top row have no rectangle.
  if (ARow >= fFixedRows && ARow < fTopRow) return QRect();
  int x = 0;
  for (int c = 0; c < ACol; ++c)
    x += fColWidths[c] + LineAfterCol(c);
  int y = 0;
  for (int r = 0; r < std::min(ARow, fFixedRows); ++r)
    y += fRowHeights[r] + LineAfterRow(r);
  for (int r = fTopRow; r < ARow; ++r)
    y += fRowHeights[r] + LineAfterRow(r);
  // A cell that starts past the client area gives an empty rectangle. One that is only partly
  // visible keeps its full size.
  if (x >= ClientWidth() || y >= Height()) return QRect();
  return QRect(x, y, fColWidths[ACol], fRowHeights[ARow]);
}

void TDrawGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  ACol = ARow = -1;
  // The line after a cell counts as part of that cell. A point outside the client area, or past
  // the last row or column, gives -1 for both.
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= Height()) return;
  int col = -1;
  for (int c = 0, x = 0; c < ColCount(); ++c) {
    x += fColWidths[c] + LineAfterCol(c);
    if (X < x) {
      col = c;
      break;
    }
  }
  int row = -1;
  int y = 0;
  // Fixed rows are checked first, then the rows from the top row on, in the order Paint draws
  // them.
  for (int r = 0; r < fFixedRows && row < 0; ++r) {
    y += fRowHeights[r] + LineAfterRow(r);
    if (Y < y) row = r;
  }
  for (int r = fTopRow; r < RowCount() && row < 0; ++r) {
    y += fRowHeights[r] + LineAfterRow(r);
    if (Y < y) row = r;
  }
  if (col < 0 || row < 0) return;
  ACol = col;
  ARow = row;
}

void TDrawGrid::InvalidateCell(int ACol, int ARow) {
  const QRect r = CellRect(ACol, ARow);
  if (!r.isEmpty()) InvalidateRect(r);
}

void TDrawGrid::FocusCell(int ACol, int ARow) {
  // Only unfixed cells in range can be selected. Choosing the current cell fires no event, and
  // OnSelectCell may refuse the change.
  if (ACol < fFixedCols || ACol >= ColCount() || ARow < fFixedRows || ARow >= RowCount()) return;
  if (ACol == fCol && ARow == fRow) return;
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
  if (!canSelect) return;
  fCol = ACol;
  fRow = ARow;
  Invalidate();
}

// ---- The vertical bar ----

bool TDrawGrid::VertScrollBarShown() const {
  // The bar shows only for ssVertical, and only when the scrolled rows do not all fit.
  return fScrollBars == TScrollStyle::ssVertical && MaxTopRow() > fFixedRows;
}

QRect TDrawGrid::ClientRect() const {
  // The client width shrinks by the width of the bar.
  const int bar = VertScrollBarShown() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  return QRect(0, 0, std::max(Width() - bar, 0), Height());
}

void TDrawGrid::SetScrollInfo(int Min, int Max, int Page, int Pos) {
  // From here on the bar uses this range instead of row numbers. No code in this file switches it
  // back.
  fCustomBar = true;
  fBarMin = Min;
  fBarMax = std::max(Max, Min);
  fBarPage = std::max(Page, 0);
  fBarPos = std::clamp(Pos, fBarMin, BarMaxPos());
  WsSyncScrollBar();
}

int TDrawGrid::BarMaxPos() const {
  if (!fCustomBar) return MaxTopRow();
  // For example, Min 0, Max 100 and Page 20 give a largest position of 80.
  return std::max(fBarMin, fBarMax - fBarPage);
}

int TDrawGrid::BarPosOf(int ATopRow) const {
  const int min = fCustomBar ? fBarMin : 0;
  const long long span = BarMaxPos() - min, last = MaxTopRow();
  if (last <= 0) return min;
  // Scales the top row to the bar range, rounding to nearest. Top row 2 of 4 on a 0–80 range gives
  // (2·80·2+4)/8 = 40. Without a custom bar the span equals the last row, so the position equals
  // the row.
  return min + static_cast<int>((ATopRow * span * 2 + last) / (last * 2));
}

int TDrawGrid::TopRowOf(int Pos) const {
  const int min = fCustomBar ? fBarMin : 0;
  const long long span = BarMaxPos() - min, last = MaxTopRow();
  if (span <= 0) return fFixedRows;
  // The inverse, again rounded: position 40 gives (40·4·2+80)/160 = 2.
  const int row = static_cast<int>(((Pos - min) * last * 2 + span) / (span * 2));
  return std::clamp(row, fFixedRows, MaxTopRow());
}

void TDrawGrid::ScrollBarMoved(int Pos) {
  // The raw position is kept, so the bar stays where it was dragged even when the row is rounded.
  fBarPos = Pos;
  const int row = TopRowOf(Pos);
  if (row == fTopRow) return;
  fTopRow = row;
  Invalidate();
}

// ---- Mouse ----

bool TDrawGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, QPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Moves one row per wheel event, whatever the size of the delta; a negative delta (wheel down)
  // shows the next row. Returning true keeps the wheel event from going further.
  if (WheelDelta != 0) SetTopRow(fTopRow + (WheelDelta < 0 ? 1 : -1));
  return true;
}

// Sizing works only within the band of the fixed rows, within 3 pixels of a column's right edge;
// the first matching column wins.
int TDrawGrid::SizingColumnAt(int X, int Y) const {
  if (!(fOptions & goColSizing)) return -1;
  int fixedHeight = 0;
  for (int r = 0; r < fFixedRows; ++r)
    fixedHeight += fRowHeights[r] + LineAfterRow(r);
  if (Y < 0 || Y >= fixedHeight) return -1;
  for (int c = 0, x = 0; c < ColCount(); ++c) {
    x += fColWidths[c];
    if (std::abs(X - x) <= kSizingReach) return c;
    x += LineAfterCol(c);
  }
  return -1;
}

void TDrawGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    fSizingCol = SizingColumnAt(X, Y);
    if (fSizingCol < 0) {
      int col, row;
      MouseToCell(X, Y, col, row);
      // With goRowSelect the click changes only the row, keeping the current column (at least the
      // first unfixed one).
      if (col >= 0) FocusCell(fOptions & goRowSelect ? std::max(fCol, fFixedCols) : col, row);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDrawGrid::MouseMove(TShiftState Shift, int X, int Y) {
  if (fSizingCol >= 0) {
    int left = 0;
    for (int c = 0; c < fSizingCol; ++c)
      left += fColWidths[c] + LineAfterCol(c);
    // The width runs from the column's left edge to the mouse; a negative width becomes 0 in
    // SetColWidths.
    SetColWidths(fSizingCol, X - left);
  } else {
    SetCursor(SizingColumnAt(X, Y) >= 0 ? crHSplit : crDefault);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TDrawGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) fSizingCol = -1;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TDrawGrid::Resize() {
  // MaxTopRow depends on Height, so a resize must clamp the top row again.
  LayoutChanged();
  TCustomControl::Resize();
}

// ---- Painting ----

void TDrawGrid::Paint() {
  TCanvas* canvas = Canvas();
  const int width = ClientWidth(), height = Height();
  QList<int> rows;
  for (int r = 0; r < fFixedRows; ++r)
    rows << r;
  for (int r = fTopRow; r < RowCount(); ++r)
    rows << r;
  int y = 0;
  for (const int r : rows) {
    if (y >= height) break;
    int x = 0;
    for (int c = 0; c < ColCount() && x < width; ++c) {
      const QRect cell(x, y, fColWidths[c], fRowHeights[r]);
      const bool fixed = c < fFixedCols || r < fFixedRows;
      TGridDrawState state = fixed ? gdFixed : 0;
      if (!fixed && r == fRow && (c == fCol || fOptions & goRowSelect)) state |= gdSelected;
      if (!fixed && r == fRow && c == fCol && Focused()) state |= gdFocused;
      // The font is reset for each cell because DrawCell handlers may change it.
      canvas->Font()->Assign(Font());
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(fixed ? fFixedColor : state & gdSelected ? clHighlight : Color());
      if (state & gdSelected) canvas->Font()->SetColor(clHighlightText);
      // Without default drawing the background is not filled, and DrawCell must paint the whole
      // cell.
      if (fDefaultDrawing) canvas->FillRect(cell);
      DrawCell(c, r, cell, state);
      // The lines after the cell, right and below (their crossing with the right one).
      canvas->Brush()->SetStyle(bsSolid);
      // Lines are drawn after DrawCell, so they cover anything drawn past the cell. The vertical
      // line includes the row's line height, so the corner where the lines cross gets filled.
      canvas->Brush()->SetColor(clSilver);
      if (const int line = LineAfterCol(c))
        canvas->FillRect(QRect(cell.right() + 1, y, line, fRowHeights[r] + LineAfterRow(r)));
      if (const int line = LineAfterRow(r)) canvas->FillRect(QRect(x, cell.bottom() + 1, fColWidths[c], line));
      x += fColWidths[c] + LineAfterCol(c);
    }
    y += fRowHeights[r] + LineAfterRow(r);
  }
}

void TDrawGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}

// ---- TStringGrid ----

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value) {
  // An empty text removes the entry, so only non-empty texts are stored.
  if (Value.isEmpty())
    fCells.remove({ACol, ARow});
  else
    fCells.insert({ACol, ARow}, Value);
  InvalidateCell(ACol, ARow);
}

void TStringGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  if (DefaultDrawing()) {
    // Text is inset 2 pixels on each side. A clear brush keeps the filled background, and
    // OnDrawCell still runs after the text.
    QRect r = Rect.adjusted(2, 0, -2, 0);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->DrawText(Cells(ACol, ARow), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  TDrawGrid::DrawCell(ACol, ARow, Rect, State);
}
