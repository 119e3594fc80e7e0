// What the albums page and the user's presentations (their editing, dragging and files) ask of the program: the
// content and albums, options, settings and texts, message boxes, counting a use, the viewer's item, and the
// lists they change.
#pragma once

#include "content/ProgramServices.h"
#include "content/RefreshItems.h"

#include <QString>

class TAlbums;
class TContentStore;
class TControl;
class TImageCache;
class TObject;
class TOptionValues;
class TRegConfig;
class TWinControl;
class TXMLElement;

// The program's state the views read (the values) and change (the references into the program).
struct TLibraryState {
  bool& rebuildSequences;          // the next refresh builds the user's presentations anew
  bool& rebuildAlbums;             // ... and the albums' panels
  TRefreshItems& favoritesChanged; // the lists whose favourites changed since they were last shown
  bool& ignoreNextActivate;        // the next click on a panel only clears this
  int& nextSequencesScroll;        // the scroll position the user's presentations take at their next refresh
  int thumbnailSize = 0;           // the tiles' picture height
  int debugLevel = 0;
  bool newFileDialogs = true, newFolderDialogs = true; // the newer-style file and folder dialogs are chosen
  bool searchActive = false;                           // a search has results: the lists show its hits only
  double screenScale = 1;
  TImageCache* imageCache = nullptr; // nil until it is made
  QString presentationFolder{}, importedPicturesFolder{};
};

// How the viewer shows an item: from its start (rewind), its page shown (switchTo), fading in (fade); auto-play
// from the item on, on the main screen (autoPlay). With followLists it shows no item: it only follows the current
// list and item after a removal.
struct TShowItem {
  bool rewind = false, switchTo = false, fade = false, autoPlay = false, followLists = false;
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

  virtual TContentStore& Content() = 0;
  // The user's albums: their folders' listings and watches.
  virtual TAlbums& Albums() = 0;
  virtual TOptionValues& Options() = 0;
  // The stored settings (the last album folder chosen, the defaults of the current list and item).
  virtual TRegConfig& Settings() = 0;
  virtual QString Xlate(const QString& text) const = 0;
  // The box's answer.
  virtual int ShowMessageBox(const TMessageBoxRequest& box) = 0;
  // Counts a use: of the control given, else of the text what.
  virtual void CountUse(const QString& what, TObject* source) = 0;
  virtual TLibraryState State() = 0;
  // A debug text, for the log and the debug page.
  virtual void Debug(const QString& text) = 0;

  virtual void ShowItem(TXMLElement* item, TShowItem how) = 0;

  // The lists: built again; the panel that holds sender activated (see the lists); what they show of their state
  // shown again; the page of the view action of that name shown.
  virtual void RefreshLists(TRefreshItems lists, TListRefresh how) = 0;
  virtual void ActivatePanel(TObject* sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) = 0;
  virtual void ShowListState(TListState what) = 0;
  virtual void ShowPage(TRefreshItem page) = 0;
  // The repaint of the control held back (on) and let go again.
  virtual void DeferUpdates(TWinControl* control, bool on) = 0;
  // The main area the pages show in.
  virtual TWinControl* MainArea() = 0;
};
