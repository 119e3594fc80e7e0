// The main window's library lists: the refresh of the four lists and the albums after them, the thumbnail
// sizes, the favourites and hiding actions, the album folders' watch and the update badges. What a list shows
// comes from the window-free list model; the panels and tiles are made in library/LibraryLists.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentVocabulary.h"
#include "library/LibraryLists.h"
#include "library/UpdateMarkers.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "uikit/controls/ControlLookup.h"
#include "library/lists/JpegSize.h"
#include "library/lists/MarkerShape.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/graphics/Picture.h"
#include "library/InfoAreaCommands.h"
#include "library/info/InfoView.h"
#include "library/FeatureSetsView.h"
#include "library/AlbumsView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "uikit/dialogs/AboutBox.h"
#include "library/search/SearchView.h"
#include "sessions/SessionsView.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/templates/TemplateClone.h"

#include <QPainter>
#include <algorithm>

const QString MainWindowTexts::kInitializing = QStringLiteral("Initializing %1: %2%");

namespace {
constexpr TRefreshItems kListsAndAlbums = RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                                          RefreshItemBit(riAlbums) | RefreshItemBit(riSequences);

bool BoxShowing(TfVelmora& w, const char* box) {
  return IsControlShowing(w.Named<TControl>(QString::fromLatin1(box)));
}

// The panel badge, while it shows, is placed again for its box's new size or content.
void PlacePanelBadgeAgain(TfVelmora& w) {
  if (w.Named<TControl>(QStringLiteral("pPanelUpdateCount"))->Visible()) w.CheckPanelUpdate(w.currentPage, false);
}

// A scroll position remembered from the last run is restored once, when its list is first built.
void RestoreScroll(TWinControl* box, int& remembered) {
  const int at = std::exchange(remembered, -1);
  if (auto* scroll = dynamic_cast<TScrollBox*>(box); scroll && at >= 0) scroll->SetVertScrollPosition(at);
}

// Sizes a box's tiles; a panel playing its presentation has its playback controls off while its tiles move,
// and on again at their new places.
void SizeListTiles(TfVelmora& w, TWinControl* box, QSize tile) {
  // A name being edited in place is finished first: its editor sits over a tile that is about to move.
  w.Presentations().EndInPlaceEdit();
  QList<TDragPanel*> playing;
  for (TDragPanel* panel : GroupPanels(box))
    if (TPanel* info = panel->InfoArea())
      if (auto* playback = SubControl<TSarnImageButton>(info, "sibSetRecordingVisibleSequence");
          playback && playback->ButtonState() == TSarnImageButtonState::sibsDown)
        playing << panel;
  for (TDragPanel* panel : playing)
    w.Presentations().setPlaybackUI(panel, false);
  SizeTiles(box, tile);
  for (TDragPanel* panel : playing)
    w.Presentations().setPlaybackUI(panel, true);
}

// The groups a search leaves showing are stacked again in the box that shows.
void RealignAfterSearch(TfVelmora& w, bool search) {
  if (!search) return;
  if (TWinControl* box = w.sbFromVisible()) box->Realign();
}

// The panel badge's colours: normal, and with the mouse over it.
constexpr TColor kBadgeBack = RGB(25, 93, 126), kBadgeHotBack = RGB(37, 138, 187);
} // namespace

int TfVelmora::ThumbnailOptionSize(TObject* action) {
  const char* option = action == Named<TAction>(QStringLiteral("aThumbnailSmall"))   ? "IconSizeSmall"
                       : action == Named<TAction>(QStringLiteral("aThumbnailLarge")) ? "IconSizeLarge"
                                                                                     : "IconSizeMedium";
  return odMain->GetIntgerValue(QString::fromLatin1(option));
}

