/*
 * Chooses a graphic class from a picture's first bytes and loads it. TPicture owns the single
 * current graphic. Every replacement goes through Take, which routes the graphic's OnChange to the
 * picture's and then fires the picture's own event. Assign and SetGraphic store clones, and Bitmap
 * converts through TBitmap's Assign.
 */
#include "platform/ui/graphics/Picture.h"

#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/JpegImage.h"
#include "platform/ui/graphics/PngImage.h"

TPictureKind SniffPicture(const QByteArray& head) {
  // A prefix test with explicit lengths, so magic strings that contain zero bytes compare in full.
  auto starts = [&](const char* magic, int length) { return head.startsWith(QByteArray(magic, length)); };
  if (starts("BM", 2)) return pkBitmap;
  if (starts("\xFF\xD8\xFF", 3)) return pkJPEG;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return pkPNG;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return pkGIF;
  if (starts("\0\0\1\0", 4)) return pkIcon;
  return pkUnknown;
}

std::unique_ptr<TGraphic> LoadGraphic(const QByteArray& bytes) {
  std::unique_ptr<TGraphic> graphic;
  switch (SniffPicture(bytes)) {
  case pkBitmap: graphic = std::make_unique<TBitmap>(); break;
  case pkJPEG: graphic = std::make_unique<TJPEGImage>(); break;
  case pkPNG: graphic = std::make_unique<TPngImage>(); break;
  case pkIcon: graphic = std::make_unique<TIcon>(); break;
  // A GIF skips LoadFromBytes and is decoded straight into a bitmap.
  case pkGIF: { // the first frame, as a bitmap
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(DecodePicture(bytes, "GIF", "The GIF picture is not valid"));
    return bitmap;
  }
  // Every enum value is handled, so graphic is non-null past the switch.
  case pkUnknown: throw EInvalidGraphic("Unknown picture format");
  }
  // A failed load throws, and the new graphic is freed with the unique_ptr.
  graphic->LoadFromBytes(bytes);
  return graphic;
}

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  fGraphic = std::move(graphic);
  if (fGraphic)
    fGraphic->OnChange = [this](TObject*) {
      if (OnChange) OnChange(this);
    };
  if (OnChange) OnChange(this);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) return SetGraphic(nullptr);
  if (const auto* picture = dynamic_cast<const TPicture*>(Source)) {
    // Self-assignment keeps the graphic. Otherwise this takes a clone of the other picture's
    // graphic, or becomes empty if it has none.
    if (picture != this) SetGraphic(picture->Graphic());
    return;
  }
  if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) return SetGraphic(graphic);
  TPersistent::Assign(Source);
}

void TPicture::SetGraphic(const TGraphic* graphic) { Take(graphic ? graphic->Clone() : nullptr); }

TBitmap* TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(fGraphic.get())) return bitmap;
  auto bitmap = std::make_unique<TBitmap>();
  // Converted through TBitmap's Assign from the old graphic. Take then frees the old graphic, so
  // pointers to it become invalid.
  if (fGraphic) bitmap->Assign(fGraphic.get());
  Take(std::move(bitmap));
  return static_cast<TBitmap*>(fGraphic.get());
}

void TPicture::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

// The bytes are read and decoded before Take, so a stream that fails to load leaves the current
// graphic in place.
void TPicture::LoadFromStream(TStream& stream) { Take(LoadGraphic(ReadPictureBytes(stream))); }

void TPicture::SaveToFile(const QString& fileName) const {
  if (!fGraphic) throw EInvalidGraphicOperation("Cannot save an empty picture");
  fGraphic->SaveToFile(fileName);
}
