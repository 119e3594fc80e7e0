// The base of every picture kind (bitmap, PNG, JPEG, icon).
#pragma once

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Classes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class TStream;

VELMORA_EXCEPTION(EInvalidGraphic, Exception)
VELMORA_EXCEPTION(EInvalidGraphicOperation, Exception)
// Raised when a picture cannot be allocated (the system frees cached pictures and tries again).
VELMORA_EXCEPTION(EOutOfResources, Exception)

class TGraphic : public TPersistent {
public:

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  virtual void SetSize(int width, int height) = 0;
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool value);

  // Reads the picture from the stream's position to its end; a bad picture raises EInvalidGraphic.
  void LoadFromStream(TStream& stream);
  // Reads the picture from the bytes of a picture file; a bad picture raises EInvalidGraphic.
  virtual void LoadFromBytes(const QByteArray& bytes) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const; // written atomically

  // The picture as the canvas draws it: 32 bits a pixel, premultiplied when it has alpha.
  virtual QImage ToImage() const = 0;
  // Takes over any other picture (converted through its image); the same kind is copied exactly.
  void Assign(TPersistent* Source) override;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

  TNotifyEvent OnChange;

protected:
  // Takes over source's picture (Assign and Clone add its Transparent flag).
  virtual void AssignGraphic(const TGraphic& source) = 0;
  void Changed() {
    if (OnChange) OnChange(this);
  }
  template <class T> static std::unique_ptr<TGraphic> CloneOf(const T& graphic) {
    auto copy = std::make_unique<T>();
    static_cast<TGraphic*>(copy.get())->CopyGraphic(graphic);
    return copy;
  }

private:
  void CopyGraphic(const TGraphic& source) {
    AssignGraphic(source);
    SetTransparent(source.Transparent());
  }

  bool fTransparent = false;
};

// The bytes of a picture from the stream's position to its end, bounded so a huge or endless
// stream fails with a clear message instead of exhausting memory.
QByteArray ReadPictureBytes(TStream& stream);
// Decodes bytes with the named reader ("BMP", "PNG", "JPEG", "GIF", "ICO"); raises EInvalidGraphic.
QImage DecodePicture(const QByteArray& bytes, const char* format, const QString& errorText);
QByteArray EncodePicture(const QImage& image, const char* format, int quality = -1);
// A zero-filled picture of the given size and format with image's top-left corner copied in
// (image may be null); raises EOutOfResources when it cannot be allocated.
QImage ResizedImage(const QImage& image, int width, int height, QImage::Format format);
