/*
 * Drives the session log's draw grid. RefreshSessionLog measures the translated header templates,
 * copies each recorder row into cached cell texts with its element and kind, then scrolls towards
 * the previewed, last or selected row; LayoutColumns fits the measured widths to the client width.
 * DrawCell paints only from that cache, so it shows nothing useful before a refresh. Mouse moves
 * record the hovered cell that Click and DblClick act on. A removals listener clears cached
 * elements that leave the tree, so later clicks ignore those rows.
 */
#include "sessions/SessionLogGrid.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/BalloonHint.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/Canvas.h"
#include "sessions/SessionTimeStamps.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "uikit/controls/SarnGradient.h"

#include <algorithm>

namespace {
// Indexed by column and translated when shown; the header row gets the same hints as the data
// rows.
const char* const kColumnHints[kSessionColumns] = {
    "Date and time you selected an item to show", "Whether the item was an movie or an image",
    "Name of the item that was shown", "Whether to include this item in the session report"};
} // namespace

TSessionLogGrid::TSessionLogGrid(TDrawGrid* grid, TSessionRecorder& recorder, IProgramServices& program,
                                 ISessionScreens& screens, TFont* boxFont, TLabel* scrollData,
                                 TDateTime& longestFormattedDate,
                                 std::function<void(const TSessionMarkerActions&)> enableActions)
    : fGrid(grid), fRecorder(recorder), fProgram(program), fScreens(screens), fBoxFont(boxFont),
      fScrollData(scrollData), fEnableActions(std::move(enableActions)), fLongestFormattedDate(longestFormattedDate),
      fForgetGoing(program.Content().Removals(), [this](const TXMLGoing& going) { Forget(going); }) {
  fGrid->OnDrawCell = [this](TObject*, int col, int row, QRect rect, TGridDrawState) { DrawCell(col, row, rect); };
  fGrid->OnClick = [this](TObject*) { Click(); };
  fGrid->OnDblClick = [this](TObject*) { DblClick(); };
  fGrid->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { MouseMove(x, y); };
  fGrid->OnMouseLeave = [this](TObject*) { MouseLeave(); };
  fGrid->OnMouseWheelDown = [this](TObject*, TShiftState, QPoint, bool& handled) { MouseWheel(true, handled); };
  fGrid->OnMouseWheelUp = [this](TObject*, TShiftState, QPoint, bool& handled) { MouseWheel(false, handled); };
  fGrid->OnResize = [this](TObject*) { LayoutColumns(); };
}

// The row's texts stay drawn, but RowElement now returns null for it, so clicks on it do nothing.
void TSessionLogGrid::Forget(const TXMLGoing& going) {
  for (TRowData& row : fRows)
    if (going.Takes(row.element)) row.element = nullptr;
}

TDateTime TSessionLogGrid::getLongestFormattedDate() {
  // Zero means not yet measured; measuring tries about twenty sample date-times in the grid's
  // font, and the result is written back through the shared reference.
  if (fLongestFormattedDate == 0) {
    TCanvas* canvas = fGrid->Canvas();
    canvas->Font()->Assign(fGrid->Font());
    const QString format = fRecorder.DateTimeFormat();
    fLongestFormattedDate =
        LongestFormattedDate([&](TDateTime moment) { return canvas->TextWidth(FormatDateTime(format, moment)); });
  }
  return fLongestFormattedDate;
}

