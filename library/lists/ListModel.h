// What the library lists show, without windows: for a list of groups (animation groups, picture groups and
// albums, presentations, the user's presentations) which group panels appear with which caption, colours,
// markers and text, and which item tiles each holds with their titles, hints, colours, thumbnails and state,
// under the favourites filter and the search. The window's lists lay these out on their panels and tiles.
#pragma once

#include "platform/ui/graphics/Colors.h"
#include "uikit/controls/SarnImageButton.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TContentStore;
class TXMLElement;
class TAlbums;

// Group colours: active, inactive, and the same two for an updated group.
inline constexpr TColor kGroupColors[4] = {0x484541, 0x26211B, 0xDDA328, 0x7E5D19};
inline constexpr TColor kUpdatedTileColor = 0x7E5D19;
inline constexpr TColor kMovedTileColor = 0x3F5FBF;
inline constexpr TColor kHighlightTileColor = 0x4696F7;

enum TFavoriteModeItem : unsigned { ftFavoriteGroup = 1, ftFavoriteItem = 2 };
enum TSearchMode { smSearch, smSearchRow, smNoSearch };

// One list as the window builds it.
struct TListSpec {
  TXMLElement* groups = nullptr; // the groups' parent
  QString groupTag;              // the groups' element name; empty: groups itself is the one group
  QString itemTag;               // "*" every child, "!Dir" the pictures of an album's folder, else that name
  unsigned favoriteMode = 0;     // TFavoriteModeItem bits
  TSearchMode searchMode = smNoSearch;
  QStringList markers; // the marker buttons shown ("Info", "Dupable", ...)
  QString typeName;    // "Animations", "Pictures", "Presentations", "My Presentations"
  bool isFinal = true; // the last part of its box: pseudo-groups and text panels come here
  // The tiles carry only their item and whether they show; Describe gives the rest as a tile is made for one. An
  // album's pictures then come without their elements until a tile is made for one.
  bool bareTiles = false;
};

enum TListKind { lkPresentations, lkMovies, lkPictureGroups, lkAlbums, lkSequences };
// The list of a kind: its groups from the store, its search mode from the option SearchMode ("CompressNone",
// "CompressMP", "CompressAll"); the presentations show their "Dupable" marker while the user's presentations
// are showing.
TListSpec ListSpecOf(TContentStore& store, TListKind kind, const QString& searchModeOption, bool sequencesShowing);

// What surrounds the build: the favourites button, the search, the picture folders and the tile captions.
struct TListContext {
  TSarnImageButtonState favoriteControl = TSarnImageButtonState::sibsNormal;
  bool searchResults = false;                     // a search has results
  QString searchComment;                          // the summary of the search; empty: none pending
  std::function<bool(TXMLElement*)> searchSelect; // the search found the element
  TAlbums* albums = nullptr;                      // lists the pictures of album folders
  int captionLines = 2;                           // text lines of the tile captions
  // When given: the favourites' answers for items, kept from one build to the next while the favourites stay as
  // they were; read and added to.
  QHash<const TXMLElement*, bool>* favorites = nullptr;
};

enum TTextPanel { tpNone, tpSearchSummary, tpNoFavorites, tpBlankPresentation };

struct TTileModel {
  // Nil for an album's picture that has no element yet: bare tiles give it one as a tile is made for it (see
  // TAlbums::Picture, by index).
  TXMLElement* item = nullptr;
  int index = -1; // its place among its group's items
  QString title, hint, thumbnail, marker;
  bool updated = false, moved = false, hidden = false, disabled = false;
  TColor back = 0;             // of the panel unless updated or moved
  bool favoriteButton = false; // the favourite button shows
  bool favorite = false;
  bool visible = false;
};

// A group's items as listed, each shown in its place unless left out.
struct TListedItems {
  QList<TXMLElement*> items;
  std::vector<int> hidden; // the places of those left out, in order
};

struct TGroupModel {
  TXMLElement* group = nullptr;
  bool pseudo = false; // the search summary or the favourites text
  QString caption;
  TColor active = 0, inactive = 0;
  QStringList markers;
  bool favoriteButton = false, favorite = false;
  TTextPanel textPanel = tpNone;
  QString text;
  // The caption shows as the panel's title; a text panel's group shows it only when another group follows.
  bool captionTitle = true;
  bool visible = false;
  std::vector<TTileModel> tiles;
  // Instead of the tiles, for an album of bare tiles while no search shows: its pictures as listed so far and those
  // the favourites filter leaves out. A listing that goes on a slice at a time merges each slice's names among those
  // before, and the album is shown from it as it stands, with no tile model made per picture.
  std::optional<TListedItems> listed;
};

class TListModel {
public:
  TListModel(TContentStore& store, TListContext context) : fStore(store), fContext(std::move(context)) {}
  // The groups of the list, each with its tiles; panelColor is the colour of the box behind them.
  std::vector<TGroupModel> Build(const TListSpec& spec, TColor panelColor) const;
  // The tiles of one group.
  std::vector<TTileModel> Tiles(TXMLElement* group, const TListSpec& spec, TColor panelColor) const;
  // Gives the tile of its item what it shows: title, hint, thumbnail, colour, marker and state.
  void Describe(TTileModel& t, const TListSpec& spec, TColor panelColor) const;
  // A group's caption: its short or full display name or name, else for an album "#SEQ " and "Folder Hidden"
  // or its folder.
  QString Caption(TXMLElement* group) const;
  // A tile's caption text for its number of lines: a blank for a hidden picture.
  QString GetTextFor(TXMLElement* xml, int lines) const;

private:
  // After a final list's groups: the search summary and the favourites text, when they apply.
  void AddPseudoGroups(std::vector<TGroupModel>& groups, bool noGroups, bool anyVisible, TSearchMode searchMode) const;
  bool PassesFilter(TXMLElement* item, TSarnImageButtonState state) const;
  bool IsFavorite(TXMLElement* item) const;
  // The favourites button's state for the list's items; sibsVoid where its items have no favourite buttons.
  TSarnImageButtonState ItemFavorites(const TListSpec& spec) const;
  QList<TXMLElement*> Items(TXMLElement* group, const QString& tag) const;
  QString Thumbnail(TXMLElement* item, bool hidden) const;
  TContentStore& fStore;
  const TListContext fContext;
};
