// What the library lists ask of the window beyond the program's services: the parts the tiles draw on, the search's
// hits, the viewer's item, and the steps of the features that follow the lists (the other pages' refresh, the
// information panel, the user's presentations' editing and auto-play settings, the albums page).
#pragma once

#include "content/RefreshItems.h"

#include <QString>
#include <functional>

class TAboutBoxDlg;
class TAction;
class TContrastColors;
class TObject;
class TOptionValues;
class TWinControl;
class TXMLElement;

// The search as the lists show it: whether it has results, its comment, and whether an item is among its hits.
struct TListsSearch {
  bool active = false;
  QString comment;
  std::function<bool(TXMLElement*)> select;
};

// The program's parts the lists are built with: the contrast colours, the splash while it shows (nil when it does
// not: it tells how far the lists are built); and whether the predefined presentations are being edited (their list
// is then made anew at each refresh).
struct TListsParts {
  TContrastColors* colors = nullptr;
  TAboutBoxDlg* splash = nullptr;
  bool editingPresentations = false;
};

class IListsHost {
public:
  virtual ~IListsHost() = default;

  virtual TListsParts Parts() = 0;

  // The search's results; the search run again after the favourites filter changed (sender: its button).
  virtual TListsSearch Search() = 0;
  virtual void SearchAgain(TObject* sender) = 0;

  // Every page of the set refreshed (only those that show, with onlyIfVisible; search: for the search's
  // results): the lists and the pages of the other features, then the title bar.
  virtual void RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) = 0;
  // The viewer's item shown again.
  virtual void ShowItemAgain() = 0;
  // A group's panel activated: the viewer's tracker and step buttons follow its length, the presentation's page
  // shows in its panel.
  virtual void ListActivated(TXMLElement* group) = 0;

  // The features that follow a list built anew on its box: for the presentations, the presentation chosen for the
  // information panel kept among them, and their information buttons; for the pictures, the album picked on the
  // albums page scrolled to, once (true when one was).
  virtual bool ListRebuilt(TRefreshItem list, TWinControl* box) = 0;
  // A name being edited in place finished.
  virtual void EndInPlaceEdit() = 0;
  // A panel's auto-play settings on its tiles (on) or freed.
  virtual void SetPlaybackUI(TWinControl* panel, bool on) = 0;
};
