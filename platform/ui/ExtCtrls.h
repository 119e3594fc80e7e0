// Drawing controls and containers: panels, pictures, shapes, bevels, flow panels and splitters.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Picture.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
public:
  explicit TPanel(TComponent* AOwner);
  VELMORA_CLONEABLE(TPanel)
  void CopyFrom(const TComponent* Source) override;

  TPanelBevel BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TPanelBevel BevelInner() const { return fBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  int BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(int Value);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment Value);
  TVerticalAlignment VerticalAlignment() const { return fVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  bool ShowCaption() const { return fShowCaption; }
  void SetShowCaption(bool Value);
  // The panel lets its parent's background show instead of filling with Color.
  bool ParentBackground() const { return fParentBackground; }
  void SetParentBackground(bool Value);

  // Children are aligned inside the bevels and the border.
  QRect AdjustClientRect() const override;
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }
  // The bevels, shrinking Rect by each; then the border width.
  void PaintBevels(QRect& Rect);
  void PaintCaption(const QRect& Rect);
  int BevelsWidth() const;

private:
  TPanelBevel fBevelOuter = TPanelBevel::bvRaised;
  TPanelBevel fBevelInner = TPanelBevel::bvNone;
  int fBevelWidth = 1;
  int fBorderWidth = 0;
  TAlignment fAlignment = TAlignment::taCenter;
  TVerticalAlignment fVerticalAlignment = TVerticalAlignment::taVerticalCenter;
  bool fShowCaption = true;
  bool fParentBackground = false;
};

class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  VELMORA_CLONEABLE(TImage)
  void CopyFrom(const TComponent* Source) override;

  // Its OnChange repaints the image; a control may put its own handler in place (and call this one).
  TPicture* Picture() { return &fPicture; }
  void SetPicture(TPicture* Value) { fPicture.Assign(Value); }
  bool Stretch() const { return fStretch; }
  void SetStretch(bool Value);
  bool Proportional() const { return fProportional; }
  void SetProportional(bool Value);
  bool Center() const { return fCenter; }
  void SetCenter(bool Value);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool Value);
  // Where the picture is drawn in the client area.
  QRect DestRect() const;
  virtual void PictureChanged();

protected:
  void Paint() override;

private:
  TPicture fPicture;
  bool fStretch = false, fProportional = false, fCenter = false, fTransparent = false;
  // The opaque picture as last drawn at another size: made from the pixels of that key.
  TBitmap fScaled;
  qint64 fScaledFrom = 0;
};

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
  explicit TShape(TComponent* AOwner);
  VELMORA_CLONEABLE(TShape)
  void CopyFrom(const TComponent* Source) override;
  TShapeType Shape() const { return fShape; }
  void SetShape(TShapeType Value);
  TPen* Pen() { return &fPen; }
  TBrush* Brush() { return &fBrush; }

protected:
  void Paint() override;

private:
  TShapeType fShape = TShapeType::stRectangle;
  TPen fPen;
  TBrush fBrush;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
  explicit TBevel(TComponent* AOwner);
  VELMORA_CLONEABLE(TBevel)
  void CopyFrom(const TComponent* Source) override;
  TBevelShape Shape() const { return fShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return fStyle; }
  void SetStyle(TBevelStyle Value);

protected:
  void Paint() override;

private:
  TBevelShape fShape = TBevelShape::bsBox;
  TBevelStyle fStyle = TBevelStyle::bsLowered;
};

enum class TFlowStyle {
  fsLeftRightTopBottom,
  fsRightLeftTopBottom,
  fsLeftRightBottomTop,
  fsRightLeftBottomTop,
  fsTopBottomLeftRight,
  fsBottomTopLeftRight,
  fsTopBottomRightLeft,
  fsBottomTopRightLeft
};

// A panel that places its unaligned children one after another in rows (or columns), wrapping at
// the far edge when AutoWrap is on.
class TFlowPanel : public TPanel {
public:
  using TPanel::TPanel;
  VELMORA_CLONEABLE(TFlowPanel)
  void CopyFrom(const TComponent* Source) override;
  TFlowStyle FlowStyle() const { return fFlowStyle; }
  void SetFlowStyle(TFlowStyle Value);
  bool AutoWrap() const { return fAutoWrap; }
  void SetAutoWrap(bool Value);

protected:
  void AlignControls(TControl* AControl, QRect& Rect) override;

private:
  TFlowStyle fFlowStyle = TFlowStyle::fsLeftRightTopBottom;
  bool fAutoWrap = true;
};

// Dragged with the mouse, resizes the control aligned on its own side just before it.
class TSplitter : public TGraphicControl {
public:
  explicit TSplitter(TComponent* AOwner);
  VELMORA_CLONEABLE(TSplitter)
  void CopyFrom(const TComponent* Source) override;
  int MinSize() const { return fMinSize; }
  void SetMinSize(int Value) { fMinSize = Value; }
  TNotifyEvent OnMoved, OnPaint;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The control the splitter resizes, or nil.
  TControl* FindResizeControl() const;

protected:
  void Paint() override;
  // The splitter drags by itself.
  bool KeepsMouse() const override { return true; }

private:
  int fMinSize = 30;
  TControl* fResizing = nullptr;
  QPoint fDownScreen;
  int fDownSize = 0;
};