int TfVelmora::RefreshGenericList(int kind, const QString& boxName, TWinControl* tileTemplate, int continueAt,
                                  bool significantChange) {
  auto* box = Named<TWinControl>(boxName);
  const TListSpec spec = ListSpecOf(Content(), TListKind(kind), odMain->GetStringValue(QStringLiteral("SearchMode")),
                                    BoxShowing(*this, "sbSequences"));
  TListContext context;
  context.favoriteControl = Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"))->ButtonState();
  context.albums = &Albums();
  context.captionLines = odMain->GetIntgerValue(QStringLiteral("TextOnMovieTextLines"));
  context.searchComment = Search().Comment();
  context.searchResults = !context.searchComment.isEmpty();
  context.searchSelect = [this](TXMLElement* item) { return Search().SearchSelect(item); };
  const std::vector<TGroupModel> groups = TListModel(Content(), context).Build(spec, box->Color());
  const int large = odMain->GetIntgerValue(QStringLiteral("IconSizeLarge"));
  TLibraryListBox list;
  list.Box = box;
  list.InfoTemplate = Named<TControl>(QStringLiteral("pDragPanelInfo"));
  list.TileTemplate = tileTemplate;
  list.Cache = anImageCache;
  list.Thumbnail = QSize(large * 4 / 3, large);
  list.NoWait = odMain->GetBooleanValue(QStringLiteral("ImageNoWait"));
  list.HangingIndent = odMain->GetIntgerValue(QStringLiteral("HangingIndent")) != 0;
  list.DisableMask = Named<TImage>(QStringLiteral("iDisableMask"))->Picture();
  list.Colors = &ContrastColors();
  list.Tidy = {list.InfoTemplate, QStringLiteral("lCaption"), anImageCache};
  for (const auto& [button, action] : kInfoAreaCommands)
    if (const QString& keyword = Named<TAction>(QString::fromLatin1(action))->HelpKeyword(); !keyword.isEmpty())
      list.HintKeywords.insert(QString::fromLatin1(button), keyword);
  list.PanelClick = [this](TObject* Sender) { ClickToActivatePanel(Sender); };
  // While the splash shows, it tells how far the lists are built.
  const int children = spec.groups ? spec.groups->ElementCount() : 0;
  if (abMain && abMain->Showing() && children > 0)
    list.Progress = [this, children, type = spec.typeName](int panel) {
      abMain->SetSplashMessage(
          Xlate(MainWindowTexts::kInitializing).arg(Xlate(type)).arg(std::min(panel, children) * 100 / children));
    };
  const int next = ShowGroups(list, groups, continueAt, significantChange, spec.isFinal);
  if (spec.isFinal)
    if (const std::optional<QSize> tile = GetThumbnailXY(tileTemplate, lastThumbnailSize))
      SizeListTiles(*this, box, *tile);
  return next;
}

void TfVelmora::RefreshPresentations(bool search) {
  auto* box = Named<TWinControl>(QStringLiteral("sbPresentations"));
  DeferUpdate(box);
  RefreshGenericList(lkPresentations, QStringLiteral("sbPresentations"),
                     Named<TWinControl>(QStringLiteral("spDragTemplate")), 0,
                     (favoritesChanged & RefreshItemBit(riPresentations)) || fChoices.editDefaultPresentations);
  favoritesChanged &= ~RefreshItemBit(riPresentations);
  RestoreScroll(box, nextPresentationsVertScrollPosition);
  ScrollItemInView(Content().currentMovieXML, box);
  // A change of feature set brings other presentations: the one chosen for the panel must be among them.
  currentInfoSequenceXML = Info().SequenceInfoXML(currentInfoSequenceXML);
  Info().AdjustPresInfoButtons(box);
  DeferUpdateEnd(box);
  RealignAfterSearch(*this, search);
}

void TfVelmora::RefreshMovies(bool search) {
  auto* box = Named<TWinControl>(QStringLiteral("sbMovies"));
  DeferUpdate(box);
  RefreshGenericList(lkMovies, QStringLiteral("sbMovies"), Named<TWinControl>(QStringLiteral("spDragTemplate")), 0,
                     favoritesChanged & RefreshItemBit(riMovies));
  favoritesChanged &= ~RefreshItemBit(riMovies);
  for (TDragPanel* panel : GroupPanels(box))
    panel->SetActive(false);
  SetCaptionHints(box, false);
  RestoreScroll(box, nextMoviesVertScrollPosition);
  DeferUpdateEnd(box);
  RealignAfterSearch(*this, search);
}

void TfVelmora::RefreshPictures(bool, bool) {
  auto* box = Named<TWinControl>(QStringLiteral("sbPictures"));
  DeferUpdate(box);
  forceRefreshAlbums = forceRefreshAlbums || Albums().rebuild;
  Albums().rebuild = false;
  const bool changed = favoritesChanged & RefreshItemBit(riPictures);
  int next = 0;
  if (Content().ImageGroupsXML)
    next = RefreshGenericList(lkPictureGroups, QStringLiteral("sbPictures"), spDragTemplateImage, 0, changed);
  if (Content().AlbumsXML)
    RefreshGenericList(lkAlbums, QStringLiteral("sbPictures"), spDragTemplateImage, next,
                       changed || forceRefreshAlbums);
  favoritesChanged &= ~RefreshItemBit(riPictures);
  forceRefreshAlbums = false;
  RestoreScroll(box, nextPicturesVertScrollPosition);
  // An album clicked on the albums page is scrolled to, once.
  if (!AlbumsView().ScrollToClickedAlbum()) ScrollItemInView(Content().currentMovieXML, box);
  SetCaptionHints(box, false);
  DeferUpdateEnd(box);
  // The watches begin as the albums are built: the timer that polls them runs while the pictures show.
  AlbumsView().WatchFolders(IsControlShowing(box));
  // A folder listed only in part is listed further by the next refresh.
  if (!Albums().ListingsComplete()) {
    forceRefreshAlbums = true;
    PostUnique(WM_RefreshAll, RefreshItemBit(riPictures), 1);
  }
}

