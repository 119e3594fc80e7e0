// The tiles of a long list, made only near its box's view. Each group's panel holds its items, bare or described,
// and a slot for each; a tile is made, or taken from the template's
// pool, for each item in the box's view or within a view's height of it, and goes back to the pool, giving its
// thumbnail back, once the view has moved away. What the toolkit lays out and paints, and the thumbnails held,
// follow the size of the view, not the number of items; whoever asks after an item asks the items, not the tiles.
#pragma once

#include "foundation/xml/XMLRemovals.h"
#include "library/LibraryLists.h"
#include "platform/ui/Classes.h"

#include <QHash>
#include <QPair>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class TDragPanel;
class TImage;
class TImageCache;
class TTimer;
class TWinControl;
class TXMLElement;

class TNearTiles : public TComponent {
public:
  // Items whose element goes are let go of as the removals tell.
  TNearTiles(TComponent* AOwner, TXMLRemovals& removals);
  ~TNearTiles() override;

  // Called for every tile made for an item, once it shows the item: the list marks it as it marks its other tiles.
  std::function<void(TDragPanel* panel, TWinControl* tile)> Dress;

  // The panel's group holds these items: those visible each take a slot, in order. A tile already made stays in
  // its slot (without reload) and shows the item there now, unless the slot is gone or the tile is being dragged
  // with another item than the slot's: then it goes back; ShowInView makes those near. A tile shows its item as the
  // list's Describe gives it when the tile is made or shown again; an item without its element gets it from the
  // list's Resolve as a tile comes to show it.
  void Hold(const TLibraryListBox& list, TDragPanel* panel, const std::vector<TTileModel>& items, bool reload);
  // As Hold with a tile model for each item: the items of a listing, given as it stands, those not left out taking
  // the slots in order.
  void Hold(const TLibraryListBox& list, TDragPanel* panel, const TListedItems& listed, bool reload);
  // The items of the box's panels near the view have tiles, asking for their thumbnails, those in view first; the
  // tiles farther away go back (except a tile being dragged). Tiles are made for MakeMillis at most (at least one),
  // and the rest in the turns of the event loop that follow, so that a turn stays short however many come near.
  void ShowInView(TWinControl* box);
  int MakeMillis = 10;
  // ShowInView in the next turn of the event loop: the view moves at once with every notch of a wheel turned fast,
  // and the tiles follow once for them all.
  void ShowInViewSoon(TWinControl* box);
  // The tiles made.
  int Near() const { return int(fTiles.size()); }
  // The item's tile; nil while none is made.
  TWinControl* TileOf(const TXMLElement* item) const;
  // Scrolls the box the least that brings the item's slot into view (as a tile is scrolled into view) and makes the
  // tiles near it; false when no showing panel of the box (or not within, when given) holds the item.
  bool ScrollTo(TWinControl* box, const TXMLElement* item, const TDragPanel* within = nullptr);

  // Asks the cache for the file's thumbnail into the picture: now, or with noWait later from its worker.
  static void Ask(TImageCache* cache, QSize size, bool noWait, TImage* picture, const QString& file);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // An item as the list held it: its element (nil until it has one) and its place among its group's items; the
  // rest of what its tile shows the list's Describe gives as the tile is made.
  struct TItem {
    TXMLElement* item;
    int index;
  };
  struct THeld {
    TLibraryListBox list;
    std::vector<TItem> items;      // the visible items, by slot
    QHash<int, TWinControl*> made; // the tiles made, by slot
  };
  // The panel's items held anew: its items are let go of and taken from fill, which adds them to held.items.
  void Hold(const TLibraryListBox& list, TDragPanel* panel, bool reload, const std::function<void(THeld&)>& fill);
  // The item as its tile shows it now.
  static TTileModel Described(const THeld& held, int slot);
  // The tile, placed in the panel's slot, shows the slot's item (given its element when it has none yet), dressed
  // and asking for its thumbnail.
  void Show(THeld& held, TDragPanel* panel, TWinControl* tile, int slot);
  // The tile goes back to the template's pool, its thumbnail given back.
  void Release(THeld& held, TWinControl* tile);
  // Lets go of the panel's items and tiles.
  void Drop(const TComponent* panel);
  void Forget(const TXMLGoing& going);
  QHash<const TComponent*, THeld> fPanels;                        // by panel
  QHash<const TXMLElement*, QPair<TDragPanel*, int>> fSlots;      // each item's panel and slot
  QHash<const TComponent*, QPair<const TComponent*, int>> fTiles; // each tile made: its panel and slot
  TXMLRemovals::TListener fRemovals;
  // Makes the rest of the tiles near the view of this box next turn.
  TTimer* fMore = nullptr;
  TWinControl* fMoreBox = nullptr;
};