void TSessionLogGrid::RefreshSessionLog() {
  // The header: captions, widths and height from the templates.
  TCanvas* canvas = fGrid->Canvas();
  canvas->Font()->Assign(fGrid->Font());
  const QString widest = FormatDateTime(fRecorder.DateTimeFormat(), getLongestFormattedDate());
  const QStringList templates = fProgram.Xlate(SessionHeaderTemplate()).split('\n');
  fHeader.clear();
  int headerHeight = 0;
  for (int col = 0; col < kSessionColumns; ++col) {
    const TSessionColumnTemplate t = SplitColumnTemplate(templates.value(col), widest);
    int width = 0, height = 0;
    for (const QString& line : t.sizingLines) {
      const QSize size = canvas->TextExtent(line);
      width = std::max(width, size.width());
      height += size.height();
    }
    // Each column gets 8 pixels beyond its widest sizing line, and the fourth 16 more: a widest
    // line of 120 pixels there gives 144.
    fWidths[col] = width + 8 + (col == 3 ? 16 : 0);
    // The header is as tall as the column whose sizing lines stack highest.
    headerHeight = std::max(headerHeight, height);
    fHeader << t.caption;
  }
  // The rows; the tentative end follows the check mark, which follows the log (as opened or edited).
  const std::optional<TSessionMarkerActions> actions = fRecorder.CheckSessionRecordState();
  fRows.clear();
  for (const TSessionRow& row : fRecorder.Rows())
    fRows.push_back({SessionRowCells(row, fProgram), row.element, row.kind});
  fGrid->SetColCount(kSessionColumns);
  // One extra row for the header at index 0, so data row r is fRows[r - 1].
  fGrid->SetRowCount(int(fRows.size()) + 1);
  fGrid->SetRowHeights(0, headerHeight);
  // Scrolled to the row last previewed or the last, or to the selection.
  TXMLElement* log = fRecorder.Log();
  TXMLElement* preview = fRecorder.LastSessionPreview();
  // Without a preview the target lies past the log's elements, one further while recording is
  // checked; a selected row overrides both.
  int target = preview ? log->IndexOfElement(preview) : log->ElementCount() + (fScreens.RecordChecked() ? 1 : 0);
  if (fRecorder.SelectedRow() > 0) target = fRecorder.SelectedRow();
  const int visible = fGrid->VisibleRowCount();
  // Only scrolls down: with top 1, 10 visible and target 25 the top becomes 16, making the target
  // the last visible row.
  if (target > fGrid->TopRow() + visible) fGrid->SetTopRow(std::max(1, target - visible + 1));
  if (actions) fEnableActions(*actions);
  LayoutColumns();
  fGrid->Invalidate();
  // true recomputes the bar's position from the top row, which the line above may have moved.
  UpdateScrollInfo(true);
  SetSessionSelectedRow(fRecorder.SelectedRow());
}

void TSessionLogGrid::LayoutColumns() {
  // Resizes can arrive before the first refresh has set the columns and measured the widths.
  if (fGrid->ColCount() != kSessionColumns) return;
  // The columns share the client width less their lines: a narrow page cuts the dates short rather than
  // leaving the last columns beyond its edge.
  const std::array<int, kSessionColumns> widths =
      FitSessionColumns(fWidths, fGrid->ClientRect().width() - kSessionColumns * fGrid->GridLineWidth());
  for (int col = 0; col < kSessionColumns; ++col)
    fGrid->SetColWidths(col, widths[col]);
}

void TSessionLogGrid::SetSessionSelectedRow(int row) {
  // The recorder keeps the selection; the grid only repaints so the selection colour moves.
  fRecorder.SetSessionSelectedRow(row);
  fGrid->Invalidate();
}

void TSessionLogGrid::CheckVisible(int row) {
  // Scrolls as little as needed: upwards the row becomes the top one, downwards the last visible
  // one.
  if (row < fGrid->TopRow())
    fGrid->SetTopRow(row);
  else if (row >= fGrid->TopRow() + fGrid->VisibleRowCount())
    fGrid->SetTopRow(row - fGrid->VisibleRowCount() + 1);
}

int TSessionLogGrid::UpdateScrollInfo(bool setPos) {
  const std::optional<TSessionScrollInfo> info =
      SessionScrollInfo(fGrid->RowCount(), fGrid->VisibleRowCount(), fGrid->FixedRows(), fGrid->TopRow(),
                        setPos ? std::nullopt : std::optional<int>(fGrid->VertScrollPos()));
  // Every row fits: the bar is left as it was and 0 returned.
  if (!info) return 0;
  fGrid->SetScrollInfo(info->min, info->max, info->page, info->pos);
  if (fScrollData && fProgram.DebugLevel() >= 1) {
    fScrollData->SetCaption(Format(QStringLiteral("%d-%d @%d/%d [Page:%d]"),
                                   {info->min, info->max, info->pos, fGrid->TopRow(), info->page}));
    fScrollData->Show();
  }
  return info->pos;
}

// The last row comes before the first; callers pass the larger row first.
void TSessionLogGrid::RedrawGridCells(int firstColumn, int lastColumn, int lastRow, int firstRow) {
  for (int row = firstRow; row <= lastRow; ++row)
    for (int col = firstColumn; col <= lastColumn; ++col)
      fGrid->InvalidateCell(col, row);
}

