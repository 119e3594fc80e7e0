// What the albums page and the user's presentations (their editing, dragging and files) ask of the window beyond
// the program's services and the library's room: the viewer's item and the pages refreshed.
#pragma once

#include "content/RefreshItems.h"

class TXMLElement;

// How the viewer shows an item: from its start (rewind), its page shown (switchTo), fading in (fade); auto-play
// from the item on, on the main screen (autoPlay).
struct TShowItem {
  bool rewind = false, switchTo = false, fade = false, autoPlay = false;
};

class IPresentationsHost {
public:
  virtual ~IPresentationsHost() = default;

  // The item shown in the viewer as how says.
  virtual void ShowItem(TXMLElement* item, TShowItem how) = 0;
  // The window's pages of the set that show refreshed, the search's results kept.
  virtual void RefreshShownPages(TRefreshItems pages) = 0;
};
