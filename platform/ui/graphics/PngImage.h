// A PNG picture as the system's pixel code reads it: 8 bits a sample, colour rows of blue, green,
// red bytes and, for a picture with alpha, a separate row of alpha bytes. Pictures of other kinds
// (grey, palette, 16 bits) are widened to that form when loaded; the header tells the form held.
#pragma once

#include "platform/ui/graphics/Graphic.h"

#include <cstdint>

enum : uint8_t { COLOR_GRAYSCALE = 0, COLOR_RGB = 2, COLOR_PALETTE = 3, COLOR_GRAYSCALEALPHA = 4, COLOR_RGBALPHA = 6 };

struct TPngHeader {
  int Width = 0;
  int Height = 0;
  uint8_t BitDepth = 8;
  uint8_t ColorType = COLOR_RGB;
};

class TPngImage : public TGraphic {
public:
  TPngImage() = default;

  int Width() const override { return fColor.width(); }
  int Height() const override { return fColor.height(); }
  const TPngHeader& Header() const { return fHeader; }
  // A blank picture (black, fully transparent when it has alpha) of colour type COLOR_RGB or
  // COLOR_RGBALPHA; other types raise EInvalidGraphicOperation.
  void CreateBlank(uint8_t colorType, uint8_t bitDepth, int width, int height);
  // New size; the picture stays at the top left and new area is black (transparent).
  void Resize(int width, int height);
  void SetSize(int width, int height) override { Resize(width, height); }

  uint8_t* Scanline(int row);
  // Null when the picture has no alpha channel.
  uint8_t* AlphaScanline(int row);

  void LoadFromBytes(const QByteArray& bytes) override;
  void SaveToStream(TStream& stream) const override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override { return CloneOf(*this); }

protected:
  void AssignGraphic(const TGraphic& source) override;

private:
  void SetFromImage(const QImage& image);
  void CheckRow(int row) const;

  TPngHeader fHeader;
  QImage fColor; // Format_BGR888
  QImage fAlpha; // Format_Grayscale8, null without alpha
};
