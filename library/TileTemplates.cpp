/*
 * Sizes and arranges the template that tiles are cloned from. SortTileTemplate picks the parts out
 * by type, tag and anchors. LayoutTileTemplate then places the backdrop, picture and corner
 * buttons from the template's width. SetTileCaption fits the caption over or under the picture and
 * sets the template's height to match.
 */
#include "library/TileTemplates.h"

#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

TTileTemplateParts SortTileTemplate(const TWinControl* Template) {
  TTileTemplateParts parts;
  for (int i = 0; i < Template->ControlCount(); ++i) {
    TControl* child = Template->Controls(i);
    if (auto* shape = dynamic_cast<TShape*>(child)) {
      // Aligned shapes are skipped; tag 1 is the marker, tag 2 the corner, and the first other
      // shape the backdrop.
      if (shape->Align() != TAlign::alNone) continue;
      if (shape->Tag() == 1)
        parts.Marker = shape;
      else if (shape->Tag() == 2)
        parts.Corner = shape;
      else if (!parts.Backdrop)
        parts.Backdrop = shape;
    } else if (auto* button = dynamic_cast<TSarnImageButton*>(child)) {
      // Other buttons are told apart by anchors, top-left or top-right; a button with any other
      // anchors is left out.
      if (button->Tag() == kFavoriteButtonTag)
        parts.Favorite = button;
      else if (button->Anchors() == (akLeft | akTop))
        parts.LeftCorner = button;
      else if (button->Anchors() == (akRight | akTop))
        parts.RightCorner = button;
    } else if (auto* picture = dynamic_cast<TImage*>(child)) {
      if (!parts.Picture)
        parts.Picture = picture;
      else if (!parts.Overlay)
        parts.Overlay = picture;
    }
  }
  // With a single image the picture doubles as the overlay the corner buttons align to.
  if (!parts.Overlay) parts.Overlay = parts.Picture;
  return parts;
}

int TileTemplateWidth(const TTileMetrics& Metrics, int PictureWidth) {
  // For example, edge 4, border 2, marker 3 and picture 120 give 8 + 120 + 4 + 3 = 135.
  return 2 * Metrics.BackdropEdge + PictureWidth + 2 * Metrics.Border + Metrics.MarkerWidth;
}

void LayoutTileTemplate(TWinControl* Template, const TTileTemplateParts& Parts, const TTileMetrics& Metrics,
                        TSarnImageButton* FavoriteLook) {
  const int width = Template->Width();
  if (Parts.Corner) Parts.Corner->SetBounds(width - width / 3, 0, width / 3, width / 3);
  if (!Parts.Picture || !Parts.Backdrop) return;
  const int E = Metrics.BackdropEdge, B = Metrics.Border;
  // m inverts TileTemplateWidth to get the picture width; the picture is 4:3, so m 120 gives a
  // height of 90.
  const int m = width - 2 * E - 2 * B - Metrics.MarkerWidth;
  Template->DisableAlign();
  Parts.Backdrop->SetBounds(B, B, 2 * E + m, Template->Height() - 2 * B);
  Parts.Picture->SetBounds(E + B, E + B, m, m * 3 / 4);
  const TImage* overlay = Parts.Overlay;
  if (TSarnImageButton* button = Parts.RightCorner)
    button->SetBounds(overlay->Left() + overlay->Width() - button->Width(), overlay->Top(), button->Width(),
                      button->Height());
  if (TSarnImageButton* button = Parts.LeftCorner)
    button->SetBounds(overlay->Left(), overlay->Top(), button->Width(), button->Height());
  if (TSarnImageButton* button = Parts.Favorite) {
    // The favorite button takes the look's pictures and size only when its width differs, and is
    // then put at the picture's top-right corner.
    if (FavoriteLook && FavoriteLook->Width() != button->Width()) {
      button->SetImageCount(FavoriteLook->ImageCount());
      button->SetPictures(FavoriteLook->Pictures());
      button->SetBounds(button->Left(), button->Top(), FavoriteLook->Width(), FavoriteLook->Height());
    }
    button->SetBounds(Parts.Picture->Left() + Parts.Picture->Width() - button->Width(), Parts.Picture->Top(),
                      button->Width(), button->Height());
  }
  Template->EnableAlign();
}

