// The library lists on their scroll boxes: one drag panel per group, its information area cloned from the
// information template, its item tiles cloned from a tile template, each made to show what the list model
// gives (captions, colours, markers, titles, hints, thumbnails, favourite buttons, tags, the disabled mask).
#pragma once

#include "library/lists/ListModel.h"
#include "library/lists/TileTidy.h"
#include "platform/ui/Controls.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class TWinControl;
class TControl;
class TDragPanel;
class TPanel;
class TImageCache;
class TPicture;
class TContrastColors;
class TNearTiles;
class TNearPanels;

// One scroll box of the lists and what its panels and tiles are made from.
struct TLibraryListBox {
  TWinControl* Box = nullptr;
  TControl* InfoTemplate = nullptr;    // pDragPanelInfo
  TWinControl* TileTemplate = nullptr; // spDragTemplate or spDragTemplateImage
  TImageCache* Cache = nullptr;
  QSize Thumbnail;    // the size asked of the picture cache
  bool NoWait = true; // thumbnails come later from the cache's worker
  // When set, the groups' panels hold their items and tiles are made only for those near the box's view, asking
  // for their thumbnails as they are made (see TNearTiles); else every item has a tile that asks as it is shown.
  // The items are held bare: Describe gives what each tile shows.
  TNearTiles* Near = nullptr;
  // When set, a group's panel is made bare, standing for its information area and tiles with slots, and filled
  // only once it comes near the box's view (see TNearPanels); a panel filled before is filled again at once.
  TNearPanels* NearPanels = nullptr;
  // When set, the groups' tiles come bare (their item and whether they show) and this gives a tile what it shows
  // as the tile is made for it, from the item's state at that time.
  std::function<void(TTileModel&)> Describe;
  // When set, gives a bare tile's item its element as a tile is made for it: the item at the index of the group
  // (an album's picture, which has none until then).
  std::function<TXMLElement*(TXMLElement* group, int index)> Resolve;
  bool HangingIndent = false;
  TPicture* DisableMask = nullptr; // laid over a disabled tile
  TContrastColors* Colors = nullptr;
  TTileTidy Tidy;
  // The hint keywords (element names paired with hints, see MarkerHintFor) of the information area's controls
  // that run their command without being linked to it, by the name such a control's name ends with.
  QHash<QString, QString> HintKeywords;
  TNotifyEvent PanelClick;                 // a click on a group's panel
  std::function<void(int panel)> Progress; // told of each panel as it is built
};

// Fills a group's panel: its information area (copied from the template when it has none), markers, tiles, text
// panel and title. With rebuildTiles every tile is made to show its item again.
void FillPanel(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group, bool rebuildTiles);
// Shows the groups on the box's panels from continueAt on and returns the index after the last panel used.
// With rebuildTiles every tile is made to show its item again; on a final list the surplus panels are emptied
// and the box's panels are stacked in order. A tile its group no longer needs goes back to the tile template's
// pool once its picture ("iDrop") has been told through its end-dock handler.
int ShowGroups(const TLibraryListBox& list, const std::vector<TGroupModel>& groups, int continueAt, bool rebuildTiles,
               bool isFinal);
// The tile as it shows its item now: described by the list when its tiles come bare.
TTileModel DescribedTile(const TLibraryListBox& list, TTileModel t);
// Makes the tile show its item; with reload (or another item than before) its thumbnail is asked for again.
void ShowTile(const TLibraryListBox& list, TWinControl* tile, const TTileModel& t, bool reload);
// A tile no longer needed: its picture's end-dock handler lets the picture go, and the tile goes back to the pool.
void ReleaseTile(const TLibraryListBox& list, TWinControl* tile);
// The drag panels of a box, in their order.
QList<TDragPanel*> GroupPanels(const TWinControl* box);
// The tiles of a panel (its children after the information area).
QList<TWinControl*> PanelTiles(const TDragPanel* panel);
// Sizes a panel's information area and tiles for tiles of that size and makes it as tall as its rows of tiles (a
// bare panel as tall as its slots after its lead).
void SizePanel(TDragPanel* panel, QSize tile);
// Sizes the panels of a box for tiles of that size and stacks them.
void SizeTiles(TWinControl* box, QSize tile);
// The width of a group's information area beside tiles of that size.
int InfoAreaWidth(QSize tile);
// Fits a group's information area after a change of size: its caption wrapped (and shortened) into the width
// at the bottom, the markers kept to the bottom in rows from the left above it.
void FitInfoArea(TPanel* info);
