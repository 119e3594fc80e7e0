// The shape the search box and the drop-down box share: a rectangle, rounded rectangle or ellipse
// with a button area at its right end, and one square lower corner where the box's list or panel
// hangs; and where the text line goes inside it.
#pragma once

#include "platform/ui/ExtCtrls.h"

#include <QRegion>

struct TCaptionBoxShape {
  TShapeType Shape = TShapeType::stRectangle;
  int Radius = 0;   // the corner size; 0: half the smaller side (round ends)
  int PenWidth = 1; // a rounded window is this much wider to the right, so the pen's edge shows
  // The square lower corner: left (taLeftJustify), right (taRightJustify) or none (taCenter).
  TAlignment SquareCorner = TAlignment::taLeftJustify;
};

// The rectangle the shape is drawn in: the client area, or its centred square for the square shapes.
QRect CaptionBoxDrawRect(TShapeType Shape, const QRect& Client);
int CaptionBoxCornerSize(int Radius, const QRect& DrawRect);
// The window region: empty (the whole window) for the rectangle and the square.
QRegion CaptionBoxRegion(const TCaptionBoxShape& Box, const QRect& Client);
// Draws the shape with the canvas's pen and brush, the right ButtonAreaWidth pixels in ButtonBackground.
void PaintCaptionBox(TCanvas* C, const TCaptionBoxShape& Box, const QRect& Client, int ButtonAreaWidth,
                     TColor ButtonBackground);

// Where the text line goes: left inset, top and height, for a box Width x Height whose text is
// TextHeight high.
struct TCaptionBoxTextPlace {
  int Inset = 0, Top = 0, Height = 0;
};
TCaptionBoxTextPlace PlaceCaptionBoxText(int Width, int Height, int TextHeight, int Radius);
// The size of Text in Font.
QSize MeasureText(TFont* Font, const QString& Text);
// A text line's height in Font: "hj" and 2 pixels.
inline int CaptionLineHeight(TFont* Font) {
  return MeasureText(Font, QStringLiteral("hj")).height() + 2;
}
