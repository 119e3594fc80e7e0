// The library lists on the main window: the refresh of the four lists (presentations, the user's presentations,
// animations, pictures and albums), the thumbnail sizes, the favourites and hiding, the album folders' watch and
// the update badges (ListsView.cpp, ListsFavorites.cpp, ListsBadges.cpp); activating a group's panel, the item
// highlighted and the labels naming the current list and item (ListsActivation.cpp); the tile templates' layout and
// the page panels' resizing (ListsLayout.cpp); the tags on the tiles of the user's presentations (ListsMarkers.cpp).
#pragma once

#include "content/CurrentItem.h"
#include "content/PageView.h"
#include "content/RefreshItems.h"
#include "foundation/xml/XMLRemovals.h"
#include "library/TileTemplates.h"
#include "library/lists/TileTidy.h"
#include "library/lists/TileHighlight.h"
#include "platform/ui/graphics/Colors.h"
#include "uikit/options/OptionFollower.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ILibraryHost;
class IProgramServices;
class TAction;
class TControl;
class TDragPanel;
class TForm;
class TImage;
class TLabel;
class TLibrary;
class TObject;
class TPanel;
class TSarnImageButton;
class TSarnLabel;
class TSplitter;
class TNearTiles;
class TNearPanels;
class TTimer;
class TWinControl;
class TXMLElement;
struct TMessage;

namespace ListsTexts {
// The splash while the lists are built (%1: the list's kind, %2: how far, in percent).
extern const QString kInitializing;
} // namespace ListsTexts