void TfVelmora::RefreshSequences(bool scrollToCurrent) {
  auto* box = Named<TWinControl>(QStringLiteral("sbSequences"));
  TXMLElement* list = Content().effectiveSequencesXML();
  box->SetTag(reinterpret_cast<intptr_t>(list));
  if (list) Content().CheckBlankSequence(list, Content().effectivetagSequence());
  Presentations().EndInPlaceEdit();
  DeferUpdate(box);
  // The tiles leave with no playback controls on them (a tile given back may serve another list); the panels whose
  // button is down have theirs again below.
  for (TDragPanel* panel : GroupPanels(box))
    Presentations().setPlaybackUI(panel, false);
  RefreshGenericList(lkSequences, QStringLiteral("sbSequences"), Named<TWinControl>(QStringLiteral("spDragTemplate")),
                     0,
                     (favoritesChanged & RefreshItemBit(riSequences)) || forceRefreshSequences || forceRefreshAlbums);
  favoritesChanged &= ~RefreshItemBit(riSequences);
  forceRefreshSequences = false;
  const bool presentations = Content().sequenceIsPresentation;
  TDragPanel* active = nullptr;
  for (TDragPanel* panel : GroupPanels(box)) {
    // The playback controls follow the panel's button; a list of presentations has none.
    if (TPanel* info = panel->InfoArea()) {
      auto* playback = SubControl<TSarnImageButton>(info, "sibSetRecordingVisibleSequence");
      Presentations().setPlaybackUI(panel, !presentations && playback &&
                                               playback->ButtonState() == TSarnImageButtonState::sibsDown);
      if (auto* play = SubControl<TControl>(info, "sibPlaySequenceVisibleSequence"); play && presentations)
        play->Hide();
    }
    const bool current = ElementOf(panel) && ElementOf(panel) == Content().currentSequenceXML;
    panel->SetActive(current);
    if (current) active = panel;
  }
  if (active) ClickToActivatePanelX(active, nullptr, scrollToCurrent, false);
  if (const QList<TDragPanel*> panels = GroupPanels(box); !panels.isEmpty())
    panels.last()->SetVisibility(true, QStringLiteral("Blank"), false);
  ScrollItemInView(Content().currentMovieXML, box);
  RestoreScroll(box, nextSequencesVertScrollPosition);
  DeferUpdateEnd(box);
  if (presentations && IsControlShowing(box)) RefreshPresentations(false);
}

void TfVelmora::RefreshAll(TRefreshItems refreshSet, bool onlyIfVisible, bool search) {
  LogIf(llListRefresh, QStringLiteral("Refresh All:  onlyIfVisible=") + (onlyIfVisible ? "True" : "False"));
  auto wanted = [&](TRefreshItem item, const char* box) {
    return (refreshSet & RefreshItemBit(item)) && (!onlyIfVisible || BoxShowing(*this, box));
  };
  DeferUpdate(pArea);
  if (wanted(riPresentations, "sbPresentations")) {
    RefreshPresentations(search);
    LogIf(llListRefresh, QStringLiteral("Refreshed Presentations"));
  }
  if (wanted(riSequences, "sbSequences")) {
    RefreshSequences(false);
    LogIf(llListRefresh, QStringLiteral("Refreshed Sequences"));
  }
  if (wanted(riMovies, "sbMovies")) {
    RefreshMovies(search);
    LogIf(llListRefresh, QStringLiteral("Refreshed Movies"));
  }
  if (wanted(riPictures, "sbPictures") || wanted(riAlbums, "sbPictures")) {
    RefreshPictures(false, search);
    LogIf(llListRefresh, QStringLiteral("Refreshed Pictures"));
  }
  if (wanted(riAlbums, "sbAlbums")) {
    AlbumsView().RefreshAlbums();
    LogIf(llListRefresh, QStringLiteral("Refreshed Albums"));
  }
  if (wanted(riSessionPreview, "sbSessionPreview")) {
    Sessions().RefreshSessionPreview(Sessions().Recorder().LastSessionPreview());
    LogIf(llListRefresh, QStringLiteral("Refreshed Session Preview"));
  }
  if ((refreshSet & RefreshItemBit(riFeatureSet)) && (!onlyIfVisible || FeatureSets().Page()->Visible()))
    FeatureSets().spFeatureSetEndDock();
  // The thumbnails asked for while the lists were built are made now.
  if (anImageCache) {
    anImageCache->StopWaiting();
    LogIf(llListRefresh, QStringLiteral("Restarted ImageCache thread"));
  }
  TMainWindowHooks::Run(hooks.HighlightActiveItem);
  DeferUpdateEnd(pArea);
  PlacePanelBadgeAgain(*this);
  if (search) Search().UpdateSearchCaption();
  TMainWindowHooks::Run(hooks.ShowTitleOrSearchSummary);
  // What the rebuilt lists posted (their repaints, the thumbnails ready) is handled before the set's name is
  // hidden, so that its timer starts after them.
  Application()->ProcessMessages();
  if (wanted(riPresentations, "sbPresentations")) FeatureSets().HideFeatureSetName(true);
}

