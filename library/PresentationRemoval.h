// What the current list, the current item and the item shown last become when a presentation is deleted: none of
// them may be left pointing into it, and there is always a current item (the nil movie at the least).
#pragma once

class TContentStore;
class TXMLElement;

struct TAfterRemoval {
  TXMLElement* list = nullptr;  // the current list
  TXMLElement* item = nullptr;  // the current item
  TXMLElement* shown = nullptr; // the item shown last
};

// The deleted presentation's items give way to their content entries, and the item shown last to the same item of a
// content group, else to the current item. When it was the current list, the presentation before it becomes current,
// else fallback (the first group of the page shown; nothing: the nil list), and that list's first item, else the nil
// movie.
TAfterRemoval AfterRemoval(const TContentStore& store, TXMLElement* presentation, TXMLElement* shown,
                           TXMLElement* fallback);
