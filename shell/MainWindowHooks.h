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
  // The information views.
  std::function<void()> ViewInfoExecute, ViewHelpExecute, ClosePresInfo, UpdateInfoLocation, UpdatePresInfoLocation;
  std::function<void(bool requested)> CheckPresInfoVisible;
  std::function<void(TXMLElement* presentation)> SetPresInfo;
  // The play buttons; a user presentation's panel with its playback controls on its tiles or without.
  std::function<void()> CheckButtonEnabling;
  std::function<void(TWinControl* panel, bool on)> setPlaybackUI;
  // A tile's presentation panel shows its auto-play settings (Sender: a part of the tile).
  std::function<bool(TObject* sender)> AutoPlaySettingsVisible;
  // The feature sets.
  std::function<void(bool transparent)> SetFeatureNameTransparency;
  std::function<void(const QString& name)> selectFeatureSet;
  std::function<void(TObject* sender, bool on)> FeatureSetHover; // the mouse entered (on) or left a feature set
  std::function<void()> LayoutFeatureSets; // the tiles built again for the sets and laid out
  std::function<void(bool andRedraw)> AdjustFeatureSetName;
  std::function<void(TObject* sender)> iFeatureSetClick; // a click on a tile or on a part of it
  // The search: whether the last search found an item (false while no search has results), the comment of its
  // summary (empty while no search has results), the title's summary after a search, the box's history, and the
  // worker stopped for closing.
  std::function<bool(TXMLElement* item)> SearchSelect;
  std::function<QString()> SearchComment;
  std::function<void()> UpdateSearchCaption, StopSearch;
  std::function<void(const QStringList& entries)> SetSearchHistory;
  // The session log and notes.
  std::function<void(int row)> SetSelectedSessionRow;
  std::function<void()> RedrawSessionLog, FreeNotesWindow, SessionReportConfig;
  std::function<void()> ApplyPendingNotes; // a notes change waiting for its automatic save is stored now
  std::function<void()> SessionLogResize;                // the session log's or the preview's panel resized
  std::function<void(bool changed)> RefreshSessionLog;   // the log's page shown (changed: from another page)
  std::function<void(bool fromLog)> SessionPreviewShown; // the preview's page shown (fromLog: from the log's)
  // The albums' page shown; the debug page's top panel clicked (also when the page is shown).
  std::function<void()> RefreshAlbums, pDebugTopClick;
  // The tiles and the panel layout.
  std::function<void(bool on)> setDragPanelOptions, setSplitterTitle;
  std::function<void(bool refresh)> ResetTextOnIcons;
  std::function<void(TWinControl* tileTemplate)> setMarkerShape; // from the element in the template's Tag
  std::function<void(int indent)> SetHangingIndent;              // of every tile, each box re-laid
  std::function<void()> HighlightActiveItem;
  std::function<void()> RealignTiles; // the tiles' sizes and limits after the window was moved or sized
  std::function<void(bool pictures)> RebuildTileLists; // the visible lists of the picture or the other tiles
  std::function<void(bool hide)> HideFeatureSetName;
  // The page switch: the steps of the features that follow the page shown (a page or a title mode as a number).
  std::function<void()> SaveMovieSpeed, EndInPlaceEdit, CheckInfoVisible, ShowTitleOrSearchSummary, PlayOnPageShown;
  std::function<void(int page, bool shown)> CheckPanelUpdate;
  std::function<void(int mode)> resetTitleCaption;
  // The title's font, from this size down, fits the title's width.
  std::function<void(int size)> FitTitleFont;
  std::function<bool()> AlbumFoldersWatched; // called directly: unassigned means none
  // The movie player.
  std::function<void()> ResetFlip, RedrawMovieFrame; // RedrawMovieFrame: a visible player draws its frame again
  std::function<void(bool scaled)> SetScaledTexture;
};