void TfVelmora::WMRefreshAll(TMessage& Message) {
  RefreshAll(TRefreshItems(Message.WParam), Message.LParam & 1, Message.LParam & 2);
}

void TfVelmora::WMRefreshSequences(TMessage& Message) {
  auto* box = Named<TWinControl>(QStringLiteral("sbSequences"));
  if (IsControlShowing(box)) RefreshSequences(false);
  Debug(QStringLiteral("WMRefeshSequences"));
  // A panel named by the message counts only while it is still in the box and holds that element (compared as
  // addresses: either may have gone since the message was posted).
  const auto item = intptr_t(Message.LParam);
  for (TDragPanel* panel : GroupPanels(box)) {
    if (reinterpret_cast<WPARAM>(panel) != Message.WParam) continue;
    TWinControl* tile = nullptr;
    for (TWinControl* t : PanelTiles(panel))
      if (item && t->Tag() == item) tile = t;
    if (item && !tile && panel->Tag() != item) return;
    panel->Realign();
    Debug(QStringLiteral("WMRefeshSequences: Click to activate"));
    ClickToActivatePanelX(panel, tile ? ElementOf(tile) : nullptr, true, false);
  }
}

void TfVelmora::SizeAllTiles() {
  auto* dragTemplate = Named<TWinControl>(QStringLiteral("spDragTemplate"));
  for (const char* box : {"sbMovies", "sbPresentations", "sbSequences", "sbPictures"}) {
    TWinControl* tileTemplate = QLatin1String(box) == QLatin1String("sbPictures") ? spDragTemplateImage : dragTemplate;
    if (!tileTemplate) continue;
    if (const std::optional<QSize> tile = GetThumbnailXY(tileTemplate, lastThumbnailSize)) {
      SizeListTiles(*this, Named<TWinControl>(QString::fromLatin1(box)), *tile);
      lastDragPanelInfoWidth = InfoAreaWidth(*tile);
    }
  }
  SetConstraint(lastDragPanelInfoWidth, lastThumbnailSize);
}

void TfVelmora::SetThumbnailSizeAll(int size) {
  lastThumbnailSize = size;
  // The tiles take the favourite button that suits the size as they are laid out again.
  SetsibFavoriteCurrent(size);
  ClearTemplateClones(Named<TWinControl>(QStringLiteral("spDragTemplate")));
  if (spDragTemplateImage) ClearTemplateClones(spDragTemplateImage);
  SizeAllTiles();
  if (Sessions().PreviewShowing()) Sessions().RefreshSessionPreview(Sessions().Recorder().LastSessionPreview());
}

void TfVelmora::SetConstraint(int dragPanelInfoWidth, int thumbnailSize) {
  // Never wider than the screen's work area, or the window could not be placed on it at all.
  const int least = dragPanelInfoWidth + thumbnailSize / 3 * 10 + spControl->Width() + 30;
  Constraints()->SetMinWidth(std::min(least, Screen()->WorkAreaRect().width()));
}

QSize TfVelmora::fileSizeFromName(const QString& fileName) {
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
  TPicture* picture = anImageCache ? anImageCache->GetImage(fileName) : nullptr;
  return picture ? QSize(picture->Width(), picture->Height()) : QSize();
}

void TfVelmora::setMarkerShape(TWinControl* tile) {
  const TXMLElement* item = ElementOf(tile);
  SetMarkerShape(dynamic_cast<TSarnShape*>(GetSubControlByName(tile, QStringLiteral("sDecoration"))),
                 GetSubControlByName(tile, QStringLiteral("iDrop")), item ? item->GetAttribute(cv::MARKER) : QString());
}

// --- Favourites and hidden pictures.

void TfVelmora::sibFavoriteClick(TObject* Sender) {
  auto* button = dynamic_cast<TSarnImageButton*>(Sender);
  TXMLElement* item = button ? ElementOf(button->Parent()) : nullptr;
  if (!item) return;
  const TSarnImageButtonState state = button->ButtonState();
  Content().setFavorite(item, state == TSarnImageButtonState::sibsDown, false);
  favoritesChanged = TRefreshItems(~0u);
  // The item's other buttons follow: on its tiles and, for a presentation, on its panels.
  const auto follow = [&](TXMLElement* other, TControl* otherButton) {
    auto* b = dynamic_cast<TSarnImageButton*>(otherButton);
    if (other && b && b != button && other->Name() == item->Name() &&
        other->GetAttribute(cv::Name) == item->GetAttribute(cv::Name))
      b->SetButtonState(state);
  };
  for (const char* boxName : {"sbPresentations", "sbPictures", "sbMovies"})
    for (TDragPanel* panel : GroupPanels(Named<TWinControl>(QString::fromLatin1(boxName)))) {
      if (TPanel* info = panel->InfoArea())
        follow(ElementOf(panel), GetSubControlByName(info, QStringLiteral("sibPresentationFavoriteVisibleDupable")));
      for (TWinControl* tile : PanelTiles(panel))
        follow(ElementOf(tile), GetSubControlByName(tile, QStringLiteral("sibFavorite")));
    }
}

