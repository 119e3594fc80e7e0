// A JPEG picture: the file's bytes, decoded on first use (at the chosen scale, which the decoder
// does cheaply) into a bitmap.
#pragma once

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Graphic.h"

#include <QByteArray>
#include <memory>
#include <mutex>

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };

class TJPEGImage : public TGraphic {
public:
  TJPEGImage() = default;

  int Width() const override;
  int Height() const override;
  void SetSize(int width, int height) override;
  TJPEGScale Scale() const { return fScale; }
  void SetScale(TJPEGScale value);
  // The decoded picture (decoded now when needed); it belongs to this object.
  TBitmap* Bitmap() const;

  void LoadFromBytes(const QByteArray& bytes) override;
  void SaveToStream(TStream& stream) const override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override { return CloneOf(*this); }

protected:
  void AssignGraphic(const TGraphic& source) override;

private:
  QByteArray fData;
  TJPEGScale fScale = jsFullSize;
  mutable std::unique_ptr<TBitmap> fBitmap;
  mutable std::recursive_mutex fDecodeLock; // a worker and the main thread may both draw it
};
