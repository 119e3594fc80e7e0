// The lists' view: its controls resolved once, the refresh of the four lists and the albums after them, and the
// thumbnail sizes. What a list shows comes from the window-free list model; the panels and tiles are made in
// library/LibraryLists.
#include "library/ListsView.h"

#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/AlbumsView.h"
#include "library/InfoAreaCommands.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/LibraryHost.h"
#include "library/NearPanels.h"
#include "library/NearTiles.h"
#include "library/PresentationsView.h"
#include "library/info/InfoView.h"
#include "library/lists/JpegSize.h"
#include "library/lists/MarkerShape.h"
#include "library/search/SearchView.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/options/OptionValues.h"
#include "uikit/templates/TemplateClone.h"

#include <algorithm>

const QString ListsTexts::kInitializing = QStringLiteral("Initializing %1: %2%");

TListsView::TListsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library)
    : fForm(Form), fProgram(program), fHost(host), fLibrary(library),
      fMovies(Form.Named<TWinControl>(QStringLiteral("sbMovies"))),
      fPictures(Form.Named<TWinControl>(QStringLiteral("sbPictures"))),
      fSequences(Form.Named<TWinControl>(QStringLiteral("sbSequences"))),
      fPresentations(Form.Named<TWinControl>(QStringLiteral("sbPresentations"))),
      fDragTemplate(Form.Named<TPanel>(QStringLiteral("spDragTemplate"))),
      fInfoTemplate(Form.Named<TControl>(QStringLiteral("pDragPanelInfo"))), fArea(program.MainArea()),
      fGroupViewer(Form.Named<TWinControl>(QStringLiteral("spGroupViewer"))),
      fSplitter(Form.Named<TSplitter>(QStringLiteral("splitGroupViewer"))),
      fFavoriteControl(Form.Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"))),
      fDisableMask(Form.Named<TImage>(QStringLiteral("iDisableMask"))),
      fPanelBadge(Form.Named<TControl>(QStringLiteral("pPanelUpdateCount"))),
      fPanelBadgeShape(Form.Named<TControl>(QStringLiteral("sPanelUpdateCount"))),
      fSummary(Form.Named<TControl>(QStringLiteral("bddbSearchSummary"))),
      fPanelBadgeLabel(Form.Named<TSarnLabel>(QStringLiteral("lPanelUpdateCount"))),
      fSequenceName(Form.Named<TLabel>(QStringLiteral("lSequenceName"))),
      fFeatureSetName(Form.Named<TPanel>(QStringLiteral("pFeatureSetName"))),
      fFeatureSetNameTimer(Form.Named<TTimer>(QStringLiteral("tFeatureSetName"))),
      fAlbumChange(Form.Named<TTimer>(QStringLiteral("tAlbumChange"))),
      fHideUserImages(Form.Named<TAction>(QStringLiteral("aMenuHideUserImages"))),
      fPictureTiles(new TNearTiles(&Form, program.Content().Removals())),
      fSequencePanels(new TNearPanels(&Form, program.Content().Removals())), fHighlighted(program.Content().Removals()),
      fPictureFavoritesGo(program.Content().Removals(), [this](const TXMLGoing&) { fPictureFavorites.clear(); }) {
  // A picture tile made as the view moves is marked as the others were when the lists last marked them.
  fPictureTiles->Dress = [this](TDragPanel* panel, TWinControl* tile) {
    HighlightTile(TileTextStyle(fPictures), panel, tile, panel->Active() && ElementOf(tile) == fHighlighted);
  };
  // A panel of the user's presentations filled as the view moves is dressed and marked as the others were.
  fSequencePanels->Dress = [this](TDragPanel* panel) {
    DressSequencePanel(panel);
    const TTileTextStyle style = TileTextStyle(fSequences);
    for (TWinControl* tile : PanelTiles(panel))
      HighlightTile(style, panel, tile, panel->Active() && ElementOf(tile) == fHighlighted);
  };
}

void TListsView::DeferUpdate(TWinControl* control) {
  fProgram.DeferUpdates(control, true);
}

void TListsView::DeferUpdateEnd(TWinControl* control) {
  fProgram.DeferUpdates(control, false);
}

// The panel badge, while it shows, is placed again for its box's new size or content.
void TListsView::PlacePanelBadgeAgain() {
  if (fPanelBadge->Visible()) CheckPanelUpdate(fProgram.CurrentPage(), false);
}

// A scroll position remembered from the last run is restored once, when its list is first built.
void TListsView::RestoreScroll(TWinControl* box, int& remembered) {
  const int at = std::exchange(remembered, -1);
  if (auto* scroll = dynamic_cast<TScrollBox*>(box); scroll && at >= 0) scroll->SetVertScrollPosition(at);
}

void TListsView::SizeListTiles(TWinControl* box, QSize tile) {
  // A name being edited in place is finished first: its editor sits over a tile that is about to move.
  fLibrary.Presentations().EndInPlaceEdit();
  QList<TDragPanel*> playing;
  for (TDragPanel* panel : GroupPanels(box))
    if (TPanel* info = panel->InfoArea())
      if (auto* playback = SubControl<TSarnImageButton>(info, "sibSetRecordingVisibleSequence");
          playback && playback->ButtonState() == TSarnImageButtonState::sibsDown)
        playing << panel;
  for (TDragPanel* panel : playing)
    fLibrary.Presentations().setPlaybackUI(panel, false);
  SizeTiles(box, tile);
  for (TDragPanel* panel : playing)
    fLibrary.Presentations().setPlaybackUI(panel, true);
}

// The groups a search leaves showing are stacked again in the box that shows.
void TListsView::RealignAfterSearch(bool search) {
  if (!search) return;
  if (TWinControl* box = sbFromVisible()) box->Realign();
}

int TListsView::ThumbnailOptionSize(TObject* action) {
  const char* option = action == fForm.Named<TAction>(QStringLiteral("aThumbnailSmall"))   ? "IconSizeSmall"
                       : action == fForm.Named<TAction>(QStringLiteral("aThumbnailLarge")) ? "IconSizeLarge"
                                                                                           : "IconSizeMedium";
  return fProgram.Options().GetIntgerValue(QString::fromLatin1(option));
}

int TListsView::RefreshGenericList(int kind, TWinControl* box, TWinControl* tileTemplate, int continueAt,
                                   bool significantChange) {
  TOptionValues& options = fProgram.Options();
  TContentStore& content = fProgram.Content();
  const TListsParts parts = fHost.Parts();
  const TSearchView& search = fLibrary.Search();
  TListContext context;
  context.favoriteControl = fFavoriteControl->ButtonState();
  context.albums = &content.Albums();
  context.captionLines = options.GetIntgerValue(QStringLiteral("TextOnMovieTextLines"));
  context.searchComment = search.Comment();
  context.searchResults = !context.searchComment.isEmpty();
  context.searchSelect = [&search](TXMLElement* item) { return search.SearchSelect(item); };
  if (box == fPictures) context.favorites = &fPictureFavorites;
  TListSpec spec = ListSpecOf(content, TListKind(kind), options.GetStringValue(QStringLiteral("SearchMode")),
                              IsControlShowing(fSequences));
  // The pictures list makes tiles only near its view, the user's presentations fill their panels only there: what
  // the tiles show is read as each is made.
  spec.bareTiles = box == fPictures || box == fSequences;
  const auto model = std::make_shared<const TListModel>(content, context);
  const std::vector<TGroupModel> groups = model->Build(spec, box->Color());
  const int large = options.GetIntgerValue(QStringLiteral("IconSizeLarge"));
  TLibraryListBox list;
  list.Box = box;
  list.InfoTemplate = fInfoTemplate;
  list.TileTemplate = tileTemplate;
  list.Cache = fProgram.PictureCache();
  list.Thumbnail = QSize(large * 4 / 3, large);
  list.NoWait = options.GetBooleanValue(QStringLiteral("ImageNoWait"));
  if (box == fSequences) list.NearPanels = fSequencePanels;
  if (box == fPictures) list.Near = fPictureTiles;
  if (spec.bareTiles)
    list.Describe = [model, spec, color = box->Color()](TTileModel& t) { model->Describe(t, spec, color); };
  // An album's picture gets its element (and becomes a favourite) only as a tile is made for it.
  if (box == fPictures)
    list.Resolve = [albums = &content.Albums()](TXMLElement* group, int index) {
      return albums->Picture(group, index);
    };
  list.HangingIndent = options.GetIntgerValue(QStringLiteral("HangingIndent")) != 0;
  list.DisableMask = fDisableMask->Picture();
  list.Colors = parts.colors;
  list.Tidy = {list.InfoTemplate, QStringLiteral("lCaption"), list.Cache};
  for (const auto& [button, action] : kInfoAreaCommands)
    if (const QString& keyword = fForm.Named<TAction>(QString::fromLatin1(action))->HelpKeyword(); !keyword.isEmpty())
      list.HintKeywords.insert(QString::fromLatin1(button), keyword);
  list.PanelClick = [this](TObject* Sender) { ClickToActivatePanel(Sender); };
  // While the splash shows, it tells how far the lists are built.
  const int children = spec.groups ? spec.groups->ElementCount() : 0;
  if (TAboutBoxDlg* splash = parts.splash; splash && children > 0)
    list.Progress = [this, splash, children, type = spec.typeName](int panel) {
      splash->SetSplashMessage(fProgram.Xlate(ListsTexts::kInitializing)
                                   .arg(fProgram.Xlate(type))
                                   .arg(std::min(panel, children) * 100 / children));
    };
  const int next = ShowGroups(list, groups, continueAt, significantChange, spec.isFinal);
  if (spec.isFinal)
    if (const std::optional<QSize> tile = GetThumbnailXY(tileTemplate, lastThumbnailSize)) SizeListTiles(box, *tile);
  return next;
}

void TListsView::RefreshPresentations(bool search) {
  TWinControl* box = fPresentations;
  DeferUpdate(box);
  RefreshGenericList(lkPresentations, box, fDragTemplate, 0,
                     (favoritesChanged & RefreshItemBit(riPresentations)) || fHost.Parts().editingPresentations);
  favoritesChanged &= ~RefreshItemBit(riPresentations);
  RestoreScroll(box, nextPresentationsVertScrollPosition);
  ScrollItemInView(fProgram.Content().Current().Item(), box);
  // A change of feature set brings other presentations: the one chosen for the panel must be among them.
  fLibrary.Info().PresentationsListRebuilt(box);
  DeferUpdateEnd(box);
  RealignAfterSearch(search);
}

void TListsView::RefreshMovies(bool search) {
  TWinControl* box = fMovies;
  DeferUpdate(box);
  RefreshGenericList(lkMovies, box, fDragTemplate, 0, favoritesChanged & RefreshItemBit(riMovies));
  favoritesChanged &= ~RefreshItemBit(riMovies);
  for (TDragPanel* panel : GroupPanels(box))
    panel->SetActive(false);
  SetCaptionHints(box, false);
  RestoreScroll(box, nextMoviesVertScrollPosition);
  DeferUpdateEnd(box);
  RealignAfterSearch(search);
}

void TListsView::RefreshPictures() {
  TWinControl* box = fPictures;
  TContentStore& content = fProgram.Content();
  TAlbums& albums = content.Albums();
  DeferUpdate(box);
  const bool changed = favoritesChanged & RefreshItemBit(riPictures);
  if (!std::exchange(fListingGoesOn, false) || changed || albums.rebuild) fPictureFavorites.clear();
  forceRefreshAlbums = forceRefreshAlbums || albums.rebuild;
  albums.rebuild = false;
  int next = 0;
  if (content.ImageGroupsXML) next = RefreshGenericList(lkPictureGroups, box, spDragTemplateImage, 0, changed);
  if (content.AlbumsXML) RefreshGenericList(lkAlbums, box, spDragTemplateImage, next, changed || forceRefreshAlbums);
  favoritesChanged &= ~RefreshItemBit(riPictures);
  forceRefreshAlbums = false;
  RestoreScroll(box, nextPicturesVertScrollPosition);
  // An album clicked on the albums page is scrolled to, once.
  if (!fLibrary.Albums().ScrollToClickedAlbum()) ScrollItemInView(content.Current().Item(), box);
  SetCaptionHints(box, false);
  DeferUpdateEnd(box);
  PictureTilesNearView();
  // The watches begin as the albums are built: the timer that polls them runs while the pictures show.
  fAlbumChange->SetEnabled(IsControlShowing(box) && albums.Watching());
  // A folder listed only in part is listed further by the next refresh, which keeps the tiles made.
  if (!albums.ListingsComplete()) {
    fListingGoesOn = true;
    fProgram.PostUnique(WM_RefreshAll, RefreshItemBit(riPictures), 1);
  }
}

void TListsView::RefreshSequences(bool scrollToCurrent) {
  TWinControl* box = fSequences;
  TContentStore& content = fProgram.Content();
  TXMLElement* list = content.effectiveSequencesXML();
  box->SetTag(reinterpret_cast<intptr_t>(list));
  if (list) content.CheckBlankSequence(list, content.effectivetagSequence());
  fLibrary.Presentations().EndInPlaceEdit();
  DeferUpdate(box);
  // The tiles leave with no playback controls on them (a tile given back may serve another list); the panels whose
  // button is down have theirs again below.
  for (TDragPanel* panel : GroupPanels(box))
    fLibrary.Presentations().setPlaybackUI(panel, false);
  RefreshGenericList(lkSequences, box, fDragTemplate, 0,
                     (favoritesChanged & RefreshItemBit(riSequences)) || forceRefreshSequences || forceRefreshAlbums);
  favoritesChanged &= ~RefreshItemBit(riSequences);
  forceRefreshSequences = false;
  const bool presentations = content.Current().SequenceIsPresentation();
  TDragPanel* active = nullptr;
  for (TDragPanel* panel : GroupPanels(box)) {
    DressSequencePanel(panel);
    const bool current = ElementOf(panel) && ElementOf(panel) == content.Current().List();
    panel->SetActive(current);
    if (current) active = panel;
  }
  if (active) ClickToActivatePanelX(active, nullptr, scrollToCurrent, false);
  if (const QList<TDragPanel*> panels = GroupPanels(box); !panels.isEmpty()) {
    fSequencePanels->Fill(panels.last());
    panels.last()->SetVisibility(true, QStringLiteral("Blank"), false);
  }
  ScrollItemInView(content.Current().Item(), box);
  RestoreScroll(box, nextSequencesVertScrollPosition);
  SequencePanelsNearView();
  DeferUpdateEnd(box);
  if (presentations && IsControlShowing(box)) RefreshPresentations(false);
}

void TListsView::DressSequencePanel(TDragPanel* panel) {
  TPanel* info = panel->InfoArea();
  if (!info) return;
  const bool presentations = fProgram.Content().Current().SequenceIsPresentation();
  auto* playback = SubControl<TSarnImageButton>(info, "sibSetRecordingVisibleSequence");
  fLibrary.Presentations().setPlaybackUI(panel, !presentations && playback &&
                                                    playback->ButtonState() == TSarnImageButtonState::sibsDown);
  if (auto* play = SubControl<TControl>(info, "sibPlaySequenceVisibleSequence"); play && presentations) play->Hide();
}

void TListsView::RefreshLists(TRefreshItems refreshSet, bool onlyIfVisible, bool search) {
  auto wanted = [&](TRefreshItem item, TWinControl* box) {
    return (refreshSet & RefreshItemBit(item)) && (!onlyIfVisible || IsControlShowing(box));
  };
  if (wanted(riPresentations, fPresentations)) {
    RefreshPresentations(search);
    LogIf(llListRefresh, QStringLiteral("Refreshed Presentations"));
  }
  if (wanted(riSequences, fSequences)) {
    RefreshSequences(false);
    LogIf(llListRefresh, QStringLiteral("Refreshed Sequences"));
  }
  if (wanted(riMovies, fMovies)) {
    RefreshMovies(search);
    LogIf(llListRefresh, QStringLiteral("Refreshed Movies"));
  }
  if (wanted(riPictures, fPictures) || wanted(riAlbums, fPictures)) {
    RefreshPictures();
    LogIf(llListRefresh, QStringLiteral("Refreshed Pictures"));
  }
}

void TListsView::ListsRefreshed(TXMLElement* shown) {
  // The thumbnails asked for while the lists were built are made now.
  if (TImageCache* cache = fProgram.PictureCache()) {
    cache->StopWaiting();
    LogIf(llListRefresh, QStringLiteral("Restarted ImageCache thread"));
  }
  HighlightActiveItem(nullptr, nullptr, shown);
}

TControl* TListsView::Page() const {
  return fGroupViewer;
}

void TListsView::PageShown(TRefreshItem) {
  fProgram.DeferUpdates(fGroupViewer, true);
  fHost.RefreshAll(RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                       RefreshItemBit(riSequences),
                   true, fLibrary.Search().Active());
  fProgram.DeferUpdates(fGroupViewer, false);
  // The thumbnails the page asked for as it was painted again are made now.
  if (TImageCache* cache = fProgram.PictureCache()) cache->StopWaiting();
}

void TListsView::WMRefreshAll(TMessage& Message) {
  fHost.RefreshAll(TRefreshItems(Message.WParam), Message.LParam & 1, Message.LParam & 2);
}

void TListsView::WMRefreshSequences(TMessage& Message) {
  TWinControl* box = fSequences;
  if (IsControlShowing(box)) RefreshSequences(false);
  LogIf(llListRefresh, QStringLiteral("WMRefeshSequences"));
  // A panel named by the message counts only while it is still in the box and holds that element (compared as
  // addresses: either may have gone since the message was posted).
  const auto item = intptr_t(Message.LParam);
  for (TDragPanel* panel : GroupPanels(box)) {
    if (reinterpret_cast<WPARAM>(panel) != Message.WParam) continue;
    fSequencePanels->Fill(panel);
    TWinControl* tile = nullptr;
    for (TWinControl* t : PanelTiles(panel))
      if (item && t->Tag() == item) tile = t;
    if (item && !tile && panel->Tag() != item) return;
    panel->Realign();
    LogIf(llListRefresh, QStringLiteral("WMRefeshSequences: Click to activate"));
    ClickToActivatePanelX(panel, tile ? ElementOf(tile) : nullptr, true, false);
  }
}

void TListsView::RebuildTileLists(bool pictures) {
  const TRefreshItems items =
      pictures ? RefreshItemBit(riPictures)
               : RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riSequences);
  favoritesChanged |= items;
  fHost.RefreshAll(items, true, fLibrary.Search().Active());
}

