/*
 * Turns the content store's XML lists into group and tile models for the library's lists.
 * ListSpecOf says, for each list kind, where the groups come from, which items they hold, and how
 * favourites, search and markers apply. TListModel::Build walks the groups, gets their tiles
 * through Tiles and Describe, and applies the favourites filter and search visibility; final lists
 * then get pseudo groups. All of these read the shared fContext: the favourites cache, the albums,
 * the search state and its selector, the favourites control and the caption lines.
 */
#include "library/lists/ListModel.h"

#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/OwnAttribute.h"
#include "content/ContentVocabulary.h"
#include "library/UpdateMarkers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

namespace {
using State = TSarnImageButtonState;

// A name starting with '%', a slash or a backslash, or with a colon as its second character,
// counts as rooted; Thumbnail puts basePath before any other name.
bool IsRooted(const QString& s) {
  return s.startsWith('%') || s.startsWith('\\') || s.startsWith('/') || (s.size() > 1 && s[1] == ':');
}

// Only CR LF pairs are trimmed; a lone line feed at the end stays.
QString WithoutTrailingLineBreaks(QString s) {
  while (s.endsWith(QStringLiteral("\r\n")))
    s.chop(2);
  return s;
}
} // namespace

TListSpec ListSpecOf(TContentStore& store, TListKind kind, const QString& searchModeOption, bool sequencesShowing) {
  // For item lists, only the "CompressNone" option gives row search and any other value gives
  // plain search; presentations reverse this, where only "CompressAll" gives plain search.
  const TSearchMode itemSearch = searchModeOption == QStringLiteral("CompressNone") ? smSearchRow : smSearch;
  TListSpec spec;
  switch (kind) {
  case lkPresentations:
    // Every child of a presentation group is an item, and favourites apply to groups; the
    // "Dupable" marker is added only while sequences show.
    spec = {store.PresentationsXML,
            cv::PRESENTATION,
            QStringLiteral("*"),
            ftFavoriteGroup,
            searchModeOption == QStringLiteral("CompressAll") ? smSearch : smSearchRow,
            sequencesShowing ? QStringList{"Info", "Dupable"} : QStringList{"Info"},
            QStringLiteral("Presentations")};
    break;
  case lkMovies:
    spec = {store.MovieGroupsXML, cv::MOVIEGROUP, cv::MOVIE, ftFavoriteItem, itemSearch, {}, "Animations"};
    break;
  case lkPictureGroups:
    spec = {store.ImageGroupsXML, cv::IMAGEGROUP, cv::Image, ftFavoriteItem, itemSearch, {}, "Pictures"};
    // Picture groups are the final list only when the store has no albums list.
    spec.isFinal = !store.AlbumsXML;
    break;
  case lkAlbums:
    // The "!Dir" item tag makes Items take an album's pictures from fContext.albums rather than
    // from its children.
    spec = {store.AlbumsXML,           cv::ALBUM, QStringLiteral("!Dir"), ftFavoriteItem, itemSearch,
            {"Deletable", "Hideable"}, "Pictures"};
    break;
  case lkSequences:
    // Sequences are never searched and have no favourites mode.
    spec = {store.effectiveSequencesXML(),
            store.effectivetagSequence(),
            QStringLiteral("*"),
            0,
            smNoSearch,
            {"Deletable", "Dupable", "Import", "Sequence"},
            "My Presentations"};
    break;
  }
  return spec;
}

bool TListModel::PassesFilter(TXMLElement* item, State state) const {
  // A normal or void control passes every item, a pressed one only favourites, and any other state
  // passes none.
  return state == State::sibsNormal || state == State::sibsVoid || (state == State::sibsDown && IsFavorite(item));
}

bool TListModel::IsFavorite(TXMLElement* item) const {
  // With a favourites map in the context, each element's answer is asked of the store once and
  // then read from the map.
  if (!fContext.favorites) return fStore.isFavorite(item);
  const auto known = fContext.favorites->constFind(item);
  if (known != fContext.favorites->cend()) return *known;
  const bool favorite = fStore.isFavorite(item);
  fContext.favorites->insert(item, favorite);
  return favorite;
}

