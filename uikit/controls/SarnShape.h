// Nine simple shapes drawn with the shape's pen and brush over the whole client area.
#pragma once

#include "platform/ui/ExtCtrls.h"

enum class TSarnShapeType {
  sstCircle,
  sstRectangle,
  sstSquare,
  sstRoundRectangle,
  sstRoundSquare,
  sstNWTriangle,
  sstSWTriangle,
  sstNETriangle,
  sstSETriangle
};

class TSarnShape : public TShape {
public:
  using TShape::TShape;
  VELMORA_CLONEABLE(TSarnShape)
  void CopyFrom(const TComponent* Source) override;

  TSarnShapeType Shape() const { return fShape; }
  void SetShape(TSarnShapeType Value);
  // The rounded corners' size; below 0 a quarter of the smaller side.
  int Radius() const { return fRadius; }
  void SetRadius(int Value);
  // The corner size the rounded shapes are drawn with.
  int CornerSize() const;

protected:
  void Paint() override;

private:
  TSarnShapeType fShape = TSarnShapeType::sstCircle;
  int fRadius = 0;
};
