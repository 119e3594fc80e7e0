// A picture of any kind: holds one graphic and loads files and streams by their content
// (BMP, JPEG, PNG, GIF, icon), whatever their name says.
#pragma once

#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Graphic.h"

#include <QString>
#include <memory>

class TPicture : public TPersistent {
public:

  // Null when empty.
  TGraphic* Graphic() const { return fGraphic.get(); }
  // Takes a copy of graphic (null empties the picture).
  void SetGraphic(const TGraphic* graphic);
  // The picture as a bitmap: a bitmap graphic itself, or a bitmap made from any other graphic,
  // which replaces it (an empty picture gets an empty bitmap).
  TBitmap* Bitmap();
  int Width() const { return fGraphic ? fGraphic->Width() : 0; }
  int Height() const { return fGraphic ? fGraphic->Height() : 0; }

  // Takes a copy of another picture's graphic or of a graphic; null empties the picture.
  void Assign(TPersistent* Source) override;
  void LoadFromFile(const QString& fileName);
  void LoadFromStream(TStream& stream);
  void SaveToFile(const QString& fileName) const;

  // Fires when the graphic is replaced or changes itself.
  TNotifyEvent OnChange;

private:
  void Take(std::unique_ptr<TGraphic> graphic);
  std::unique_ptr<TGraphic> fGraphic;
};

enum TPictureKind { pkUnknown, pkBitmap, pkJPEG, pkPNG, pkGIF, pkIcon };
// The kind of picture the bytes begin with.
TPictureKind SniffPicture(const QByteArray& head);
// A new graphic of the kind the bytes hold, loaded from them; raises EInvalidGraphic.
std::unique_ptr<TGraphic> LoadGraphic(const QByteArray& bytes);