QList<TXMLElement*> TListModel::Items(TXMLElement* group, const QString& tag) const {
  QList<TXMLElement*> items;
  if (tag == QStringLiteral("!Dir")) {
    bool complete = false;
    // Without albums in the context, an album's picture list is empty; the completeness flag is
    // not used.
    return fContext.albums ? fContext.albums->Pictures(group, complete) : items;
  }
  for (int i = 0; i < group->ElementCount(); ++i)
    if (tag == QStringLiteral("*") || group->GetElement(i)->Name() == tag) items << group->GetElement(i);
  return items;
}

QString TListModel::GetTextFor(TXMLElement* xml, int lines) const {
  // A hidden item's text is a single space, so it is not empty and Describe does not fall back to
  // the file name.
  if (xml->GetAttribute(cv::Hidden) == cv::Y) return QStringLiteral(" ");
  // Tiles with fewer than 3 caption lines prefer the short display name.
  if (lines < 3) {
    const QString s = fStore.IndirectAttributeFromXMLdefault(xml, cv::SHORTDISPLAYNAME);
    if (!s.isEmpty()) return s;
  }
  return fStore.IndirectAttributeFromXMLdefault(xml, cv::DISPLAYNAME);
}

QString TListModel::Thumbnail(TXMLElement* item, bool hidden) const {
  QString name =
      hidden ? (fStore.PredefinedImagesXML ? fStore.PredefinedImagesXML->GetAttribute(cv::HIDDENTHUMBNAIL) : QString())
             : OwnAttributeFromXML(fStore, item, cv::THUMBNAIL);
  // With no thumbnail, the albums' display image is used when albums are in context, else the
  // item's file name.
  if (name.isEmpty())
    name = fContext.albums ? fContext.albums->GetDisplayImage(item)
                           : fStore.IndirectAttributeFromXMLdefault(item, cv::FILENAME);
  if (!IsRooted(name)) name = IncludeTrailingPathDelimiter(fStore.basePath) + name;
  return fStore.ExpandPath(name);
}

// The first non-empty of the short display name, the display name and the name wins. Otherwise the
// folder is used, or "Folder Hidden" when the Hidden attribute is set, prefixed by the sequence
// number: a folder "C:\Pics" with SEQ 3 gives "#3 C:\Pics". An empty folder gives an empty
// caption.
QString TListModel::Caption(TXMLElement* group) const {
  const TContentTranslator* xl = fStore.Services().LookupTranslator();
  for (const QString& tag : {cv::SHORTDISPLAYNAME, cv::DISPLAYNAME, cv::Name}) {
    const QString s = fStore.Realize(tag, group, xl);
    if (!s.isEmpty()) return s;
  }
  const QString s = group->GetAttribute(cv::Hidden).isEmpty() ? fStore.Realize(cv::FOLDER, group, xl)
                                                              : QStringLiteral("Folder Hidden");
  return s.isEmpty() ? s : QStringLiteral("#%1 ").arg(fStore.Realize(cv::SEQ, group, xl)) + s;
}

void TListModel::Describe(TTileModel& t, const TListSpec& spec, TColor panelColor) const {
  TXMLElement* item = t.item;
  const TUpdateMarkers marks(fStore);
  t.hidden = !item->GetAttribute(cv::Hidden).isEmpty();
  t.title = GetTextFor(item, fContext.captionLines);
  if (t.title.isEmpty())
    t.title = QFileInfo(QString(item->GetAttribute(cv::FILENAME)).replace('\\', '/')).completeBaseName();
  t.updated = marks.IsItemUpdated(item);
  // An item counts as moved only when it is not updated, so an updated item's colour takes
  // precedence.
  t.moved = !t.updated && marks.IsItemMoved(item);
  if (t.hidden)
    t.hint = fStore.Services().Xlate(QStringLiteral("Hidden Image"));
  else {
    t.hint = fStore.IndirectAttributeFromXMLdefault(item, cv::DISPLAYNAME);
    if (t.updated) t.hint += "\r\n" + fStore.IndirectAttributeFromXMLdefault(item, cv::DISPLAYUPDATE);
    t.hint = WithoutTrailingLineBreaks(t.hint);
  }
  t.thumbnail = Thumbnail(item, t.hidden);
  t.back = t.updated ? kUpdatedTileColor : t.moved ? kMovedTileColor : panelColor;
  t.marker = item->GetAttribute(cv::MARKER);
  // The item's own disabled value comes first; only when it is empty is the value of the content
  // the item refers to read.
  QString disabled = item->GetAttributeEx(cv::DISABLED);
  if (TXMLElement* content = disabled.isEmpty() ? fStore.IndirectXMLFromXML(item) : nullptr)
    disabled = content->GetAttributeEx(cv::DISABLED);
  t.disabled = IsDisabledValue(disabled);
  t.favoriteButton = ItemFavorites(spec) != State::sibsVoid;
  // Unlike the filter, this reads the favourite straight from the store and not through the
  // context's map.
  t.favorite = t.favoriteButton && fStore.isFavorite(item);
}