void TListsView::RebuildAtNextRefresh(TRefreshItem list) {
  if (list == riAlbums) forceRefreshAlbums = true;
  if (list == riSequences) forceRefreshSequences = true;
}

void TListsView::SizeAllTiles() {
  for (TWinControl* box : {fMovies, fPresentations, fSequences, fPictures}) {
    TWinControl* tileTemplate = box == fPictures ? spDragTemplateImage : fDragTemplate;
    if (!tileTemplate) continue;
    if (const std::optional<QSize> tile = GetThumbnailXY(tileTemplate, lastThumbnailSize)) {
      SizeListTiles(box, *tile);
      lastDragPanelInfoWidth = InfoAreaWidth(*tile);
    }
  }
  SetConstraint(lastDragPanelInfoWidth, lastThumbnailSize);
  PictureTilesNearView();
  SequencePanelsNearView();
}

void TListsView::PictureTilesNearView() {
  fPictureTiles->ShowInView(fPictures);
}

void TListsView::PictureTilesNearViewSoon() {
  fPictureTiles->ShowInViewSoon(fPictures);
}

void TListsView::SequencePanelsNearView() {
  fSequencePanels->ShowInView(fSequences);
}

void TListsView::SetThumbnailSizeAll(int size) {
  lastThumbnailSize = size;
  // The tiles take the favourite button that suits the size as they are laid out again.
  SetsibFavoriteCurrent(size);
  ClearTemplateClones(fDragTemplate);
  if (spDragTemplateImage) ClearTemplateClones(spDragTemplateImage);
  SizeAllTiles();
  // The session preview's tiles follow when it shows.
  fHost.RefreshAll(RefreshItemBit(riSessionPreview), true, false);
}

