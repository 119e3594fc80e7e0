// What a drop does to the presentations in the trees: a presentation moved to another place in its list, a tile
// moved within its presentation, a tile added from a group or an album, a tile moved between presentations, a
// tile dragged back out to the library. The current list and item never point at an element that went.
#pragma once

#include "library/DropDetails.h"

#include <QString>

class TContentStore;
class TXMLElement;

struct TDropOutcome {
  bool done = false;                   // the trees changed
  QString usage;                       // the usage counter's text ("Drag: ..."); empty when nothing counts
  bool albumPicture = false;           // a picture of an album went into a presentation
  TXMLElement* item = nullptr;         // the element now in its place (the moved one or the clone)
  TXMLElement* presentation = nullptr; // the presentation (or, for a reorder, the list) the drop changed
  bool listRemoved = false;            // a presentation left empty with an automatic name was freed
};

class TPresentationDrop {
public:
  explicit TPresentationDrop(TContentStore& store) : fStore(store) {}

  // A drop on the user's presentations: the source (a tile's item or a presentation), the drag's type and where
  // it goes (GetDropDetails). A drop the rules refuse (CheckDropCompatibility) does nothing.
  TDropOutcome Drop(TXMLElement* source, TVelmoraDragType dragType, TXMLElement* target, TXMLElement* reference);

  // A tile of a user presentation dragged back onto a library list: it leaves its presentation. The current item
  // moves to a neighbour (to the first animation, or the nil item, when it was the only one); lastShown, when it
  // is the item, becomes its member of a content group.
  TDropOutcome Remove(TXMLElement* item, TXMLElement*& lastShown);

  // A user presentation (of the effective list) holds the item.
  bool InUserPresentation(const TXMLElement* item) const;

private:
  TDropOutcome Reorder(TXMLElement* presentation, TXMLElement* reference);
  TDropOutcome MoveWithin(TXMLElement* item, TXMLElement* reference);
  // Moves the element to that place among its siblings; the usage counts only when it moved.
  TDropOutcome MoveTo(TXMLElement* e, int to, const QString& usage);
  TDropOutcome Add(TXMLElement* item, TXMLElement* presentation, TXMLElement* reference);
  TDropOutcome Between(TXMLElement* item, TXMLElement* presentation, TXMLElement* reference);
  // After a presentation lost an item: freed when empty with an automatic name (true), the current list following.
  bool AfterRemove(TXMLElement* presentation, TXMLElement* replacementList);
  TContentStore& fStore;
};
