// A bitmap: a QImage in the layout the system's scan-line code expects (rows top to bottom, pixels
// blue, green, red and, at 32 bits, alpha), with its own canvas. Loads and saves the BMP format.
#pragma once

#include "platform/ui/graphics/Canvas.h"
#include "platform/ui/graphics/Graphic.h"

#include <memory>

enum TPixelFormat { pfDevice, pf1bit, pf8bit, pf24bit, pf32bit };

// A bitmap file as TBitmap saves a 32-bit picture (uncompressed, four bytes a pixel) read by copying its rows;
// a null image for any other file, which the general readers take.
QImage DecodeBmp32(const QByteArray& bytes);
// At 32 bits: whether the fourth byte is ignored, straight alpha, or alpha premultiplied into the colours.
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  int Width() const override { return fImage.width(); }
  int Height() const override { return fImage.height(); }
  // Keeps the picture at the top left; new area is black (transparent at 32 bits with alpha).
  void SetSize(int width, int height) override;
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }

  TPixelFormat PixelFormat() const { return fPixelFormat; }
  void SetPixelFormat(TPixelFormat value);
  TAlphaFormat AlphaFormat() const { return fAlphaFormat; }
  // Moving to or from afPremultiplied converts the pixels; between afIgnored and afDefined the
  // fourth byte is only read differently.
  void SetAlphaFormat(TAlphaFormat value);
  // A row's bytes; raises EInvalidGraphicOperation "Scan line index out of range" outside the picture.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;

  TCanvas* Canvas() { return &fCanvas; }
  // With Transparent set, pixels of this colour are not drawn: the bottom-left pixel's.
  TColor TransparentColor() const;

  // The picture itself, for the layer's drawing code; SetImage takes any image and picks the
  // matching pixel format.
  const QImage& Image() const { return fImage; }
  void SetImage(const QImage& image);

  void LoadFromBytes(const QByteArray& bytes) override;
  void SaveToStream(TStream& stream) const override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override { return CloneOf(*this); }

protected:
  void AssignGraphic(const TGraphic& source) override;

private:
  class TBitmapCanvas : public TCanvas {
  public:
    explicit TBitmapCanvas(TBitmap* owner) : fOwner(owner) {}

  protected:
    QImage* Surface() const override { return &fOwner->fImage; }

  private:
    TBitmap* fOwner;
  };

  static QImage::Format FormatOf(TPixelFormat pixelFormat, TAlphaFormat alphaFormat);

  QImage fImage;
  TPixelFormat fPixelFormat = pfDevice;
  TAlphaFormat fAlphaFormat = afIgnored;
  TBitmapCanvas fCanvas{this};
};
