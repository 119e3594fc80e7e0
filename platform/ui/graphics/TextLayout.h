// The line layout behind TCanvas::DrawText: accelerator prefixes, tab expansion, line and word
// breaks, end and path ellipses, measured with the font's metrics.
#pragma once

#include <QFontMetrics>
#include <QList>
#include <QString>

struct TTextLine {
  QString Text;
  int Width = 0;
  int AccelIndex = -1; // the character to underline ("&x"), -1 for none
};

struct TTextLayout {
  QList<TTextLine> Lines;
  int LineHeight = 0;
  int Width = 0; // of the widest line
  int Height = 0;
};

// Lays text out for a rectangle maxWidth pixels wide with the DrawText format flags.
TTextLayout LayoutText(const QString& text, int maxWidth, unsigned format, const QFontMetrics& metrics);
// The width of one line, tabs expanded when the format says so.
int TextLineWidth(const QString& line, unsigned format, const QFontMetrics& metrics);
// How many characters from the start of line fit into maxWidth pixels.
int TextFitCount(const QString& line, int maxWidth, unsigned format, const QFontMetrics& metrics);
// The x offsets (from the line's start) at which each tab-separated piece of line is drawn.
QList<int> TextSegmentOffsets(const QString& line, unsigned format, const QFontMetrics& metrics);
