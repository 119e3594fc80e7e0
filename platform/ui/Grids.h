// Grids: a table of cells with fixed rows and columns at the top and left, painted by the grid or its
// owner (TDrawGrid), or holding a text per cell (TStringGrid). Rows scroll vertically by TopRow, the
// wheel and a vertical bar whose scale the owner may set; columns do not scroll.
#pragma once

#include "platform/ui/Controls.h"

#include <QHash>
#include <QList>

using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;

using TGridOptions = unsigned;
constexpr TGridOptions goFixedVertLine = 1, goFixedHorzLine = 2, goVertLine = 4, goHorzLine = 8, goRowSelect = 16,
                       goColSizing = 32;

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, QRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

class TDrawGrid : public TCustomControl {
public:
  explicit TDrawGrid(TComponent* AOwner);

  int ColCount() const { return static_cast<int>(fColWidths.size()); }
  void SetColCount(int Value);
  int RowCount() const { return static_cast<int>(fRowHeights.size()); }
  void SetRowCount(int Value);
  // At most one less than the count.
  int FixedCols() const { return fFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return fFixedRows; }
  void SetFixedRows(int Value);
  // Setting a default size gives it to every column (row).
  int DefaultColWidth() const { return fDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return fDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const { return fColWidths.value(Index); }
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const { return fRowHeights.value(Index); }
  void SetRowHeights(int Index, int Value);
  // The lines after each cell, drawn where the options ask for them (and taking no room where not).
  int GridLineWidth() const { return fGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return fOptions; }
  void SetOptions(TGridOptions Value);
  // Fills each cell (fixed, selected or plain) before OnDrawCell; TStringGrid also draws its text.
  bool DefaultDrawing() const { return fDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  TColor FixedColor() const { return fFixedColor; }
  void SetFixedColor(TColor Value);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle Value);

  // The selected cell; selecting asks OnSelectCell first.
  int Col() const { return fCol; }
  void SetCol(int Value) { FocusCell(Value, fRow); }
  int Row() const { return fRow; }
  void SetRow(int Value) { FocusCell(fCol, Value); }

  // The first scrolling row shown under the fixed rows, from FixedRows to the last that still fills the grid.
  int TopRow() const { return fTopRow; }
  void SetTopRow(int Value);
  // The scrolling rows wholly shown from TopRow.
  int VisibleRowCount() const;
  // The cell under a client point (a line belongs to the cell before it); -1, -1 when none.
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  // The cell's client rectangle without its lines; empty when the cell is not shown.
  QRect CellRect(int ACol, int ARow) const;
  void InvalidateCell(int ACol, int ARow);

  // The vertical bar in the owner's scale: positions Min to Max - Page, the thumb linear in TopRow
  // (Min at row 0, the last position at the last top row). Stays until set again; the bar shows
  // while the rows do not all fit.
  void SetScrollInfo(int Min, int Max, int Page, int Pos);
  int VertScrollPos() const { return fBarPos; }
  bool VertScrollBarShown() const;

  QRect ClientRect() const override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, QPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;

protected:
  void Paint() override;
  // Draws one cell after the default fill: OnDrawCell.
  virtual void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State);

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSyncScrollBar();
  void ScrollBarMoved(int Pos);

  int LineAfterCol(int ACol) const;
  int LineAfterRow(int ARow) const;
  int MaxTopRow() const;
  void LayoutChanged();
  void FocusCell(int ACol, int ARow);
  int BarMaxPos() const;
  int BarPosOf(int ATopRow) const;
  int TopRowOf(int Pos) const;
  // The column whose right line lies under X in the fixed rows, or -1.
  int SizingColumnAt(int X, int Y) const;

  QList<int> fColWidths, fRowHeights;
  int fFixedCols = 1, fFixedRows = 1;
  int fDefaultColWidth = 64, fDefaultRowHeight = 24, fGridLineWidth = 1;
  TGridOptions fOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  bool fDefaultDrawing = true;
  TColor fFixedColor = clBtnFace;
  TScrollStyle fScrollBars = TScrollStyle::ssVertical;
  int fCol = 1, fRow = 1, fTopRow = 1;
  bool fCustomBar = false;
  int fBarMin = 0, fBarMax = 0, fBarPage = 0, fBarPos = 0;
  int fSizingCol = -1;
};

class TStringGrid : public TDrawGrid {
public:
  using TDrawGrid::TDrawGrid;
  QString Cells(int ACol, int ARow) const { return fCells.value({ACol, ARow}); }
  void SetCells(int ACol, int ARow, const QString& Value);

protected:
  void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;

private:
  QHash<QPair<int, int>, QString> fCells;
};
