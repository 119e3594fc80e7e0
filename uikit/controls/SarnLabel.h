// A label whose lines can be squeezed together (or spread apart) vertically, and that can paint
// itself onto another canvas.
#pragma once

#include "platform/ui/StdCtrls.h"

#include <QFontMetrics>
#include <QList>

// One line of a compressed label: its characters and where they are drawn.
struct TVCompressLine {
  QString Text;
  int X = 0;
  int Y = 0;
  int Width = 0;
};

struct TVCompressLayout {
  QList<TVCompressLine> Lines;
  int Width = 0;  // of the widest line
  int Height = 0; // where the next line would start
};

// Lays text out in lines for a rectangle RectWidth pixels wide, overlapping consecutive lines by
// VCompress pixels, the first line starting VCompress pixels above 0. A line breaks after a blank or
// one of ! ) , - . ? ] when its text does not fit, inside a word when there is none, and after at
// least one character however narrow the rectangle.
TVCompressLayout LayoutVCompressed(const QString& Text, int RectWidth, int VCompress, TAlignment Alignment,
                                   const QFontMetrics& Metrics);

class TSarnLabel : public TLabel {
public:
  using TLabel::TLabel;
  VELMORA_CLONEABLE(TSarnLabel)
  void CopyFrom(const TComponent* Source) override;

  // Pixels by which consecutive lines overlap; 0 draws the text the ordinary way.
  int VCompress() const { return fVCompress; }
  void SetVCompress(int Value);

  using TControl::PaintTo;
  // Paints the label onto Canvas as its own paint would, positions taken from the canvas's origin.
  void PaintTo(TCanvas* Canvas) { PaintLabel(Canvas); }

protected:
  void DrawLabelText(TCanvas* Canvas, QRect& Rect, unsigned Flags) override;

private:
  void DrawLines(TCanvas* Canvas, const QString& Text, QRect& Rect, unsigned Flags);

  int fVCompress = 0;
};
