// What the session log page shows, without the window: the column templates and their sizing lines, each row's
// cell texts, the row colours, the scroll bar's scale and the widest date-time text.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/ui/graphics/Colors.h"
#include "sessions/SessionRows.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class IProgramServices;

constexpr int kSessionColumns = 4;
// The include box of the fourth column: ticked (in the report) or not.
inline const QString kBoxTicked = QStringLiteral("\u2611");
inline const QString kBoxEmpty = QStringLiteral("\u2610");

// A column template: "\" parts lines; the part after "\\" only sizes the column, "<datetime>" in its last line
// standing for the widest date-time text.
struct TSessionColumnTemplate {
  QStringList sizingLines; // every line, the date-time filled in
  QString caption;         // the part before "\\", its "\" kept as line breaks
};
TSessionColumnTemplate SplitColumnTemplate(const QString& text, const QString& widestDateTime);
// The four header templates, one line each, as one text to translate.
QString SessionHeaderTemplate();

// The columns' widths in room pixels, from the widths their header texts need: with room to spare the third
// column (the item's name) takes the rest, keeping at least half the date's width, which is what a person reads
// the log by; short of that the first (the date, drawn cut short) and the third share what the other two leave,
// in that proportion, down to the third's own width; then every column gives way in proportion to its width.
// They never take more than the room, so the last column always shows.
std::array<int, kSessionColumns> FitSessionColumns(const std::array<int, kSessionColumns>& needed, int room);

// The four texts of a data row.
QStringList SessionRowCells(const TSessionRow& row, IProgramServices& program);

// The background of a data row: white outside sessions, orange for markers, light orange inside; a selected row
// a third of the way towards the selection colour.
TColor SessionRowColor(TSessionRowKind kind, bool selected);
constexpr TColor kSessionGridLines = 0xC2C2C2, kSessionText = 0x13110F, kSessionHeaderTop = 0x272524,
                 kSessionHeaderBottom = 0x13110F, kSessionHover = 0x4696F7;

// The vertical bar in a scale of 128 steps per page of rows; nothing when every row fits.
struct TSessionScrollInfo {
  int min, max, page, pos;
  bool operator==(const TSessionScrollInfo&) const = default;
};
std::optional<TSessionScrollInfo> SessionScrollInfo(int rowCount, int visibleRows, int fixedRows, int topRow,
                                                    std::optional<int> keptPos);

// The sample date-time whose text is widest by width: twelve Tuesdays of 2022, the six days after (or before,
// in April and July) the widest, then its time at 10:22:22.222 and 22:22:22.222.
TDateTime LongestFormattedDate(const std::function<int(TDateTime)>& width);
