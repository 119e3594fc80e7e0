/*
 * Maps list element names to their scroll boxes, and works out a tile's fill, border and text
 * colours from its state and its box's caption style.
 */
#include "library/lists/TileHighlight.h"

#include "library/lists/ListModel.h"

TListBoxKind ListBoxOf(const QString& elementName, const QString& effectiveSequenceTag) {
  if (elementName.isEmpty()) return lbNone;
  // The sequence tag is tested first, so it wins even when it equals one of the fixed names below.
  if (elementName == effectiveSequenceTag) return lbSequences;
  if (elementName == QLatin1String("PRESENTATION") || elementName == QLatin1String("PRESENTATIONS"))
    return lbPresentations;
  if (elementName == QLatin1String("MOVIEGROUP") || elementName == QLatin1String("MOVIES")) return lbMovies;
  if (elementName == QLatin1String("IMAGEGROUP") || elementName == QLatin1String("IMAGES") ||
      elementName == QLatin1String("ALBUM"))
    return lbPictures;
  return lbNone;
}

const char* ListBoxName(TListBoxKind box) {
  switch (box) {
  case lbSequences:
    return "sbSequences";
  case lbPresentations:
    return "sbPresentations";
  case lbMovies:
    return "sbMovies";
  case lbPictures:
    return "sbPictures";
  case lbNone:
    break;
  }
  return nullptr;
}

TTileHighlight TileHighlight(const TTileState& state, const TTileTextStyle& style, TColor panelColor,
                             const std::function<TColor(TColor)>& contrastWhite) {
  TTileHighlight h;
  const bool marked = state.current || state.updated || state.moved;
  // Current outranks updated, and updated outranks moved; an unmarked tile takes the panel colour.
  h.fill = state.current   ? kHighlightTileColor
           : state.updated ? kUpdatedTileColor
           : state.moved   ? kMovedTileColor
                           : panelColor;
  // With an overlapping caption a marked tile's border is its fill colour; otherwise the border is
  // black.
  h.pen = !marked ? panelColor : style.overlap ? h.fill : clBlack;
  h.searchMarker = state.searchHit;
  // With a screen the text ignores the fill: it contrasts with the updated colour on an updated
  // tile and is black otherwise.
  if (style.screen)
    h.text = state.updated ? contrastWhite(kUpdatedTileColor) : clBlack;
  else
    h.text = contrastWhite(h.fill);
  h.newScreen = style.screen && state.updated;
  return h;
}
