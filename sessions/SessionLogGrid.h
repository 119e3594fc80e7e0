// The session log page: the draw grid that shows the log's rows, tints the sessions, toggles the include boxes,
// opens the title and notes dialogs, shows the column hints and follows the keys and the wheel.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Grids.h"
#include "sessions/SessionLogCells.h"
#include "sessions/SessionRecorder.h"

#include <array>
#include <functional>
#include <vector>

class TBalloonHint;
class TControl;
class TFont;
class TLabel;

class TSessionLogGrid {
public:
  // grid: the page's draw grid; boxFont: the font of the include boxes; scrollData: the debug label of the bar
  // (nil: none); longestFormattedDate: where the widest sample date-time is kept (0 until measured, set back to 0
  // when the date or time format changes); enableActions: sets the marker actions' enabled states.
  TSessionLogGrid(TDrawGrid* grid, TSessionRecorder& recorder, IProgramServices& program, ISessionScreens& screens,
                  TFont* boxFont, TLabel* scrollData, TDateTime& longestFormattedDate,
                  std::function<void(const TSessionMarkerActions&)> enableActions);

  // Rebuilds rows, widths and scroll state from the log.
  void RefreshSessionLog();
  // Selects a row (a showing notes dialog follows it) and repaints.
  void SetSessionSelectedRow(int row);
  // Scrolls so that row is shown.
  void CheckVisible(int row);
  // Rescales the vertical bar; the position (0 when every row fits).
  int UpdateScrollInfo(bool setPos);
  // The widest sample date-time in the grid's font, measured once.
  TDateTime getLongestFormattedDate();
  // Fits the columns into the client width: the third takes the rest, a narrow grid cuts the first short.
  void LayoutColumns();
  // The Down and Up keys while the page shows.
  void aKeyDown();
  void aKeyUp();

  // The grid's handlers (wired by the constructor).
  void DrawCell(int col, int row, QRect rect);
  void Click();
  void DblClick();
  void MouseMove(int x, int y);
  void MouseLeave();
  void MouseWheel(bool down, bool& handled);

  // The texts of a row (0: the header captions) and the column widths, as last built.
  const QStringList& RowTexts(int row) const { return row == 0 ? fHeader : fRows[row - 1].cells; }
  int ColumnWidth(int col) const { return fWidths[col]; }
  QPoint MouseCell() const { return fMouseCell; }
  TBalloonHint* Hint() const { return fHint; }

private:
  struct TRowData {
    QStringList cells;
    TXMLElement* element;
    TSessionRowKind kind;
  };
  // Draws a block of cells at once.
  void RedrawGridCells(int firstColumn, int lastColumn, int lastRow, int firstRow);
  void MoveSelection(int row);
  TXMLElement* RowElement(int row) const {
    return row >= 1 && row <= int(fRows.size()) ? fRows[row - 1].element : nullptr;
  }
  // A row whose element goes keeps its texts until the next rebuild, without the element.
  void Forget(const TXMLGoing& going);

  TDrawGrid* fGrid;
  TSessionRecorder& fRecorder;
  IProgramServices& fProgram;
  ISessionScreens& fScreens;
  TFont* fBoxFont;
  TLabel* fScrollData;
  std::function<void(const TSessionMarkerActions&)> fEnableActions;
  QStringList fHeader;
  std::array<int, kSessionColumns> fWidths{};
  std::vector<TRowData> fRows;
  QPoint fMouseCell{-1, -1};
  TBalloonHint* fHint = nullptr;
  TDateTime& fLongestFormattedDate;
  TXMLRemovals::TListener fForgetGoing;
};