void TSessionLogGrid::DrawCell(int col, int row, QRect rect) {
  TCanvas* canvas = fGrid->Canvas();
  const int line = fGrid->GridLineWidth();
  // The lines: left of every column but the first, and under every cell.
  canvas->Pen()->SetColor(kSessionGridLines);
  // Each cell draws its own left and bottom lines, then shrinks its rect by a pixel so the fill
  // leaves them.
  if (col > 0) {
    canvas->MoveTo(rect.left(), rect.top());
    canvas->LineTo(rect.left(), rect.bottom() + 1);
    rect.setLeft(rect.left() + 1);
  }
  canvas->MoveTo(rect.left(), rect.bottom());
  canvas->LineTo(rect.right() + 1, rect.bottom());
  rect.setBottom(rect.bottom() - 1);

  const bool header = row == 0;
  if (header) {
    canvas->Brush()->SetColor(kSessionHeaderBottom);
    DrawGradient(canvas, rect, TGradientType::gtVertical, kSessionHeaderBottom, kSessionHeaderTop);
  } else if (row <= int(fRows.size())) {
    canvas->Brush()->SetColor(SessionRowColor(fRows[row - 1].kind, row == fRecorder.SelectedRow()));
    canvas->FillRect(rect);
  } else {
    return;
  }
  QString text = RowTexts(row).value(col);
  QRect area(rect.left() + line + 3, rect.top() + 1, rect.width() - line - 3, rect.height() - 1);
  unsigned format = DT_VCENTER | DT_NOPREFIX;
  // Dates align right and types centre; the fourth column centres the header and a cell holding a
  // lone box character.
  if (col == 0) {
    area.setRight(area.right() - (line + 3));
    format |= DT_RIGHT;
  } else if (col == 1) {
    area.setLeft(area.left() - (line + 1));
    format |= DT_CENTER;
  } else if (col == 3 && (text.size() == 1 || header)) {
    format |= DT_CENTER;
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(fGrid->Font());
  if (header) {
    canvas->Font()->SetColor(clWhite);
    // Broken at blanks to fit the column, a word still too wide cut short with an ellipsis as the cells are.
    format = (format & ~DT_VCENTER) | DT_WORDBREAK | DT_END_ELLIPSIS;
    if (!text.contains('\\')) {
      // A one-line caption sits at the bottom, however many lines the column breaks it into.
      QRect needed = area;
      // DT_CALCRECT draws nothing and returns the wrapped height, and the top moves down by the
      // spare height: an area 48 high and text 16 high start the text 32 pixels lower.
      area.setTop(area.top() + std::max(0, area.height() - canvas->DrawText(text, needed, format | DT_CALCRECT)));
    }
    text.replace('\\', '\n');
  } else {
    canvas->Font()->SetColor(kSessionText);
    format |= DT_SINGLELINE | DT_END_ELLIPSIS;
  }
  // The hovered include cell, header included, takes the hover colour, which the box keeps below.
  if (col == 3 && fMouseCell == QPoint(col, row)) canvas->Font()->SetColor(kSessionHover);
  // The box is measured and drawn in fBoxFont, then the rest starts boxWidth further right in the
  // grid font; the colour chosen above survives both font changes.
  if (col == 3 && !header && (text.startsWith(kBoxTicked) || text.startsWith(kBoxEmpty))) {
    // The box in the check box label's font, the label after it.
    const TColor colour = canvas->Font()->Color();
    canvas->Font()->Assign(fBoxFont);
    canvas->Font()->SetColor(colour);
    const int boxWidth = canvas->TextWidth(kBoxTicked);
    canvas->DrawText(text.left(1), area, format);
    canvas->Font()->Assign(fGrid->Font());
    canvas->Font()->SetColor(colour);
    area.setLeft(area.left() + boxWidth);
    text = text.mid(1);
  }
  canvas->DrawText(text, area, format);
  // Restored so later fills on the shared canvas paint solid.
  canvas->Brush()->SetStyle(bsSolid);
}

void TSessionLogGrid::Click() {
  // Acts on the cell last recorded by MouseMove, not on the click's own position; the header and
  // rows whose element went are ignored.
  const int col = fMouseCell.x(), row = fMouseCell.y();
  TXMLElement* element = RowElement(row);
  if (!element) return;
  if (col == 3) {
    // Flipping the cached text repaints the box at once; the attribute change is what goes into
    // the user data, which is marked changed.
    QString& text = fRows[row - 1].cells[3];
    if (text.startsWith(kBoxTicked)) {
      text.replace(0, 1, kBoxEmpty);
      element->SetAttribute(cv::EXCLUDEFROMREPORT, cv::Y);
    } else if (text.startsWith(kBoxEmpty)) {
      text.replace(0, 1, kBoxTicked);
      element->clearAttribute(cv::EXCLUDEFROMREPORT);
    }
    fProgram.Content().UserDataChanged();
    fProgram.CountUse(QStringLiteral("Session Report: include notes"), nullptr);
  }
  // A click in any column points the notes dialog at the row's element before the row is selected
  // and the grid rebuilt.
  fScreens.EditSessionNotes(element, true);
  fRecorder.SetSessionSelectedRow(row);
  RefreshSessionLog();
}

void TSessionLogGrid::DblClick() {
  const int col = fMouseCell.x(), row = fMouseCell.y();
  TXMLElement* element = RowElement(row);
  // Double clicks on the date and include columns do nothing; the type column opens the notes
  // without counting a use.
  if (!element || col == 0 || col == 3) return;
  if (col == 1) {
    fScreens.EditSessionNotes(element, false);
  } else if (IsSessionMarker(element) && SameText(element->GetAttribute(cv::MARKTYPE), cv::START)) {
    fScreens.EditSessionTitle(element, true, false, snmRename);
    fProgram.CountUse(QStringLiteral("Session Log: Edit Title"), nullptr);
  } else {
    fScreens.EditSessionNotes(element, false);
    fProgram.CountUse(QStringLiteral("Session Log: Edit notes"), nullptr);
  }
  RefreshSessionLog();
}

void TSessionLogGrid::MouseMove(int x, int y) {
  int col = -1, row = -1;
  fGrid->MouseToCell(x, y, col, row);
  const QPoint cell(col, row);
  // Off every cell: the old hovered cell repaints without hover and the hint hides.
  if (col < 0 || row < 0) {
    if (fMouseCell != QPoint(-1, -1)) fGrid->InvalidateCell(fMouseCell.x(), fMouseCell.y());
    fMouseCell = {-1, -1};
    if (fHint) fHint->HideHint();
    return;
  }
  // The same cell, or a row past the grid, changes nothing and leaves the hint as it is.
  if (cell == fMouseCell || row >= fGrid->RowCount()) return;
  if (fMouseCell != QPoint(-1, -1)) fGrid->InvalidateCell(fMouseCell.x(), fMouseCell.y());
  fMouseCell = cell;
  fGrid->InvalidateCell(col, row);
  // Created once, on the first hover, with the grid as owner.
  if (!fHint) {
    fHint = new TBalloonHint(fGrid);
    fHint->SetDelay(1500);
    fHint->SetHideAfter(-1);
  }
  fHint->SetDescription(fProgram.Xlate(QString::fromLatin1(kColumnHints[col])));
  const QRect cellRect = fGrid->CellRect(col, row);
  // Placed at the pointer's x on the hovered cell's bottom edge.
  fHint->ShowHint(fGrid->ClientToScreen(QPoint(x, cellRect.bottom())));
}

void TSessionLogGrid::MouseLeave() {
  if (fMouseCell != QPoint(-1, -1)) fGrid->InvalidateCell(fMouseCell.x(), fMouseCell.y());
  fMouseCell = {-1, -1};
  if (fHint) fHint->HideHint();
}

void TSessionLogGrid::MouseWheel(bool down, bool& handled) {
  const int top = fGrid->TopRow();
  // Down stops once the top row reaches RowCount - VisibleRowCount - 1; up stops at FixedRows.
  if (down && top < fGrid->RowCount() - fGrid->VisibleRowCount() - 1)
    fGrid->SetTopRow(top + 1);
  else if (!down && top > fGrid->FixedRows())
    fGrid->SetTopRow(top - 1);
  UpdateScrollInfo(true);
  handled = true;
}

void TSessionLogGrid::MoveSelection(int row) {
  // Taken before the change, so the repaint below spans every row between the old and the new
  // selection.
  const int old = fRecorder.SelectedRow();
  SetSessionSelectedRow(row);
  CheckVisible(row);
  if (const std::optional<TSessionMarkerActions> actions = fRecorder.CheckSessionRecordState())
    fEnableActions(*actions);
  RedrawGridCells(0, kSessionColumns - 1, std::max(old, row), std::min(old, row));
  UpdateScrollInfo(true);
}

void TSessionLogGrid::aKeyDown() {
  // Only while the page's parent shows; row RowCount - 1 is the last it moves to.
  if (fGrid->Parent() && fGrid->Parent()->Showing() && fRecorder.SelectedRow() < fGrid->RowCount() - 1)
    MoveSelection(fRecorder.SelectedRow() + 1);
}

void TSessionLogGrid::aKeyUp() {
  // Stops at row 1, so the keys never select the header row 0.
  if (fGrid->Parent() && fGrid->Parent()->Showing() && fRecorder.SelectedRow() >= 2)
    MoveSelection(fRecorder.SelectedRow() - 1);
}