void TfVelmora::sibFavoriteControlClick(TObject* Sender) {
  // During a search the search runs again, so that its summary and counts follow the filter.
  if (Search().Active()) Search().ssSearchChange(Sender);
  favoritesChanged = TRefreshItems(~0u);
  const bool summaryShown = Named<TControl>(QStringLiteral("bddbSearchSummary"))->Visible();
  PostUnique(WM_RefreshAll,
             RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                 RefreshItemBit(riSequences),
             summaryShown ? 3 : 1);
}

void TfVelmora::SetMenuHiddenCheck() {
  auto* action = Named<TAction>(QStringLiteral("aMenuHideUserImages"));
  TXMLElement* albums = Content().AlbumsXML;
  action->SetVisible(albums && albums->ElementCount() > 0 && action->Enabled());
  action->SetChecked(Content().AllAlbumsHidden());
  for (TDragPanel* panel : GroupPanels(Named<TWinControl>(QStringLiteral("sbPictures")))) {
    TXMLElement* album = ElementOf(panel);
    if (!album || album->Name() != cv::ALBUM || !panel->InfoArea()) continue;
    if (auto* hide = dynamic_cast<TSarnImageButton*>(
            GetSubControlByNameFragment(panel->InfoArea(), QStringLiteral("sibHideVisibleHideable"))))
      hide->SetButtonState(album->GetAttribute(cv::Hidden).isEmpty() ? TSarnImageButtonState::sibsNormal
                                                                     : TSarnImageButtonState::sibsDown);
  }
}

void TfVelmora::aHideFolderClick(TObject* Sender) {
  auto* button = dynamic_cast<TSarnImageButton*>(Sender);
  TXMLElement* xml = effectiveSenderXML(Sender, QStringLiteral("pDragPanelInfo"));
  if (!button || !xml) return;
  QString path = xml->GetAttribute(cv::FILENAME);
  if (path.isEmpty()) path = xml->GetAttribute(cv::FOLDER);
  Content().SetImageHidden(button->ButtonState() == TSarnImageButtonState::sibsDown, path);
  forceRefreshAlbums = true;
  RefreshAll(RefreshItemBit(riPictures) | RefreshItemBit(riAlbums) | RefreshItemBit(riSequences), true, false);
  SetMenuHiddenCheck();
  TrackControlEvent(Sender);
}

void TfVelmora::aMenuHideUserImagesExecute(TObject* Sender) {
  Content().SetImageHidden(dynamic_cast<TAction*>(Sender) && static_cast<TAction*>(Sender)->Checked(), QString());
  forceRefreshAlbums = true;
  if (currentPage == riMovies)
    ShowItemAgain();
  else
    RefreshAll(kListsAndAlbums, true, false);
  SetMenuHiddenCheck();
}

// --- Update badges.

void TfVelmora::WMRefreshUpdateCount(TMessage&) {
  LogIf(llUpdates, QStringLiteral("WM_RefreshUpdateCount received."));
  TUpdateMarkers marks(Content());
  const struct {
    const char *button, *lone, *badge, *label;
    TXMLElement* groups;
  } pages[] = {
      {"sibMovie", nullptr, "sMovieChangeCount", "lMovieChangeCount", Content().MovieGroupsXML},
      {"sibPicture", nullptr, "sPictureChangeCount", "lPictureChangeCount", Content().ImageGroupsXML},
      {"sibPresentation", "sibPresentationLone", "sPresentationChangeCount", "lPresentationChangeCount",
       Content().PresentationsXML},
  };
  for (const auto& p : pages) {
    const bool shown = Named<TControl>(QString::fromLatin1(p.button))->Visible() ||
                       (p.lone && Named<TControl>(QString::fromLatin1(p.lone))->Visible());
    if (!shown) continue;
    const int count = marks.CountChanges(p.groups);
    auto* badge = Named<TControl>(QString::fromLatin1(p.badge));
    auto* label = Named<TSarnLabel>(QString::fromLatin1(p.label));
    badge->SetVisible(count > 0);
    label->SetVisible(count > 0);
    label->SetCaption(TUpdateMarkers::CountText(count));
    if (count > 0) label->SetLeft(badge->Left() + (badge->Width() - label->Width()) / 2);
  }
  marks.CountFeatureSets();
  CheckPanelUpdate(currentPage, false);
}

