// What the library lists ask of the window beyond the program's services and their room: the parts the tiles draw
// on, the viewer's item, and the other pages' refresh.
#pragma once

#include "content/RefreshItems.h"

class TAboutBoxDlg;
class TContrastColors;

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

  // Every page of the set refreshed (only those that show, with onlyIfVisible; search: for the search's
  // results): the lists and the pages of the other features, then the title bar.
  virtual void RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) = 0;
  // The viewer's item shown again.
  virtual void ShowItemAgain() = 0;
  // A group's panel activated: the viewer's tracker and step buttons follow its length.
  virtual void ListActivated() = 0;
};
