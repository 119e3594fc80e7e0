// The tile templates every tile of the lists is cloned from: how their parts are told apart, how they are
// laid out for the tile sizes of the options, how the caption is set up for its number of lines, and the
// thumbnail size a template gives. Needs no window: the main window passes the option values in.
#pragma once

#include <QSize>
#include <optional>

class TControl;
class TWinControl;
class TShape;
class TImage;
class TSarnImageButton;
class TSarnLabel;

// The option values that size a tile.
struct TTileMetrics {
  int BackdropEdge = 0; // around the picture, inside the backdrop
  int Border = 0;       // around the backdrop
  int MarkerWidth = 0;  // of the drop marker beside the tile
};

// The parts of a template, told apart by kind, alignment, anchors and Tag; nil when missing.
struct TTileTemplateParts {
  TShape* Marker = nullptr;                                       // unaligned shape, Tag 1
  TShape* Corner = nullptr;                                       // unaligned shape, Tag 2
  TShape* Backdrop = nullptr;                                     // the first other unaligned shape
  TSarnImageButton *LeftCorner = nullptr, *RightCorner = nullptr; // anchored top-left / top-right
  TSarnImageButton* Favorite = nullptr;                           // Tag 6
  TImage* Picture = nullptr;                                      // the first picture
  TImage* Overlay = nullptr; // the second picture; the first when there is only one
};

inline constexpr int kFavoriteButtonTag = 6;

TTileTemplateParts SortTileTemplate(const TWinControl* Template);

// The width that fits a picture PictureWidth wide.
int TileTemplateWidth(const TTileMetrics& Metrics, int PictureWidth);

// Lays the template's parts out for its current width: the corner shape on the top-right third, and with a
// picture and a backdrop, the backdrop inside the border, the picture inside the backdrop's edge at 4:3,
// the corner buttons on the overlay's top corners and the favourite button on the picture's top-right. The
// favourite button takes the look and size of FavoriteLook (the one for the thumbnail size) when its width
// differs.
void LayoutTileTemplate(TWinControl* Template, const TTileTemplateParts& Parts, const TTileMetrics& Metrics,
                        TSarnImageButton* FavoriteLook = nullptr);

// Which of the small, medium and large favourite buttons suits thumbnails Size pixels tall: the large or the
// medium one when its height is at most a third of the size, else the small one. 0, 1 or 2.
int FavoriteButtonForSize(int Size, int MediumHeight, int LargeHeight);

// How the caption of a template is shown.
struct TTileCaption {
  int Lines = 0;        // 0 hides it
  bool Overlap = false; // over the picture's bottom edge rather than below it
  int FontSize = 0;
  bool Bold = false;
  int VCompress = 0; // squeezes the lines together when overlapping
};

// Sets up the caption Label over or below the picture Picture of Template, with its backdrop Screen, and
// makes the template as tall as they need. Backdrop is the tile's backdrop shape (the caption below the
// picture spans it). The parts keep their anchors.
void SetTileCaption(TWinControl* Template, TImage* Picture, TSarnLabel* Label, TImage* Screen, const TControl* Backdrop,
                    const TTileCaption& Caption);

// The size of a tile whose picture is Size pixels tall, cloned from a template; none without a template
// or without a picture in it. At least 80 pixels wide.
std::optional<QSize> ThumbnailSize(const TWinControl* Template, const TTileMetrics& Metrics, int Size);