void TfVelmora::CheckPanelUpdate(TRefreshItem page, bool primary) {
  auto* panel = Named<TControl>(QStringLiteral("pPanelUpdateCount"));
  const char *label = nullptr, *box = nullptr;
  if (page == riPresentations) label = "lPresentationChangeCount", box = "sbPresentations";
  if (page == riAnimations) label = "lMovieChangeCount", box = "sbMovies";
  if (page == riPictures) label = "lPictureChangeCount", box = "sbPictures";
  if (page == riFeatureSet && !primary) FeatureSets().spFeatureSetEndDock();
  if (!label) {
    panel->Hide();
    return;
  }
  auto* source = Named<TSarnLabel>(QString::fromLatin1(label));
  // A click on the panel badge is a click on the page's badge.
  for (const char* part : {"sPanelUpdateCount", "lPanelUpdateCount"})
    Named<TControl>(QString::fromLatin1(part))->OnClick = [this, source](TObject*) { ChangeCountClick(source); };
  const QString text = source->Visible() ? source->Caption() : QStringLiteral("0");
  auto* panelLabel = Named<TSarnLabel>(QStringLiteral("lPanelUpdateCount"));
  panelLabel->SetCaption(text);
  panel->SetVisible(text != QStringLiteral("0"));
  if (!panel->Visible()) return;
  auto* shape = Named<TControl>(QStringLiteral("sPanelUpdateCount"));
  shape->SetBounds(0, 0, panelLabel->Width() + 8, panelLabel->Height() + 4);
  panelLabel->SetBounds(4, 2, panelLabel->Width(), panelLabel->Height());
  panel->SetBounds(panel->Left(), panel->Top(), shape->Width(), shape->Height());
  auto* anchor = Named<TControl>(QString::fromLatin1(box));
  const QPoint at = pArea->ScreenToClient(anchor->ClientToScreen(QPoint(0, 0)));
  int top = at.y() + 4;
  if (page == riPresentations && FeatureSets().NameShown()) top += FeatureSets().NamePanel()->Height();
  // Clear of the box's vertical scroll bar: it shows while the box's panels reach below it, which the box
  // knows as it lays them out beside the bar, before the bar itself is shown.
  auto* scroll = dynamic_cast<TScrollBox*>(anchor);
  int below = 0;
  for (int i = 0; scroll && i < scroll->ControlCount(); ++i)
    if (scroll->Controls(i)->Visible()) below = std::max(below, scroll->Controls(i)->BoundsRect().bottom() + 1);
  const int bar = below > anchor->ClientHeight() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  panel->SetBounds(at.x() + anchor->ClientWidth() - bar - 4 - panel->Width(), top, panel->Width(), panel->Height());
  panel->BringToFront();
}

void TfVelmora::ScrollToFirstChanged(TWinControl* box) {
  TUpdateMarkers marks(Content());
  for (TDragPanel* panel : GroupPanels(box))
    if (panel->Visible() && marks.HasChangedMember(ElementOf(panel))) {
      if (auto* scroll = dynamic_cast<TScrollBox*>(box))
        scroll->SetVertScrollPosition(scroll->VertScrollPosition() + panel->Top());
      return;
    }
}

void TfVelmora::ChangeCountClick(TObject* Sender) {
  const struct {
    const char *badge, *label, *action, *box;
  } pages[] = {{"sMovieChangeCount", "lMovieChangeCount", "aViewAnimations", "sbMovies"},
               {"sPictureChangeCount", "lPictureChangeCount", "aViewPictures", "sbPictures"},
               {"sPresentationChangeCount", "lPresentationChangeCount", "aViewPresentations", "sbPresentations"}};
  for (const auto& p : pages) {
    if (Sender != Named<TControl>(QString::fromLatin1(p.badge)) &&
        Sender != Named<TControl>(QString::fromLatin1(p.label)))
      continue;
    auto* action = Named<TAction>(QString::fromLatin1(p.action));
    if (!action->Checked()) {
      action->SetChecked(true);
      action->SetTag(1);
      AdjustMainArea(action);
      action->SetTag(0);
    }
    auto* favorites = Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"));
    favorites->SetButtonState(TSarnImageButtonState::sibsNormal);
    sibFavoriteControlClick(favorites);
    ScrollToFirstChanged(Named<TWinControl>(QString::fromLatin1(p.box)));
  }
}

void TfVelmora::ChangeCountHilight(TObject* Sender, bool on) {
  auto* label = dynamic_cast<TSarnLabel*>(Sender);
  for (const char* name : {"Movie", "Picture", "Presentation"})
    if (Sender == Named<TControl>(QStringLiteral("s%1ChangeCount").arg(QLatin1String(name))))
      label = Named<TSarnLabel>(QStringLiteral("l%1ChangeCount").arg(QLatin1String(name)));
  if (!label) return;
  label->Font()->SetStyle(on ? fsBold : 0);
  label->Font()->SetColor(on ? clYellow : clWhite);
}

