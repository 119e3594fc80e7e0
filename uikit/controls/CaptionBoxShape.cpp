/*
 * Geometry shared by caption boxes: the draw rectangle, the corner size, the window region, the
 * painting and where the text line goes. Region and painting agree through SquareQuarter: the
 * lower quarter on the square side is added to the region and overdrawn as a plain rectangle, so
 * that corner shows square. PaintCaptionBox draws the shape twice under different clips, first
 * left of the button area in the canvas brush, then the button area in its own colour.
 */
#include "uikit/controls/CaptionBoxShape.h"

#include "platform/ui/graphics/Regions.h"

#include <algorithm>

namespace {

bool IsRound(TShapeType Shape) {
  return Shape == TShapeType::stRoundRect || Shape == TShapeType::stRoundSquare;
}

// The lower quarter on the square corner's side; empty without one.
QRect SquareQuarter(const QRect& R, TAlignment Corner) {
  // Integer halves: for 101 × 40 the quarter is 50 × 20; bottom + 1 - h starts it at the last 20
  // rows, since a QRect's bottom is top + height - 1.
  const int w = R.width() / 2, h = R.height() / 2;
  switch (Corner) {
  case TAlignment::taLeftJustify:
    return QRect(R.left(), R.bottom() + 1 - h, w, h);
  case TAlignment::taRightJustify:
    return QRect(R.right() + 1 - w, R.bottom() + 1 - h, w, h);
  default:
    return QRect();
  }
}

// The shape once, inside Clip.
void DrawShape(TCanvas* C, const TCaptionBoxShape& Box, const QRect& R, const QRect& Clip) {
  // Clearing first keeps a clip left from an earlier call from narrowing this one.
  C->ResetClip();
  C->IntersectClipRect(Clip);
  switch (Box.Shape) {
  case TShapeType::stRectangle:
  case TShapeType::stSquare:
    C->Rectangle(R);
    break;
  case TShapeType::stEllipse:
  case TShapeType::stCircle:
    C->Ellipse(R);
    break;
  default: {
    const int corner = CaptionBoxCornerSize(Box.Radius, R);
    // RoundRect takes the right and bottom edges as left + width and top + height, one past the
    // rectangle's last pixel.
    C->RoundRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height(), corner, corner);
    const QRect quarter = SquareQuarter(R, Box.SquareCorner);
    if (quarter.isEmpty()) break;
    // The clip is widened by 2 pixels right and down so the plain rectangle's border also covers
    // the corner's edge.
    C->IntersectClipRect(quarter.adjusted(0, 0, 2, 2));
    C->Rectangle(R);
    break;
  }
  }
  C->ResetClip();
}

} // namespace

QRect CaptionBoxDrawRect(TShapeType Shape, const QRect& Client) {
  // Only the square shapes are centred; a 120 × 40 client gives a 40 × 40 square starting 40
  // pixels in.
  if (Shape != TShapeType::stSquare && Shape != TShapeType::stRoundSquare && Shape != TShapeType::stCircle)
    return Client;
  const int side = std::min(Client.width(), Client.height());
  return QRect(Client.left() + (Client.width() - side) / 2, Client.top() + (Client.height() - side) / 2, side, side);
}

int CaptionBoxCornerSize(int Radius, const QRect& DrawRect) {
  // Radius 0 means half the smaller side, so a box 40 high gets corner 20.
  return Radius != 0 ? Radius : std::min(DrawRect.width(), DrawRect.height()) / 2;
}

QRegion CaptionBoxRegion(const TCaptionBoxShape& Box, const QRect& Client) {
  if (Box.Shape == TShapeType::stRectangle || Box.Shape == TShapeType::stSquare) return QRegion();
  const QRect r = CaptionBoxDrawRect(Box.Shape, Client);
  const int x2 = r.left() + r.width(), y2 = r.top() + r.height();
  QRegion region;
  if (IsRound(Box.Shape)) {
    const int corner = CaptionBoxCornerSize(Box.Radius, r);
    // The region reaches PenWidth pixels further right so the right edge of the pen stays inside
    // the window.
    region = CreateRoundRectRgn(r.left(), r.top(), x2 + Box.PenWidth, y2, corner, corner);
  } else {
    region = CreateEllipticRgn(r.left(), r.top(), x2, y2);
  }
  // Adding the quarter keeps the square corner from being cut off by the rounded or elliptic
  // region.
  return region.united(SquareQuarter(r, Box.SquareCorner));
}

void PaintCaptionBox(TCanvas* C, const TCaptionBoxShape& Box, const QRect& Client, int ButtonAreaWidth,
                     TColor ButtonBackground) {
  const QRect r = CaptionBoxDrawRect(Box.Shape, Client);
  // split is the x where the button area begins, ButtonAreaWidth pixels from the client's right
  // end.
  const int split = Client.left() + Client.width() - ButtonAreaWidth;
  DrawShape(C, Box, r, QRect(Client.left(), Client.top(), split - Client.left(), Client.height()));
  C->Brush()->SetColor(ButtonBackground);
  DrawShape(C, Box, r, QRect(split, Client.top(), ButtonAreaWidth, Client.height()));
}

TCaptionBoxTextPlace PlaceCaptionBoxText(int Width, int Height, int TextHeight, int Radius) {
  // For 200 × 30, text 16, radius 0: inset 30/8 = 3, h = min(16, 27) = 16, inset = max(3, 7) = 7,
  // top = (30 - 14 - 16)/2 + 7 = 7; with radius 20, inset 10 and top still 7.
  int inset = Radius != 0 ? Radius / 2 : std::min(Width, Height) / 8;
  const int h = std::min(TextHeight, Height - inset);
  inset = std::max(inset, (Height - h) / 2);
  return {inset, (Height - 2 * inset - h) / 2 + inset, h};
}

QSize MeasureText(TFont* Font, const QString& Text) {
  // A throwaway canvas holds the font only for measuring.
  TCanvas canvas;
  canvas.Font()->Assign(Font);
  return canvas.TextExtent(Text);
}
