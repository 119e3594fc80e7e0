// The steps of the main window's features that other parts of the window call. Each feature assigns its own
// steps when it wires itself; a step nobody assigned is skipped (call through Run).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TObject;
class TXMLElement;
class TWinControl;
class TObject;

struct TMainWindowHooks {
  // Calls the step when it is assigned.
  template <class... F, class... A> static void Run(const std::function<void(F...)>& step, A&&... args) {
    if (step) step(std::forward<A>(args)...);
  }

  // The lists and the title.
  std::function<void()> UpdateSequenceNameLabel, UpdateItemTitle;
  std::function<void(uint16_t items)> RefreshAll; // a set of TRefreshItem, bit n for item n
  // The debug page's top panel clicked (also when the page is shown).
  std::function<void()> pDebugTopClick;
  // The tiles and the panel layout.
  std::function<void(bool on)> setDragPanelOptions, setSplitterTitle;
  std::function<void(bool refresh)> ResetTextOnIcons;
  std::function<void(TWinControl* tileTemplate)> setMarkerShape; // from the element in the template's Tag
  std::function<void(int indent)> SetHangingIndent;              // of every tile, each box re-laid
  std::function<void()> HighlightActiveItem;
  std::function<void()> RealignTiles; // the tiles' sizes and limits after the window was moved or sized
  std::function<void(bool pictures)> RebuildTileLists; // the visible lists of the picture or the other tiles
  // The page switch: the steps of the features that follow the page shown (a page or a title mode as a number).
  std::function<void()> ShowTitleOrSearchSummary;
  std::function<void(int page, bool shown)> CheckPanelUpdate;
};