void TfVelmora::HighlightPanelUpdateCount(TObject* Sender, TColor textColor, TColor backgroundColor) {
  TWinControl* panel = nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c && !panel; c = c->Parent())
    if (dynamic_cast<TPanel*>(c)) panel = static_cast<TWinControl*>(c);
  if (!panel) return;
  panel->SetColor(backgroundColor);
  for (int i = 0; i < panel->ControlCount(); ++i) {
    TControl* c = panel->Controls(i);
    if (auto* label = dynamic_cast<TSarnLabel*>(c); label && label->Name().contains(QStringLiteral("UpdateCount")))
      label->Font()->SetColor(textColor);
    if (auto* shape = dynamic_cast<TShape*>(c); shape && shape->Name().contains(QStringLiteral("UpdateCount")))
      shape->Brush()->SetColor(backgroundColor);
  }
}

void TfVelmora::lFeaturesetUpdateCountClick(TObject* Sender) {
  auto* favorites = Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"));
  favorites->SetButtonState(TSarnImageButtonState::sibsNormal);
  sibFavoriteControlClick(favorites);
  FeatureSets().iFeatureSetClick(Sender);
}

void TfVelmora::lOrderChangedLabelDblClick(TObject* Sender) {
  TXMLElement* group = nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c && !group; c = c->Parent())
    group = ElementOf(c);
  if (!group) return;
  if (TUpdateMarkers(Content()).ResetOrderChanged(group)) PostUnique(WM_RefreshUpdateCount);
  if (group->Name() == cv::MOVIEGROUP)
    RefreshMovies(false);
  else if (group->Name() == cv::IMAGEGROUP)
    RefreshPictures(false, false);
  else
    RefreshAll(RefreshItemBit(riMovies) | kListsAndAlbums, true, false);
}

void TVelmoraHost::SetUpdateSignals(bool TorF) {
  TUpdateMarkers(fWindow.Content()).SetUpdateSignals(TorF);
  fWindow.PostUnique(WM_RefreshUpdateCount);
}

// --- Wiring.