void TListsView::SetConstraint(int dragPanelInfoWidth, int thumbnailSize) {
  // Never wider than the screen's work area, or the window could not be placed on it at all.
  const int least = dragPanelInfoWidth + thumbnailSize / 3 * 10 + fProgram.ControlPanel()->Width() + 30;
  fForm.Constraints()->SetMinWidth(std::min(least, Screen()->WorkAreaRect().width()));
}

QSize TListsView::fileSizeFromName(const QString& fileName) {
  const QString lower = fileName.toLower();
  if ((lower.endsWith(QStringLiteral(".jpg")) || lower.endsWith(QStringLiteral(".jpeg"))) && GlobalImageFiles) {
    try {
      if (std::unique_ptr<TStream> stream = GlobalImageFiles->OpenFile(fileName)) {
        const auto read = [&stream](qint64 at, int count) {
          QByteArray bytes(count, '\0');
          stream->SetPosition(at);
          bytes.resize(std::max<qint64>(0, stream->Read(bytes.data(), count)));
          return bytes;
        };
        if (const std::optional<QSize> size = JpegFrameSize(read)) return *size;
      }
    } catch (const std::exception& e) {
      LogIf(llListRefresh, QStringLiteral("fileSizeFromName: ") + QString::fromUtf8(e.what()));
    }
  }
  TImageCache* cache = fProgram.PictureCache();
  TPicture* picture = cache ? cache->GetImage(fileName) : nullptr;
  return picture ? QSize(picture->Width(), picture->Height()) : QSize();
}

void TListsView::setMarkerShape(TWinControl* tile) {
  const TXMLElement* item = ElementOf(tile);
  SetMarkerShape(dynamic_cast<TSarnShape*>(GetSubControlByName(tile, QStringLiteral("sDecoration"))),
                 GetSubControlByName(tile, QStringLiteral("iDrop")), item ? item->GetAttribute(cv::MARKER) : QString());
}