void SetTileCaption(TWinControl* Template, TImage* Picture, TSarnLabel* Label, TImage* Screen, const TControl* Backdrop,
                    const TTileCaption& Caption) {
  TControl* const anchored[] = {Picture, Label, Screen};
  TAnchors kept[3];
  // Anchors are set to top-left while parts and template are resized, then restored, so the
  // resizing does not move or stretch them.
  for (int i = 0; i < 3; ++i) {
    kept[i] = anchored[i]->Anchors();
    anchored[i]->SetAnchors(akLeft | akTop);
  }
  const int lines = std::max(0, Caption.Lines);
  const bool overlap = Caption.Overlap && lines > 0;
  Label->Font()->SetSize(Caption.FontSize);
  Label->Font()->SetStyle(Caption.Bold ? fsBold : 0);
  Label->SetAutoSize(false); // the height is the measured one
  Label->SetWordWrap(lines > 1);
  Label->SetTag(lines);
  Label->SetVisible(lines > 0);
  // As many placeholder lines as the caption shows, joined by '\r', so the measured height fits
  // them; 2 gives "Caption\rCaption".
  Label->SetCaption(QStringList(lines, QStringLiteral("Caption")).join('\r'));
  Label->SetVCompress(overlap ? Caption.VCompress : 0);
  const int width = Picture->Width();
  // A hidden caption takes no room.
  const int height = lines == 0 ? 0
                                : LayoutVCompressed(Label->Caption(), width, Label->VCompress(), Label->Alignment(),
                                                    QFontMetrics(Label->Font()->ToQFont()))
                                          .Height +
                                      1;
  const int pictureBottom = Picture->Top() + Picture->Height();
  // Over the picture the caption fills its bottom strip on the screen image, and the template
  // keeps equal margins above and below the picture.
  if (overlap) {
    Label->SetBounds(Picture->Left(), pictureBottom - height, width, height);
    Label->Font()->SetColor(clBlack);
    Screen->SetBounds(Label->Left(), Label->Top(), Label->Width(), Label->Height());
    Screen->Show();
    Template->SetHeight(2 * Picture->Top() + Picture->Height());
  } else {
    // Under the picture the caption spans the backdrop when there is one, and the template grows
    // by its height.
    const int left = Backdrop ? Backdrop->Left() : Picture->Left();
    Label->SetBounds(left, pictureBottom, 2 * (Picture->Left() - left) + width, height);
    Label->Font()->SetColor(clWhite);
    Screen->Hide();
    Template->SetHeight(2 * Picture->Top() + Picture->Height() + height);
  }
  for (int i = 0; i < 3; ++i)
    anchored[i]->SetAnchors(kept[i]);
}

std::optional<QSize> ThumbnailSize(const TWinControl* Template, const TTileMetrics& Metrics, int Size) {
  if (!Template) return std::nullopt;
  const TImage* picture = SortTileTemplate(Template).Picture;
  if (!picture) return std::nullopt;
  // Size 90 gives a 120-wide picture; the width has a floor of 80.
  const int height = Size + Template->Height() - picture->Height();
  const int width = 2 * Metrics.BackdropEdge + (4 * Size) / 3 + 2 * Metrics.Border + Metrics.MarkerWidth;
  return QSize(std::max(80, width), height);
}

int FavoriteButtonForSize(int Size, int MediumHeight, int LargeHeight) {
  const int third = Size / 3;
  // Size 90 with heights 24 and 32 gives a third of 30, so 1.
  return third >= LargeHeight ? 2 : third >= MediumHeight ? 1 : 0;
}
