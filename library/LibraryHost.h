// What the library asks of the window beyond the program's services and its room: the parts the lists' tiles draw
// on, the viewer that follows the library, the refresh of the window's pages, the page that follows a feature set
// chosen, the title bar laid out for the search's summary and the What's New links of the information panels.
#pragma once

#include "content/RefreshItems.h"

#include <QString>
#include <cstdint>
#include <optional>

class TAboutBoxDlg;
class TContrastColors;
class TControl;
class TXMLElement;

// The program's parts the lists are built with: the contrast colours, the splash while it shows (nil when it does
// not: it tells how far the lists are built); and whether the predefined presentations are being edited (their list
// is then made anew at each refresh).
struct TListsParts {
  TContrastColors* colors = nullptr;
  TAboutBoxDlg* splash = nullptr;
  bool editingPresentations = false;
};

// How the viewer shows an item: from its start (rewind), its page shown (switchTo), fading in (fade); auto-play
// from the item on, on the main screen (autoPlay).
struct TShowItem {
  bool rewind = false, switchTo = false, fade = false, autoPlay = false;
};

class ILibraryHost {
public:
  virtual ~ILibraryHost() = default;

  // --- The window's parts.
  virtual TListsParts Parts() = 0;

  // --- The viewer.
  // The item shown in the viewer as how says.
  virtual void ShowItem(TXMLElement* item, TShowItem how) = 0;
  // The viewer's item shown again.
  virtual void ShowItemAgain() = 0;
  // A group's panel activated: the viewer's tracker and step buttons follow its length.
  virtual void ListActivated() = 0;
  // The viewer's item is drawn again after the information panels changed its room; andButtons: its buttons
  // follow first.
  virtual void RedrawViewer(bool andButtons) = 0;
  // The viewer's page, whose height the information panels keep while it shows.
  virtual TControl* ViewerPage() = 0;

  // --- The window's pages refreshed.
  // Every page of the set refreshed (only those that show, with onlyIfVisible; search: for the search's
  // results): the lists and the pages of the other features, then the title bar.
  virtual void RefreshAll(TRefreshItems items, bool onlyIfVisible, bool search) = 0;

  // --- The page shown.
  // A feature set's tile was clicked, its set selected: the window shows the page of the set's presentations (the
  // page switch sets the presentation mode).
  virtual void ShowSetPage() = 0;
  // Another feature set was chosen in the name panel's drop-down: the window forgets the page it shows, so that the
  // presentations' page shown after is set up again for the set.
  virtual void ForgetPage() = 0;
  // The window in presentation mode on the presentations page: the presentations of the feature set chosen.
  virtual void ShowPresentations() = 0;

  // --- The title bar.
  // The title bar laid out again for the search's summary shown, the title hidden.
  virtual void MakeWayForSummary() = 0;

  // --- What's New, which follows the information panels.
  // A link of a What's New page shown in the item's panel: true when it was the program's own command.
  virtual bool FollowLink(const QString& url) = 0;
  // The item's panel shows the What's New page of that date, else help or an item's page: What's New's buttons
  // there follow.
  virtual void WhatsNewPageShown(std::optional<uint32_t> pageDate) = 0;
};
