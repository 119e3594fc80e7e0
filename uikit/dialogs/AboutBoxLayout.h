// What the about box and splash work out without a window: the text colour for a background, the
// rows of text labels, the version text and what the strings
// view shows.
#pragma once

#include "platform/ui/graphics/Colors.h"
#include "uikit/controls/SarnGradient.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// 0.2126 red + 0.7175 green + 0.0721 blue, on 0 to 255.
double Luminance(TColor color);
// Black over two light colours (both above 140), else white.
TColor AboutTextColor(TColor start, TColor end);

// One control of the text rows.
struct TAboutRowItem {
  int row = 0;
  bool visible = true;
  bool counts = true;   // has text (a label without text takes no room)
  bool centred = false; // centred labels take no part in the text width
  int width = 0, height = 0;
  int top = 0;          // out: the row's top
};
// Places the rows: row 0 at 20, each following row at the previous top + its height + 9 when the
// previous row has a height. Returns the text width (the widest row: each counted label's width + 10)
// and the text height (the last row's top + its height).
QSize LayoutAboutRows(QList<TAboutRowItem>& items);

// The version by format code; when the program reports another version than its file's, the file's
// version + " as " + the reported one; then the suffix.
QString AboutVersionText(const QString& format, const QString& suffix);

// The strings view's content: a list whose first line begins with "file:///" is a page address
// (url gets it with %exedir% as the program's folder); other lines become a page's body, each line
// break (between lines and within one) a "<BR>" and CR LF (html gets it). The lines are the program's own
// mark-up: whoever supplies them escapes any outside text in them.
void AboutStringsContent(const QStringList& lines, const QString& exeDir, QString& url, QString& html);
