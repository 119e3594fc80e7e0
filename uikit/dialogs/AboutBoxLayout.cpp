/*
 * Works out the text colour, row placement, version text and strings-view content that the about
 * form applies, with no window and no state of its own.
 */
#include "uikit/dialogs/AboutBoxLayout.h"

#include "foundation/winhelpers/WinHelpers.h"

#include <QMap>
#include <algorithm>

double Luminance(TColor color) {
  // TColor keeps red in the low byte, then green, then blue; white gives about 255.6, since the
  // weights sum to 1.0022.
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return 0.2126 * r + 0.7175 * g + 0.0721 * b;
}

TColor AboutTextColor(TColor start, TColor end) {
  return Luminance(start) > 140 && Luminance(end) > 140 ? clBlack : clWhite;
}

QSize LayoutAboutRows(QList<TAboutRowItem>& items) {
  QMap<int, int> heights, widths;
  for (const TAboutRowItem& it : items) {
    heights[it.row]; // every row takes part, also an empty one
    if (!it.visible || !it.counts) continue;
    heights[it.row] = std::max(heights[it.row], it.height);
    if (!it.centred) widths[it.row] += it.width + 10;
  }
  // QMap keeps rows in ascending order whatever the order of items; rows 0 (height 16), 1 (empty)
  // and 2 (13) get tops 20, 45 and 45, and a height of 58.
  QMap<int, int> tops;
  // top and height end as the last row's.
  int top = 20, height = 0;
  for (auto it = heights.cbegin(); it != heights.cend(); ++it) {
    if (height > 0) top += height + 9;
    tops[it.key()] = top;
    height = it.value();
  }
  for (TAboutRowItem& it : items) it.top = tops.value(it.row);
  int width = 0;
  for (int w : widths) width = std::max(width, w);
  return QSize(width, top + height);
}

QString AboutVersionText(const QString& format, const QString& suffix) {
  const QString reported = GetProgramVersion(format);
  const QString file = GetProgramVersion(format, true);
  return (reported == file ? reported : file + " as " + reported) + suffix;
}

void AboutStringsContent(const QStringList& lines, const QString& exeDir, QString& url, QString& html) {
  url.clear();
  html.clear();
  if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("file:///"))) {
    QString dir = exeDir;
    // Trailing slashes go so that "%exedir%/page.htm" gets no doubled slash; "C:\App\" becomes
    // "C:/App".
    dir.replace('\\', '/');
    while (dir.endsWith('/')) dir.chop(1);
    url = QString(lines.first()).replace(QLatin1String("%exedir%"), dir, Qt::CaseInsensitive);
    return;
  }
  QString body = lines.join('\n');
  // CR LF is folded first so that no CR stays beside the inserted break.
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  body.replace('\n', QLatin1String("<BR>\r\n"));
  html = "<html><body>" + body + "</body></html>";
}
