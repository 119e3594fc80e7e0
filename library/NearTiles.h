// The tiles of a list near its box's view (in it, or within a view's height above or below it): only they are drawn
// and ask the picture cache for their thumbnails; the tiles farther away keep their place but are not drawn and
// give their thumbnails back. What the toolkit lays out and paints, and the pictures a list holds, follow the size
// of its view, not the number of its tiles.
#pragma once

#include "platform/ui/Classes.h"

#include <QHash>
#include <QSize>
#include <QString>

class TImage;
class TImageCache;
class TWinControl;

class TNearTiles : public TComponent {
public:
  explicit TNearTiles(TComponent* AOwner) : TComponent(AOwner) {}
  ~TNearTiles() override;

  // The cache asked, the size asked of it, and whether thumbnails come later from its worker.
  TImageCache* Cache = nullptr;
  QSize Size;
  bool NoWait = true;

  // The tile's picture is to show the file, once the tile is near the view: until then the tile is not drawn and
  // its picture is empty.
  void Want(TWinControl* tile, TImage* picture, const QString& file);
  // The tiles of the box's panels near the view are drawn and ask for their thumbnails, those in view first; the
  // others are not drawn and give theirs back.
  void ShowInView(TWinControl* box);
  // The tiles drawn, whose thumbnails are asked for (shown or on their way).
  int Near() const { return int(fNear.size()); }

  // Asks the cache for the file's thumbnail into the picture: now, or with noWait later from its worker.
  static void Ask(TImageCache* cache, QSize size, bool noWait, TImage* picture, const QString& file);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TWanted {
    TImage* picture = nullptr;
    QString file;
  };
  // The tile is no longer drawn and its thumbnail is given back.
  void Leave(TWinControl* tile);
  // Keyed as components: a tile being freed is one no longer.
  QHash<const TComponent*, TWanted> fTiles;     // every tile told what to show, until it is freed
  QHash<const TComponent*, TWinControl*> fNear; // those of them drawn, with their thumbnails asked for
};
