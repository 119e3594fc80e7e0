// An icon: the largest picture of an icon file, or any picture assigned to it.
#pragma once

#include "platform/ui/graphics/Graphic.h"

class TIcon : public TGraphic {
public:
  TIcon() = default;

  int Width() const override { return fImage.width(); }
  int Height() const override { return fImage.height(); }
  void SetSize(int width, int height) override;

  void LoadFromBytes(const QByteArray& bytes) override;
  void SaveToStream(TStream& stream) const override;
  QImage ToImage() const override { return fImage; }
  std::unique_ptr<TGraphic> Clone() const override { return CloneOf(*this); }

protected:
  void AssignGraphic(const TGraphic& source) override;

private:
  QImage fImage; // the largest the file holds
};
