/*
 * Pure helpers behind the session log grid: they turn translated header templates into captions
 * and sizing lines, fit the measured column widths into the grid's room, and build each row's four
 * cell texts from its log element. They also pick row colours, scale the vertical bar and search
 * sample date-times for the widest formatted text. None of them holds state: the grid measures
 * with its canvas and passes the numbers in.
 */
#include "sessions/SessionLogCells.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "content/ProgramServices.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionTimeStamps.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "uikit/controls/SarnGradient.h"

#include <algorithm>

// In the source "\\\\" is two backslashes, so the type template splits on single ones into Type,
// an empty line, Movie and Image, with caption Type. The include template has no double backslash
// and keeps all its text as caption. An empty template still splits into one empty line, so last()
// has an element.
TSessionColumnTemplate SplitColumnTemplate(const QString& text, const QString& widestDateTime) {
  TSessionColumnTemplate t;
  t.sizingLines = text.split('\\');
  QString& last = t.sizingLines.last();
  if (last.contains(QStringLiteral("<datetime>"))) last.replace(QStringLiteral("<datetime>"), widestDateTime);
  const int cut = text.indexOf(QStringLiteral("\\\\"));
  t.caption = cut >= 0 ? text.left(cut) : text;
  return t;
}

QString SessionHeaderTemplate() {
  return QStringLiteral("Date / Time\\\\<datetime>\nType\\\\Movie\\Image\nEvent\n Include \\in\\report");
}

// Example with needed {100, 40, 60, 50}: room 400 leaves shared 310, enough for 100 + 60, giving
// {100, 40, 210, 50}. Room 180 leaves shared 90; the proportional date of 56 would leave the name
// 34, so the date is cut by 40 to 60. The total of 210 is then scaled to 180 as {51, 34, 51, 42},
// and the leftover 2 goes to the name.
std::array<int, kSessionColumns> FitSessionColumns(const std::array<int, kSessionColumns>& needed, int room) {
  std::array<int, kSessionColumns> widths = needed;
  room = std::max(room, 0);
  int total = 0;
  for (const int w : needed)
    total += w;
  // The name keeps half the date's width, the date and the name sharing the room in that proportion while the
  // name gets at least its own width.
  const int shared = room - needed[1] - needed[3];
  const int nameShare = std::max(needed[2], needed[0] / 2);
  if (shared >= needed[0] + nameShare) {
    widths[2] = shared - needed[0];
    return widths;
  }
  // The 64-bit product keeps wide columns from overflowing, and max(1, ...) avoids a division by
  // zero when the widths are zero.
  if (const int date = int(int64_t(std::max(shared, 0)) * needed[0] / std::max(1, needed[0] + nameShare));
      shared - date >= needed[2]) {
    widths[0] = date;
    widths[2] = shared - date;
    return widths;
  }
  // The date first gives up only its excess over the name, and never more than the overflow; when
  // that suffices no other column shrinks.
  const int dateCut = std::min(total - room, std::max(0, widths[0] - widths[2]));
  widths[0] -= dateCut;
  total -= dateCut;
  if (total <= room) return widths;
  int given = 0;
  for (int& w : widths) {
    w = int(int64_t(w) * room / total);
    given += w;
  }
  widths[2] += room - given; // what the rounding left over
  return widths;
}

QStringList SessionRowCells(const TSessionRow& row, IProgramServices& program) {
  const TXMLElement* e = row.element;
  const QString format = getDateTimeFormat(program.Options(), dtfsBoth);
  const QString box = e->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty() ? kBoxTicked : kBoxEmpty;
  const QString stamp = FormatXMLTimeStamp(e, format, program.Now());
  // Start and end markers show their mark type, a Notes flag when they hold a NOTES child, and
  // their title with its stamp.
  if (row.kind == srkStart || row.kind == srkEnd) {
    const QString label = row.kind == srkStart ? QStringLiteral("Intro") : QStringLiteral("Concl");
    return {program.Xlate(e->GetAttribute(cv::MARKTYPE)),
            e->GetFirstElementByName(cv::NOTES) ? program.Xlate(QStringLiteral("Notes")) : QString(),
            e->GetAttribute(cv::TITLE) + QStringLiteral(" (") + stamp + QStringLiteral(")"),
            box + ' ' + program.Xlate(label)};
  }
  QString type;
  // Only movie and image rows get a type, the element name capitalised (MOVIE becomes Movie)
  // before translation.
  if (SameText(e->Name(), cv::MOVIE) || SameText(e->Name(), cv::Image))
    type = program.Xlate(e->Name().left(1).toUpper() + e->Name().mid(1).toLower());
  QString name = program.Content().IndirectAttributeFromXMLdefault(row.element, cv::DISPLAYNAME);
  if (name.isEmpty()) name = ExtractFileName(e->GetAttribute(cv::FILENAME));
  return {stamp, type, name, box + ' ' + program.Xlate(QStringLiteral("Notes"))};
}

TColor SessionRowColor(TSessionRowKind kind, bool selected) {
  const TColor base = kind == srkOutside ? clWhite : kind == srkInside ? 0x8FC0FA : 0x4696F7;
  return selected ? BlendColor(base, 0x7E5D19, 1, 3) : base;
}

std::optional<TSessionScrollInfo> SessionScrollInfo(int rowCount, int visibleRows, int fixedRows, int topRow,
                                                    std::optional<int> keptPos) {
  if (visibleRows + fixedRows >= rowCount) return std::nullopt;
  const int hidden = rowCount - visibleRows;
  // Example: 30 rows, 10 visible and 1 fixed give hidden 20, page 64 and max 192; top row 20 gives
  // position 128, the last one the page allows.
  const int page = visibleRows * 128 / hidden;
  return TSessionScrollInfo{0, page + 128, page, keptPos ? *keptPos : topRow * 128 / hidden};
}

TDateTime LongestFormattedDate(const std::function<int(TDateTime)>& width) {
  static constexpr int kTuesdays[12] = {25, 22, 22, 26, 24, 21, 26, 23, 20, 25, 22, 20};
  int best = -1, bestMonth = 1;
  TDateTime winner = 0;
  auto consider = [&](TDateTime candidate) {
    const int w = width(candidate);
    // Only a strictly wider text replaces the winner, so a tie keeps the earlier candidate.
    if (w <= best) return false;
    best = w;
    winner = candidate;
    return true;
  };
  for (int month = 1; month <= 12; ++month)
    if (consider(EncodeDate(2022, month, kTuesdays[month - 1]))) bestMonth = month;
  const TDateTime day = winner;
  const int step = bestMonth == 4 || bestMonth == 7 ? -1 : 1;
  for (int i = 1; i <= 6; ++i)
    consider(day + i * step);
  const TDateTime date = winner;
  consider(date + EncodeTime(10, 22, 22, 222));
  consider(date + EncodeTime(22, 22, 22, 222));
  return winner;
}
