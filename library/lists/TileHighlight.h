// Which scroll box shows a list, and how a tile of a list looks when the lists mark the current item: the
// highlight of the item being shown, the colours of updated and moved items, the search marker, and the colour
// of the tile's text over it. Needs no window.
#pragma once

#include "platform/ui/graphics/Colors.h"

#include <QString>
#include <functional>

// The box of a list element by its name (compared with case): the user's presentations (whose element name
// is the effective sequence tag), the presentations, the animation groups, the picture groups and albums.
enum TListBoxKind { lbNone, lbSequences, lbPresentations, lbMovies, lbPictures };
TListBoxKind ListBoxOf(const QString& elementName, const QString& effectiveSequenceTag);
const char* ListBoxName(TListBoxKind box); // "sbSequences", ...; nullptr for none

struct TTileState {
  bool current = false; // the item shown, in the active panel
  bool updated = false, moved = false, searchHit = false;
};

// The options of a box's tiles: the caption lies over the picture (overlap), and a shaded screen under it
// (screen: the shade option with an overlapping caption).
struct TTileTextStyle {
  bool overlap = false, screen = false;
};

struct TTileHighlight {
  TColor fill = 0, pen = 0; // the tile's back
  TColor text = 0;          // its labels
  bool searchMarker = false;
  bool newScreen = false; // the title screen shows the "new" picture instead of the white one
};

// The look of a tile over a panel of that colour; contrastWhite gives white or black for a colour.
TTileHighlight TileHighlight(const TTileState& state, const TTileTextStyle& style, TColor panelColor,
                             const std::function<TColor(TColor)>& contrastWhite);
