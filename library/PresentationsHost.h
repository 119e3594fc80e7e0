// What the albums page and the user's presentations (their editing, dragging and files) ask of the window beyond
// the program's services: the viewer's item, the lists they change and the state the lists keep for them.
#pragma once

#include "content/RefreshItems.h"

#include <QString>

class TObject;
class TXMLElement;

// How the viewer shows an item: from its start (rewind), its page shown (switchTo), fading in (fade); auto-play
// from the item on, on the main screen (autoPlay).
struct TShowItem {
  bool rewind = false, switchTo = false, fade = false, autoPlay = false;
};

// How the lists are built again: only those that show, or those given now (the user's presentations scrolled to
// the current one with Scrolled).
enum class TListRefresh { ShownOnly, Now, NowScrolled };

// What the lists show of their state.
enum class TListState {
  CurrentListName, // the current list's name under the lists
  HiddenChecks,    // the hide-pictures command's check and the albums' hide buttons
};

class IPresentationsHost {
public:
  virtual ~IPresentationsHost() = default;

  // The item shown in the viewer as how says.
  virtual void ShowItem(TXMLElement* item, TShowItem how) = 0;

  // The lists built again.
  virtual void RefreshLists(TRefreshItems lists, TListRefresh how) = 0;
  // The panel that holds sender activated (see the lists).
  virtual void ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) = 0;
  // What the lists show of their state shown again.
  virtual void ShowListState(TListState what) = 0;
  // The tiles of the user's presentations (riSequences) or of the albums (riAlbums) made anew at their next refresh.
  virtual void RebuildAtNextRefresh(TRefreshItem list) = 0;
  // The favourites of the lists given taken as changed: each shows them anew at its next refresh.
  virtual void FavoritesChanged(TRefreshItems lists) = 0;
  // The next click on a panel only clears this.
  virtual void IgnoreNextActivate() = 0;
  // The scroll position "My Presentations" take at their next refresh.
  virtual void KeepSequencesScroll(int position) = 0;
  // A scroll position waits for the next refresh of "My Presentations".
  virtual bool SequencesScrollKept() const = 0;
  // The tiles' picture height.
  virtual int ThumbnailSize() const = 0;
};