void WireLists(TfVelmora& Form) {
  // The information area is as tall as a tile: what sits in its lower half keeps its distance to the bottom.
  auto* info = Form.Named<TWinControl>(QStringLiteral("pDragPanelInfo"));
  for (int i = 0; i < info->ControlCount(); ++i)
    if (TControl* c = info->Controls(i); c->Top() > info->Height() / 2)
      c->SetAnchors(TAnchors((c->Anchors() & ~akTop) | akBottom));
  // The group's caption shows on the panel's colour.
  auto* caption = Form.Named<TLabel>(QStringLiteral("lCaption"));
  caption->SetTransparent(true);
  caption->SetParentColor(true);
  // The panel badge in its normal colours.
  auto* badgeShape = Form.Named<TShape>(QStringLiteral("sPanelUpdateCount"));
  badgeShape->Brush()->SetColor(kBadgeBack);
  badgeShape->Pen()->SetColor(kBadgeBack);
  Form.Named<TControl>(QStringLiteral("lPanelUpdateCount"))->Font()->SetColor(clWhite);
  // The page badges: a pill in the badge colour behind the count.
  for (const char* name : {"sMovieChangeCount", "sPictureChangeCount", "sPresentationChangeCount"}) {
    auto* badge = Form.Named<TImage>(QString::fromLatin1(name));
    QImage pill(badge->Width(), badge->Height(), QImage::Format_ARGB32_Premultiplied);
    pill.fill(Qt::transparent);
    QPainter painter(&pill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(kBadgeBack));
    painter.drawRoundedRect(QRectF(pill.rect()), pill.height() / 2.0, pill.height() / 2.0);
    painter.end();
    badge->Picture()->Bitmap()->SetImage(pill);
  }
  Form.lastThumbnailSize = Form.odMain->GetIntgerValue(QStringLiteral("IconSizeMedium"));
  Form.SetMessageHandler(WM_RefreshAll, &TfVelmora::WMRefreshAll);
  Form.SetMessageHandler(WM_RefreshSequences, &TfVelmora::WMRefreshSequences);
  Form.SetMessageHandler(WM_RefreshUpdateCount, &TfVelmora::WMRefreshUpdateCount);
  Form.hooks.RefreshAll = [&Form](uint16_t items) { Form.RefreshAll(items, true, Form.Search().Active()); };
  Form.hooks.setMarkerShape = [&Form](TWinControl* tile) { Form.setMarkerShape(tile); };
  Form.hooks.RebuildTileLists = [&Form](bool pictures) {
    const TRefreshItems items =
        pictures ? RefreshItemBit(riPictures)
                 : RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riSequences);
    Form.favoritesChanged |= items;
    Form.RefreshAll(items, true, Form.Search().Active());
  };
  Form.hooks.SetHangingIndent = [&Form](int indent) {
    for (const char* box : {"sbMovies", "sbPresentations", "sbSequences", "sbPictures"})
      for (TDragPanel* panel : GroupPanels(Form.Named<TWinControl>(QString::fromLatin1(box))))
        panel->SetHangingIndent(indent != 0);
  };
  Form.hooks.CheckPanelUpdate = [&Form](int page, bool primary) { Form.CheckPanelUpdate(TRefreshItem(page), primary); };
  // The panel badge keeps to the top right corner of the list's box as the box changes size (and as its lists
  // are built again, see RefreshAll).
  for (const char* box : {"sbMovies", "sbPictures", "sbPresentations"})
    Form.Named<TControl>(QString::fromLatin1(box))->OnResize = [&Form](TObject*) { PlacePanelBadgeAgain(Form); };
  // The page of the lists was shown: the lists showing are brought up to date.
  Form.Named<TControl>(QStringLiteral("spGroupViewer"))->OnEndDock = [&Form](TObject*, TObject*, int, int) {
    auto* viewer = Form.Named<TWinControl>(QStringLiteral("spGroupViewer"));
    Form.DeferUpdate(viewer);
    Form.RefreshAll(RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                        RefreshItemBit(riSequences),
                    true, Form.Search().Active());
    Form.DeferUpdateEnd(viewer);
  };
  Form.Albums().Log = [](const QString& text) { LogLine(text); };
  WireAlbums(Form);
  WireActivation(Form);
  Form.hooks.RealignTiles = [&Form] {
    Form.SizeAllTiles();
    Form.AlbumsView().SetAlbumSize();
  };
  // The panel badge and each feature set's badge light up under the mouse; a feature set's badge shows the
  // feature set with every item listed.
  for (const char* name :
       {"sPanelUpdateCount", "lPanelUpdateCount", "sFeaturesetUpdateCount", "lFeaturesetUpdateCount"}) {
    auto* badge = Form.Named<TControl>(QString::fromLatin1(name));
    const bool featureSet = QLatin1String(name).contains(QLatin1String("Featureset"));
    badge->OnMouseEnter = [&Form, featureSet](TObject* Sender) {
      Form.HighlightPanelUpdateCount(Sender, clYellow, kBadgeHotBack);
      if (featureSet) Form.FeatureSets().iFeatureSetMouseEnter(Sender);
    };
    badge->OnMouseLeave = [&Form, featureSet](TObject* Sender) {
      if (featureSet) Form.FeatureSets().iFeatureSetMouseLeave(Sender);
      Form.HighlightPanelUpdateCount(Sender, clWhite, kBadgeBack);
    };
    if (featureSet) badge->OnClick = [&Form](TObject* Sender) { Form.lFeaturesetUpdateCountClick(Sender); };
  }
  for (const char* name : {"aThumbnailSmall", "aThumbnailMedium", "aThumbnailLarge"})
    Form.Named<TAction>(QString::fromLatin1(name))->OnExecute = [&Form](TObject* Sender) {
      if (auto* action = dynamic_cast<TAction*>(Sender)) action->SetChecked(true);
      Form.SetThumbnailSizeAll(Form.ThumbnailOptionSize(Sender));
    };
  // The favourite buttons of the tiles, of the presentations' panels and of the viewer.
  for (const char* name : {"sibFavorite", "sibPresentationFavoriteVisibleDupable", "sibMovieFavorite"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnClick = [&Form](TObject* Sender) {
      Form.sibFavoriteClick(Sender);
    };
  Form.Named<TControl>(QStringLiteral("sibFavoriteControl"))->OnClick = [&Form](TObject* Sender) {
    Form.sibFavoriteControlClick(Sender);
  };
  // The hide buttons of an album's panel and of its tile on the albums page.
  for (const char* name : {"sibHideVisibleHideable", "sibHideFolder"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnClick = [&Form](TObject* Sender) {
      Form.aHideFolderClick(Sender);
    };
  Form.Named<TAction>(QStringLiteral("aMenuHideUserImages"))->OnExecute = [&Form](TObject* Sender) {
    Form.aMenuHideUserImagesExecute(Sender);
  };
  Form.Named<TControl>(QStringLiteral("lOrderChangedLabel"))->OnDblClick = [&Form](TObject* Sender) {
    Form.lOrderChangedLabelDblClick(Sender);
  };
  for (const char* name : {"Movie", "Picture", "Presentation"})
    for (const char* kind : {"s", "l"}) {
      auto* badge =
          Form.Named<TControl>(QStringLiteral("%1%2ChangeCount").arg(QLatin1String(kind), QLatin1String(name)));
      badge->OnClick = [&Form](TObject* Sender) { Form.ChangeCountClick(Sender); };
      badge->OnMouseEnter = [&Form](TObject* Sender) { Form.ChangeCountHilight(Sender, true); };
      badge->OnMouseLeave = [&Form](TObject* Sender) { Form.ChangeCountHilight(Sender, false); };
    }
}