State TListModel::ItemFavorites(const TListSpec& spec) const {
  return spec.favoriteMode & ftFavoriteItem ? fContext.favoriteControl : State::sibsVoid;
}

// Items the favourites filter rejects are skipped, but items without an element are kept. The
// index keeps the item's position in the full list, so after skipped items the indexes jump.
std::vector<TTileModel> TListModel::Tiles(TXMLElement* group, const TListSpec& spec, TColor panelColor) const {
  const State state = ItemFavorites(spec);
  std::vector<TTileModel> tiles;
  const QList<TXMLElement*> items = Items(group, spec.itemTag);
  tiles.reserve(size_t(items.size()));
  for (qsizetype i = 0; i < items.size(); ++i) {
    TXMLElement* item = items[i];
    // An album's picture without an element yet is new to the album, and becomes a favourite as it gets one.
    if (!item && !spec.bareTiles && fContext.albums) item = fContext.albums->Picture(group, int(i));
    // A null item is never filtered and gets no description.
    if (item && !PassesFilter(item, state)) continue;
    TTileModel& t = tiles.emplace_back();
    t.item = item;
    t.index = int(i);
    t.visible = true;
    if (!spec.bareTiles && item) Describe(t, spec, panelColor);
  }
  // While searching, tiles without an element are hidden, and the rest show only when the selector
  // picks them.
  if (fContext.searchResults && spec.searchMode < smNoSearch && fContext.searchSelect)
    for (TTileModel& t : tiles)
      t.visible = t.item && fContext.searchSelect(t.item);
  return tiles;
}