class TListsView : public IPageView {
public:
  TListsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);

  // --- Refresh (ListsView.cpp).
  // The four lists of the set that show (all with onlyIfVisible false), for the search's results with search.
  void RefreshLists(TRefreshItems refreshSet, bool onlyIfVisible, bool search);
  // After a refresh: the thumbnails asked for are made and the item shown last (shown) is highlighted.
  void ListsRefreshed(TXMLElement* shown);
  // The page of the lists (the group viewer, shared by the presentations, the animations and the pictures); shown,
  // the lists showing are brought up to date and their thumbnails made.
  TControl* Page() const override;
  void PageShown(TRefreshItem previous) override;
  void WMRefreshAll(TMessage& Message);
  void WMRefreshSequences(TMessage& Message);
  // Builds a list (a TListKind) on its box from the panel continueAt on; returns the index after its last panel.
  int RefreshGenericList(int kind, TWinControl* box, TWinControl* tileTemplate, int continueAt, bool significantChange);
  void RefreshPresentations(bool search);
  void RefreshMovies(bool search);
  void RefreshPictures();
  void RefreshSequences(bool scrollToCurrent);
  // The lists of the picture tiles or of the other tiles made anew, those that show.
  void RebuildTileLists(bool pictures);
  // The picture height the thumbnail action stands for.
  int ThumbnailOptionSize(TObject* action);
  void SetThumbnailSizeAll(int size);
  // Lays every list's tiles out for lastThumbnailSize and sets the window's least width for them.
  void SizeAllTiles();
  // The picture tiles near the view are drawn and ask for their thumbnails, those farther away give theirs back;
  // Soon: in the next turn of the event loop, once for all the scrolling until then.
  void PictureTilesNearView();
  void PictureTilesNearViewSoon();
  // The panels of the user's presentations that come near the view are filled.
  void SequencePanelsNearView();
  // A picture's size: a JPEG's from its header, any other's from the picture itself; empty when unreadable.
  QSize fileSizeFromName(const QString& fileName);
  // The tag shape of a tile, from its element's MARKER.
  void setMarkerShape(TWinControl* tile);

  // --- Favourites, hidden pictures and the album folders' watch (ListsFavorites.cpp).
  void sibFavoriteClick(TObject* Sender);
  void sibFavoriteControlClick(TObject* Sender);
  void SetMenuHiddenCheck();
  void aHideFolderClick(TObject* Sender);
  void aMenuHideUserImagesExecute(TObject* Sender);
  void tAlbumChangeTimer();

  // --- Update badges (ListsBadges.cpp).
  void WMRefreshUpdateCount(TMessage& Message);
  // The panel badge of the page over its box's top right corner; primary: the page was just shown.
  void CheckPanelUpdate(TRefreshItem page, bool primary);
  // The panel badge, while it shows, placed again for its box's new size or content.
  void PlacePanelBadgeAgain();
  void ScrollToFirstChanged(TWinControl* box);
  void ChangeCountClick(TObject* Sender);
  void ChangeCountHilight(TObject* Sender, bool on);
  void lOrderChangedLabelDblClick(TObject* Sender);
  // The panel badge or a feature set's badge in these colours (the mouse over it or not).
  void HighlightPanelUpdateCount(TObject* Sender, TColor textColor, TColor backgroundColor);
  // The badges' colour, and with the mouse over one.
  static constexpr TColor kBadgeBack = RGB(25, 93, 126), kBadgeHotBack = RGB(37, 138, 187);
  // The mouse entered (on) or left the panel badge or a feature set's badge.
  void BadgeHover(TObject* Sender, bool on) {
    HighlightPanelUpdateCount(Sender, on ? clYellow : clWhite, on ? kBadgeHotBack : kBadgeBack);
  }
  // A feature set's badge clicked: the favourites filter goes off (the set itself is shown by the shell).
  void FavoritesOff();

  // --- Activation, highlight and titles (ListsActivation.cpp).
  TWinControl* sbFromXML(TXMLElement* xml); // the box of a list element; nothing for none
  TWinControl* sbFromVisible();             // the first showing of the presentations, animations, pictures
  void ScrollInView(TXMLElement* xml);      // the list's panel
  void ScrollItemInView(TXMLElement* xml, TWinControl* box);
  void ClickToActivatePanel(TObject* Sender);
  // Activates the group panel that holds Sender; with scroll, the tile of scrollTo (else of the current item, else
  // the panel) is scrolled into view.
  void ClickToActivatePanelX(TObject* Sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate);
  void SetActiveSequencePanel(TDragPanel* panel, TXMLElement* scrollTo);
  // The tiles of the lists that show marked: the item of the current list's panel, the updated, moved and found.
  void HighlightActiveItem(TWinControl* box, TDragPanel* panel, TXMLElement* item);
  // The picture tiles made near the view (the items of the pictures list, whose tiles are made only there).
  TNearTiles& PictureTiles() { return *fPictureTiles; }
  void UpdateSequenceNameLabel();
  void SetCaptionHints(TWinControl* parent, bool on);

  // --- Tile templates and the page panels (ListsLayout.cpp).
  // The tile options' sizes.
  TTileMetrics TileMetrics();
  // Lays out a tile template (Sender) for its width.
  void spDragTemplateResize(TObject* Sender);
  // Sizes both tile templates for the tile options; with refresh, every tile follows and the item shown last
  // (shown) is highlighted again.
  void setDragPanelOptions(bool withRefresh, TXMLElement* shown);
  // The caption of a tile template with its number of lines, over the picture or below it; with refresh,
  // the tiles of the template are made anew.
  void ResetTextOnIcon(int lines, bool overlap, bool refresh, TWinControl* tileTemplate);
  // Both templates, from the options.
  void ResetTextOnIcons(bool refresh);
  // The size of a tile cloned from the template for pictures size pixels tall; none without a template.
  std::optional<QSize> GetThumbnailXY(TWinControl* tileTemplate, int size);
  // The size of a list tile for the thumbnail size chosen.
  std::optional<QSize> TileSize();
  // Every tile's information area with a hanging indent or without, each box laid out again.
  void SetHangingIndent(bool on);
  // The splitter above the user's presentations, with the title or without.
  void setSplitterTitle(bool TorF);
  void splitGroupViewerPaint(TObject* Sender);
  // The user's presentations and the list above them fit the group viewer, giving up a tile's height at a time.
  void spGroupViewerResize();
  // After the splitter moved: a tile and a quarter of the list stay above it, a tile of the user's presentations
  // below it.
  void splitGroupViewerMoved();
  // The list box of the group viewer shown; nil when none is.
  TWinControl* VisibleListBox();
  // The favourite button that suits the thumbnail size (small, medium or large).
  void SetsibFavoriteCurrent(int size);
  // The window's least width for information areas of that width and tiles of that thumbnail size.
  void SetConstraint(int dragPanelInfoWidth, int thumbnailSize);

  // --- The tag menu of the tiles of the user's presentations (ListsMarkers.cpp).
  // The menu opens only on such a tile (false: the menu stays shut).
  bool MayTag(TObject* sender);
  // The menu shows the tag of the tile it opened on.
  void ReflectMarker();
  // The menu's choices become the tile's MARKER, and its shape follows.
  void UpdateMarker();
  // The colour dialog starts with the tag's colour; a colour chosen becomes it.
  void SelectMarkerColor();

  // --- State the other features and the settings set.
  // The tiles of the user's presentations (riSequences) or of the albums (riAlbums) made anew at their next
  // refresh.
  void RebuildAtNextRefresh(TRefreshItem list);
  // The favourites of the lists given taken as changed: each shows them anew at its next refresh. The lists whose
  // favourites changed since they were last shown.
  void FavoritesChanged(TRefreshItems lists) { favoritesChanged |= lists; }
  TRefreshItems ChangedFavorites() const { return favoritesChanged; }
  // The next click on a panel only clears this.
  void IgnoreNextActivate() { ignoreNextActivate = true; }
  // The tiles' picture height.
  int ThumbnailSize() const { return lastThumbnailSize; }
  // The scroll positions kept between runs, restored once as their lists are first built (-1: none).
  int nextPresentationsVertScrollPosition = -1, nextMoviesVertScrollPosition = -1, nextPicturesVertScrollPosition = -1;
  // The scroll position the user's presentations take at their next refresh; whether one waits for it.
  void KeepSequencesScroll(int position) { nextSequencesVertScrollPosition = position; }
  bool SequencesScrollKept() const { return nextSequencesVertScrollPosition >= 0; }
  // The favourite button that suits the tiles' picture height.
  TSarnImageButton* sibFavoriteCurrent = nullptr;
  int lastDragPanelInfoWidth = 0;
  // The picture-tile template, cloned from the animation tile when the templates are prepared.
  TPanel* spDragTemplateImage = nullptr;

  // --- Kept between runs (ListsSettings.cpp): the user's presentations' height below the group viewer's splitter,
  // the lists' scroll positions (restored as each list is first built), the favourites filter, the thumbnail size
  // and the tag colours' custom colours. The thumbnail size is read as the window is created, before the tile
  // templates are laid out; the others when it is shown.
  void DefaultSettings();
  void ReadThumbnailSize();
  void ReadSettings();
  void WriteSettings();
  // The thumbnail size checked is applied to the tiles, as its action does (once the window shows).
  void ApplyThumbnailSize();
  // The thumbnail buttons show on the pages that have them.
  void ShowThumbnailButtons(bool on);

  // --- The tile templates made ready as the window is created (ListsTemplates.cpp).
  // The animation template's picture emptied; the picture template cloned from it (after the templates' sizes are
  // set); the templates and the pages' change badges hidden until needed, the picture template placed beside the
  // animation template; the templates' clone limits.
  void ClearTemplatePicture();
  void MakePictureTemplate();
  void HideUntilNeeded();
  void RegisterTemplates();
  // Without the favourites filter's button the favourites are off for this run: their buttons hide, the templates
  // lose theirs. False when the button shows.
  bool HideFavoritesWhenOff();
  // How the lists' holders are emptied: their information template, the caption's name and the picture cache.
  TTileTidy TileTidy();
  // A double click on a group's caption goes first to handler, which tells whether it took it; otherwise the
  // caption does what it did. Set before any caption is cloned from the template.
  void InterceptCaptionDoubleClick(std::function<bool(TObject*)> handler);

  // --- The lists' boxes as the window sees them (ListsBoxes.cpp).
  // The box of the presentations (riPresentations) or of the pictures (riPictures) shows.
  bool ListShowing(TRefreshItem list) const;
  // Each of the boxes of the presentations, animations and pictures carries its list's element as its Tag.
  void TagListBoxes();
  // Another page shows: every list but the page's hides, the thumbnail buttons and the panel badge follow the
  // page, the lists whose favourites changed meanwhile are refreshed, then the page's list shows (presentations,
  // animations or pictures).
  void FollowPage(TRefreshItem page);
  // The group viewer (the page of the lists) is visible.
  bool GroupViewerVisible() const;
  // The height of the user's presentations below the group viewer's splitter.
  int UsersPresentationsHeight() const;
  void SetUsersPresentationsHeight(int height);
  // The favourites filter on (only favourites listed) or off, as its button would set it (ListsFavorites.cpp).
  void ShowFavoritesOnly(bool only);
  // The view's ears for the current item and the page shown, subscribed in its wiring.
  std::optional<TCurrentItem::TListener> fFollowItem;
  std::optional<TPageNotice::TListener> fFollowPage;
  // The tile templates and every tile formatted again for the tile options, under a box asking to wait.
  void ReformatTiles();
  // The splitter's title as its option sets it: at start once the product's features have shown or hidden the
  // user's presentations, on each change of the option, and in the language chosen.
  void ApplySplitterTitle();
  // The view's ears for its own options (the tiles' hanging indent, the tile options, the splitter's title),
  // subscribed in its wiring.
  std::unique_ptr<TOptionFollower> fHangingIndentOption, fTileOptions, fSplitterTitleOption;

