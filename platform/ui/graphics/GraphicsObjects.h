// The font, pen and brush of a canvas or a control. Each tells its OnChange when a property changes.
#pragma once

#include "platform/ui/Classes.h"
#include "platform/ui/graphics/Colors.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>

class TGraphicsObject : public TPersistent {
public:
  TNotifyEvent OnChange;

protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  template <class T> void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
};

using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// Sizes follow the system's rules at 96 pixels per inch: Height = -Size * 96 / 72 (negative: the
// character height without internal leading).
class TFont : public TGraphicsObject {
public:
  static constexpr int PixelsPerInch = 96;

  const QString& Name() const { return fName; }
  void SetName(const QString& v) { Set(fName, v); }
  int Height() const { return fHeight; }
  void SetHeight(int v) { Set(fHeight, v); }
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return fColor; }
  void SetColor(TColor v) { Set(fColor, v); }
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles v) { Set(fStyle, v); }

  void Assign(TPersistent* Source) override;
  bool operator==(const TFont& other) const;
  QFont ToQFont() const;

private:
  QString fName = "Tahoma";
  int fHeight = -11;
  TColor fColor = clWindowText;
  TFontStyles fStyle = 0;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
public:
  TColor Color() const { return fColor; }
  void SetColor(TColor v) { Set(fColor, v); }
  int Width() const { return fWidth; }
  void SetWidth(int v) { Set(fWidth, v < 1 ? 1 : v); }
  TPenStyle Style() const { return fStyle; }
  void SetStyle(TPenStyle v) { Set(fStyle, v); }

  void Assign(TPersistent* Source) override;
  QPen ToQPen() const; // Qt::NoPen for psClear

private:
  TColor fColor = clBlack;
  int fWidth = 1;
  TPenStyle fStyle = psSolid;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
public:
  TColor Color() const { return fColor; }
  // Choosing a colour makes a clear brush solid, as the system expects.
  void SetColor(TColor v);
  TBrushStyle Style() const { return fStyle; }
  void SetStyle(TBrushStyle v) { Set(fStyle, v); }

  void Assign(TPersistent* Source) override;
  QBrush ToQBrush() const; // Qt::NoBrush for bsClear

private:
  TColor fColor = clWhite;
  TBrushStyle fStyle = bsSolid;
};