// A list without its groups element gives no groups. An empty group tag makes that element itself
// the only group.
std::vector<TGroupModel> TListModel::Build(const TListSpec& spec, TColor panelColor) const {
  std::vector<TGroupModel> groups;
  if (!spec.groups) return groups;
  const State groupState = spec.favoriteMode & ftFavoriteGroup ? fContext.favoriteControl : State::sibsVoid;
  const bool searching = fContext.searchResults && spec.searchMode < smNoSearch && fContext.searchSelect;
  const TUpdateMarkers marks(fStore);
  const QString blankTag = fStore.effectivetagSequence();

  QList<TXMLElement*> elements;
  if (spec.groupTag.isEmpty())
    elements << spec.groups;
  else
    for (TXMLElement* g = spec.groups->GetFirstElementByName(spec.groupTag); g;
         g = spec.groups->GetNextElementByName(g))
      elements << g;

  // Bare tiles of an album are its listing as it stands while no search picks among them (see TGroupModel::listed).
  const bool listed = fContext.albums && spec.bareTiles && spec.itemTag == QStringLiteral("!Dir") && !searching;
  const State itemState = ItemFavorites(spec);
  bool anyVisible = false;
  for (TXMLElement* group : elements) {
    TGroupModel m;
    m.group = group;
    m.markers = spec.markers;
    const bool updated = marks.IsGroupUpdated(group);
    // kGroupColors holds the plain active and inactive colours at 0 and 1 and the updated ones at
    // 2 and 3.
    m.active = kGroupColors[updated ? 2 : 0];
    m.inactive = kGroupColors[updated ? 3 : 1];
    bool anyTile = false;
    // A listed group builds no tiles: it keeps the album's pictures and the indexes the filter
    // hides, and it has tiles to show while fewer are hidden than listed.
    if (listed) {
      bool complete = false;
      TListedItems& items = m.listed.emplace();
      items.items = fContext.albums->Pictures(group, complete);
      // Only a picture with its element can be left out by the favourites filter.
      for (qsizetype i = 0; i < items.items.size(); ++i)
        if (TXMLElement* item = items.items[i]; item && !PassesFilter(item, itemState)) items.hidden.push_back(int(i));
      anyTile = items.items.size() > qsizetype(items.hidden.size());
    } else
      m.tiles = Tiles(group, spec, panelColor);
    m.caption = Caption(group);
    for (const TTileModel& t : m.tiles)
      anyTile = anyTile || t.visible;
    // A group with no visible tile still shows when the search selects the group itself.
    m.visible = anyTile || (searching && fContext.searchSelect(group));
    // A row search shows the whole row of a group that shows: one with a hit among its tiles, or one found itself.
    if (searching && spec.searchMode == smSearchRow && m.visible)
      for (TTileModel& t : m.tiles)
        t.visible = true;
    m.favoriteButton = groupState != State::sibsVoid;
    m.favorite = m.favoriteButton && fStore.isFavorite(group);
    // With the favourites filter pressed, a group that is not a favourite is hidden even when the
    // search hit it.
    if (groupState == State::sibsDown && !m.favorite) m.visible = false;
    // An empty group of a final list whose tag is the sequences' tag becomes the blank
    // presentation's text panel, always visible; without a caption it gets only the "Import"
    // marker.
    if (spec.isFinal && m.tiles.empty() && spec.groupTag == blankTag && !blankTag.isEmpty()) {
      m.textPanel = tpBlankPresentation;
      m.text =
          fStore.Services().Xlate(QStringLiteral("Drag an animation or picture here to create a new Presentation."));
      m.visible = true;
      if (m.caption.isEmpty()) m.markers = QStringList{"Import"};
    }
    anyVisible = anyVisible || m.visible;
    groups.push_back(std::move(m));
  }
  // Non-final lists get no pseudo groups and no caption titles.
  if (!spec.isFinal) return groups;
  AddPseudoGroups(groups, elements.isEmpty(), anyVisible, spec.searchMode);
  for (size_t i = 0; i < groups.size(); ++i)
    if (groups[i].textPanel != tpNone) groups[i].captionTitle = i + 1 < groups.size();
  return groups;
}

void TListModel::AddPseudoGroups(std::vector<TGroupModel>& groups, bool noGroups, bool anyVisible,
                                 TSearchMode searchMode) const {
  // The search summary is added when there is a search comment and its element exists, and then
  // only if there are no groups at all or the search results apply to a searchable list.
  const bool summary = !fContext.searchComment.isEmpty() && fStore.SearchSummaryXML;
  if (summary && (noGroups || (fContext.searchResults && searchMode != smNoSearch))) {
    TGroupModel m;
    m.group = fStore.SearchSummaryXML;
    m.caption = Caption(m.group);
    m.pseudo = m.visible = true;
    m.textPanel = tpSearchSummary;
    m.text = fContext.searchComment;
    m.active = kGroupColors[0];
    m.inactive = kGroupColors[1];
    groups.push_back(m);
    // With no groups, nothing follows the summary, so the no-favourites panel is never added in
    // that case.
    if (noGroups) return;
  }
  // The no-favourites panel appears only when the favourites filter is pressed and no group is
  // left visible.
  if (fContext.favoriteControl == State::sibsDown && !anyVisible && fStore.FavoritesFilterOutAllXML) {
    TGroupModel m;
    m.group = fStore.FavoritesFilterOutAllXML;
    m.caption = Caption(m.group);
    m.pseudo = m.visible = true;
    m.textPanel = tpNoFavorites;
    m.text = QStringLiteral("'Show favorites' is selected, but there are no favorites in this panel.");
    m.active = kGroupColors[0];
    m.inactive = kGroupColors[1];
    groups.push_back(m);
  }
}
