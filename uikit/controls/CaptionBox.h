// What the search box and the drop-down box share: a drawn box (rectangle, rounded rectangle or
// ellipse) with a button area at its right end and one square lower corner, where the box's list
// or panel hangs from the form.
#pragma once

#include "platform/ui/ExtCtrls.h"

class TCaptionBox : public TCustomControl {
public:
  explicit TCaptionBox(TComponent* AOwner);

  TPen* Pen() { return &fPen; }
  TBrush* Brush() { return &fBrush; }
  TShapeType Shape() const { return fShape; }
  void SetShape(TShapeType Value);
  int Radius() const { return fRadius; }
  void SetRadius(int Value);
  TColor ButtonBackground() const { return fButtonBackground; }
  void SetButtonBackground(TColor Value);
  int ButtonSpacing() const { return fButtonSpacing; }
  void SetButtonSpacing(int Value);

protected:
  // The lower corner drawn square: left, right or none (taCenter).
  virtual TAlignment SquareCorner() const { return TAlignment::taLeftJustify; }
  // The width of the button area at the right end, drawn in ButtonBackground.
  virtual int ButtonAreaWidth() const = 0;
  void ApplyShape();
  void Paint() override;
  // Hanging (the list or panel) goes to the outermost parent of AParent, the form; the form comes
  // back (nil without a parent).
  TWinControl* HangOnForm(TControl* Hanging, TWinControl* AParent);

  TPen fPen;
  TBrush fBrush;

private:
  TShapeType fShape = TShapeType::stRectangle;
  int fRadius = 0;
  int fButtonSpacing = 0;
  TColor fButtonBackground = clBtnFace;
};