private:
  friend std::unique_ptr<TListsView> WireLists(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                               TLibrary& library);

  // The next refresh makes every tile of the user's presentations, of the albums anew.
  bool forceRefreshSequences = false, forceRefreshAlbums = false;
  // The lists whose favourites changed since they were last shown.
  TRefreshItems favoritesChanged = 0;
  // The tiles' picture height.
  int lastThumbnailSize = 0;
  bool ignoreNextActivate = false; // the next click on a panel only clears this
  // The scroll position the user's presentations take at their next refresh: kept between runs, or where a drag
  // left them (-1: none).
  int nextSequencesVertScrollPosition = -1;
  // The list boxes whose scroll positions are kept between runs (ListsSettings.cpp).
  struct TScrollValue;
  static const TScrollValue kScrollValues[4];

  // The lists that show pictures or albums, refreshed together after a change to the albums.
  static constexpr TRefreshItems kListsAndAlbums = RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                                                   RefreshItemBit(riAlbums) | RefreshItemBit(riSequences);

  // Sizes a box's tiles; a panel playing its presentation has its playback controls off while its tiles move.
  void SizeListTiles(TWinControl* box, QSize tile);
  void RestoreScroll(TWinControl* box, int& remembered);
  // A panel of the user's presentations as the list shows it: its playback controls follow its button, a list of
  // presentations has no play button.
  void DressSequencePanel(TDragPanel* panel);
  // How the captions of the box's tiles lie over their pictures.
  TTileTextStyle TileTextStyle(TWinControl* listBox);
  // The tile marked as current or not, and as its item is updated, moved or found.
  void HighlightTile(const TTileTextStyle& style, TDragPanel* panel, TWinControl* tile, bool current);
  void RealignAfterSearch(bool search);
  void DeferUpdate(TWinControl* control);
  void DeferUpdateEnd(TWinControl* control);

  TForm& fForm;
  IProgramServices& fProgram;
  ILibraryHost& fHost;
  // The room the lists share with the search, the albums page, the user's presentations and the information
  // panels; made before them, the lists reach them only when called.
  TLibrary& fLibrary;
  TWinControl *fMovies, *fPictures, *fSequences, *fPresentations;
  TPanel* fDragTemplate;
  TControl* fInfoTemplate;
  TWinControl *fArea, *fGroupViewer;
  TSplitter* fSplitter;
  TSarnImageButton* fFavoriteControl;
  TImage* fDisableMask;
  TControl *fPanelBadge, *fPanelBadgeShape, *fSummary;
  TSarnLabel* fPanelBadgeLabel;
  TLabel* fSequenceName;
  TPanel* fFeatureSetName;
  TTimer *fFeatureSetNameTimer, *fAlbumChange;
  TAction* fHideUserImages;
  // The picture tiles near the view: an album may hold thousands of pictures, only those near it are drawn and
  // hold their thumbnails.
  TNearTiles* fPictureTiles;
  // The panels of the user's presentations filled near the view: a practice may keep thousands of presentations.
  TNearPanels* fSequencePanels;
  // The item the lists last marked as current.
  TXMLElementHandle fHighlighted;
  // The favourites' answers for the pictures list's items: an album is listed a slice at a time, the list built
  // again after each, and only the pictures new to it are looked up. They hold while the listing goes on and
  // nothing else changed; any element going ends them.
  QHash<const TXMLElement*, bool> fPictureFavorites;
  bool fListingGoesOn = false;
  TXMLRemovals::TListener fPictureFavoritesGo;
};

// Makes the lists' view and sets the handlers of their boxes, tiles, badges, favourite and hide buttons, thumbnail
// actions, the album folders' timer, the tile templates, the group viewer and its splitter, and the tag menu.
std::unique_ptr<TListsView> WireLists(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
// The tag menu's handlers on the tiles of the user's presentations (part of WireLists).
void WireMarkerMenu(TForm& Form, TListsView& view);
