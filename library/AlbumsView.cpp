// The albums page: a tile for each picture group and album (what each shows comes from the window-free album
// tiles), the new-album tile kept last, the tiles' layout for the thumbnail size, a click that shows the pictures
// page at that album, and an album's removal from its tile.
#include "library/AlbumsView.h"

#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "library/LibraryHost.h"
#include "library/lists/AlbumTiles.h"
#include "library/lists/TextFit.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionValues.h"
#include "uikit/templates/TemplateClone.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <utility>

// The question RemoveAlbum asks before a removal; the %s is replaced by the album's FOLDER
// attribute only after translation, so a translated text has to keep the %s for the folder to
// appear.
const QString TAlbumsView::kRemoveAlbumQuestion =
    QStringLiteral("Are you sure you want to remove from Velmora the pictures that are contained in folder:\r\n%s?\r\n"
                   "(the pictures will not be deleted, just the album will be removed from Velmora.)");

namespace {
// Album tiles are named this name, an underscore and their index ("fpAlbums_0", "fpAlbums_1",
// ...), which is how AlbumTilesOf tells them from the new-album tile in the same panel.
const QString kFlow = QStringLiteral("fpAlbums");
// The sizes of the album pictures, as their options and the pictures' names end.
const char* const kSizes[] = {"Small", "Medium", "Large"};

// The album tiles of the flow panel, in order (the new-album tile not among them).
QList<TWinControl*> AlbumTilesOf(const TWinControl* flow) {
  // Controls that are not window controls or lack the "fpAlbums_" prefix are skipped; the order is
  // the panel's control order, which RefreshAlbums matches against the model index.
  QList<TWinControl*> tiles;
  for (int i = 0; i < flow->ControlCount(); ++i)
    if (auto* tile = dynamic_cast<TWinControl*>(flow->Controls(i)); tile && tile->Name().startsWith(kFlow + '_'))
      tiles << tile;
  return tiles;
}

// Index i of the result is the picture named stem plus kSizes[i], so the variant index found in
// SetAlbumSize picks Small, Medium or Large.
std::array<TImage*, 3> AlbumPictures(TForm& Form, const QString& stem) {
  std::array<TImage*, 3> pictures{};
  for (size_t i = 0; i < pictures.size(); ++i)
    pictures[i] = Form.Named<TImage>(stem + QLatin1String(kSizes[i]));
  return pictures;
}
} // namespace

// Every control is looked up by name once, so the form must hold each of these names.
TAlbumsView::TAlbumsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library)
    : fForm(Form), fProgram(program), fHost(host), fLibrary(library),
      fPage(Form.Named<TControl>(QStringLiteral("spAlbums"))), fFlow(Form.Named<TWinControl>(kFlow)),
      fDebug(Form.Named<TWinControl>(QStringLiteral("spDebug"))),
      fTileTemplate(Form.Named<TWinControl>(QStringLiteral("spAlbum"))),
      fPictures(Form.Named<TWinControl>(QStringLiteral("sbPictures"))),
      fBox(Form.Named<TWinControl>(QStringLiteral("sbAlbums"))),
      fNewAlbum(Form.Named<TControl>(QStringLiteral("spNewAlbum"))),
      fFolderDialog(Form.Named<TOpenDialog>(QStringLiteral("fodAlbum"))),
      fBrowseDialog(Form.Named<TBrowseFolderDlg>(QStringLiteral("bfAlbum"))),
      fWatch(Form.Named<TTimer>(QStringLiteral("tAlbumChange"))),
      fGroupPictures(AlbumPictures(Form, QStringLiteral("iDefaultAlbum"))),
      fAlbumPictures(AlbumPictures(Form, QStringLiteral("iUserAlbum"))), fClickedAlbum(program.Content().Removals()) {}

// The tiles are rebuilt before the picture cache, when there is one, is told to stop waiting.
void TAlbumsView::PageShown(TRefreshItem) {
  RefreshAlbums();
  if (TImageCache* cache = fProgram.PictureCache()) cache->StopWaiting();
}

void TAlbumsView::RefreshAlbums() {
  // The delete buttons parked by a removal from their tile go now that their click has ended.
  for (int i = fDebug->ControlCount() - 1; i >= 0; --i)
    if (fDebug->Controls(i)->Name().startsWith(QStringLiteral("sibDeleteFolder"))) Free(fDebug->Controls(i));
  TContentStore& content = fProgram.Content();
  TImageCache* cache = fProgram.PictureCache();
  const int thumbnailSize = fLibrary.Lists().ThumbnailSize();
  // One tile per model: tile i is named kFlow_i and reuses the existing tile at position i when
  // its name already fits.
  const std::vector<TAlbumTileModel> models = AlbumTiles(content);
  QList<TWinControl*> tiles = AlbumTilesOf(fFlow);
  for (size_t i = 0; i < models.size(); ++i) {
    const TAlbumTileModel& m = models[i];
    const QString name = kFlow + '_' + QString::number(i);
    // Example: three models over tiles named _0 and _2 keeps _0, frees _2 and clones a new _1,
    // then clones _2 because the captured list has no third entry.
    TWinControl* tile = int(i) < tiles.size() ? tiles[int(i)] : nullptr;
    if (tile && tile->Name() != name) {
      Free(tile);
      tile = nullptr;
    }
    if (!tile) {
      // A failed clone returns at once, so the remaining tiles, the move of the new-album tile and
      // the sizing are skipped for this refresh.
      tile = dynamic_cast<TWinControl*>(GetTemplateClone(fTileTemplate, QString(), fFlow));
      if (!tile) return;
      tile->SetName(name);
      tile->Show();
    }
    // The tag carries this model's element pointer, so a reused tile always points at the element
    // now at its position.
    tile->SetTag(reinterpret_cast<intptr_t>(m.element));
    // The delete and hide buttons, and their hints, show only on albums, not on picture groups.
    for (const char* button : {"sibDeleteFolder", "sibHideFolder"})
      if (auto* b = SubControl<TControl>(tile, button)) {
        b->SetVisible(m.album);
        b->SetShowHint(m.album);
      }
    if (auto* hide = SubControl<TSarnImageButton>(tile, "sibHideFolder"))
      hide->SetButtonState(m.hidden ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    // The preview is only filled when a cache exists; its size is 4:3 over the thumbnail height,
    // e.g. 96 gives 128×96. Folder previews go by the stored path, thumbnails by the content's
    // expanded path.
    if (auto* preview = SubControl<TImage>(tile, "iFolderPreview"); preview && cache) {
      const QSize size(thumbnailSize * 4 / 3, thumbnailSize);
      TPicture* picture = nullptr;
      if (!m.preview.isEmpty())
        picture = m.folderPreview ? cache->GetFolderPreview(m.preview, size)
                                  : cache->GetThumbnail(content.ExpandPath(m.preview), size);
      // A missing or empty graphic clears the picture and hides the preview instead of showing a
      // blank image.
      const TGraphic* graphic =
          picture && picture->Graphic() && !picture->Graphic()->Empty() ? picture->Graphic() : nullptr;
      preview->Picture()->SetGraphic(graphic);
      preview->SetVisible(graphic != nullptr);
      preview->SetHint(m.hint);
      preview->SetShowHint(!m.hint.isEmpty());
    }
    // The title is shortened to the label's width as measured in the label's own font; the hint
    // always carries the full title.
    if (auto* title = SubControl<TLabel>(tile, "albumlTitle")) {
      const QFontMetrics metrics(title->Font()->ToQFont());
      title->SetCaption(ShortenTextFor(m.title, title->Width(),
                                       [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }));
      title->SetHint(m.title);
      title->SetShowHint(true);
    }
  }
  // Tiles beyond the model count are freed; those at lower indices were reused or freed above.
  for (qsizetype i = qsizetype(models.size()); i < tiles.size(); ++i)
    Free(tiles[i]);
  // The new-album tile stays last.
  fNewAlbum->SetParent(nullptr);
  fNewAlbum->SetParent(fFlow);
  // Sizing comes after all tiles exist; sbAlbumsResize then fits the panel's height to the lowest
  // visible control.
  SetAlbumSize();
  sbAlbumsResize();
}

void TAlbumsView::SetAlbumSize() {
  const QList<TWinControl*> tiles = AlbumTilesOf(fFlow);
  auto* box = dynamic_cast<TScrollBox*>(fFlow->Parent());
  // The vertical scroll bar's width is taken off only while it shows; e.g. a client width of 600
  // with a 17-pixel bar leaves 581 for the layout.
  const int bar = box && box->VertScrollBarVisible() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const QPoint first = tiles.isEmpty() ? QPoint(0, 0) : QPoint(tiles[0]->Left(), tiles[0]->Top());
  const int s = fLibrary.Lists().ThumbnailSize();
  // The count is one more than the tiles so that the new-album tile has its place in the layout.
  const TAlbumLayout layout =
      AlbumLayout(s, fFlow->Parent() ? fFlow->Parent()->ClientWidth() - bar - 2 : 0, int(tiles.size()) + 1, first);
  // The album pictures in the variant of that size.
  int variant = -1;
  // The last of Small, Medium, Large whose IconSize option equals the thumbnail size wins; with
  // none, variant stays -1 and the album pictures keep what they hold.
  for (int i = 0; i < 3; ++i)
    if (fProgram.Options().GetIntgerValue(QStringLiteral("IconSize") + QLatin1String(kSizes[i])) == s) variant = i;
  for (TWinControl* tile : tiles) {
    tile->SetBounds(tile->Left(), tile->Top(), layout.tile.width(), layout.tile.height());
    // The title keeps to the tile's bottom edge, across its width.
    if (auto* title = SubControl<TControl>(tile, "albumlTitle"))
      title->SetBounds(6, layout.tile.height() - title->Height() - 2, layout.tile.width() - 12, title->Height());
    if (auto* preview = SubControl<TImage>(tile, "iFolderPreview")) {
      preview->SetStretch(true);
      preview->SetBounds(layout.preview.x(), layout.preview.y(), layout.preview.width(), layout.preview.height());
    }
    auto* picture = SubControl<TImage>(tile, "iAlbum");
    // Tile, title and preview bounds are already set by this point, so a missing variant only
    // leaves the album picture as it is.
    if (!picture || variant < 0) continue;
    const bool album = ElementOf(tile) && ElementOf(tile)->Name() == cv::ALBUM;
    TImage* source = (album ? fAlbumPictures : fGroupPictures)[size_t(variant)];
    // The picture is replaced when its width is at least 40 off the target or no wider than it: 64
    // against 128 is replaced, 150 against 128 (22 wider) is kept.
    if (std::abs(picture->Picture()->Width() - layout.picture.width()) >= 40 ||
        picture->Picture()->Width() <= layout.picture.width())
      if (const TGraphic* graphic = source->Picture()->Graphic(); graphic && !graphic->Empty())
        picture->Picture()->SetGraphic(graphic);
  }
  // With no columns the layout gives no usable panel size, so the panel keeps its bounds.
  if (layout.columns > 0) fFlow->SetBounds(fFlow->Left(), fFlow->Top(), layout.flow.width(), layout.flow.height());
}

void TAlbumsView::spNewAlbumResize() {
  auto* button = fForm.Named<TControl>(QStringLiteral("sibNewAlbum"));
  const int label = fForm.Named<TControl>(QStringLiteral("lNewAlbum"))->Height();
  // The button is centred across the panel and vertically in the height above the label: a panel
  // 120 high, a button 48 and a label 20 give a top of 26.
  button->SetBounds((fNewAlbum->Width() - button->Width()) / 2, (fNewAlbum->Height() - button->Height() - label) / 2,
                    button->Width(), button->Height());
}

void TAlbumsView::sbAlbumsResize() {
  auto* box = fFlow->Parent();
  if (!box) return;
  int bottom = 0;
  for (int i = 0; i < fFlow->ControlCount(); ++i)
    if (TControl* c = fFlow->Controls(i); c->Visible()) bottom = std::max(bottom, c->Top() + c->Height());
  // The width leaves the panel's left offset as margin on both sides; the height is at least 1
  // even with nothing visible.
  fFlow->SetBounds(fFlow->Left(), fFlow->Top(), box->ClientWidth() - 2 * fFlow->Left(), std::max(bottom, 1));
}

void TAlbumsView::AlbumPressed(TObject* Sender, int X, int Y) {
  fPressed = true;
  // The press is stored in screen coordinates so iAlbumClick can compare it with the cursor
  // position wherever the click lands.
  fPressAt = static_cast<TControl*>(Sender)->ClientToScreen(QPoint(X, Y));
}

void TAlbumsView::iAlbumClick(TObject* Sender) {
  // The press that began a drag ends away from where it began: that is no click on the album.
  const bool pressed = std::exchange(fPressed, false);
  const QPoint moved = Screen()->CursorPos() - fPressAt;
  // Only a recorded press is judged, and std::exchange clears it, so a later click never measures
  // against a stale point; a move beyond fDragDelayDistance on either axis counts as a drag.
  if (pressed && (std::abs(moved.x()) > fDragDelayDistance || std::abs(moved.y()) > fDragDelayDistance)) return;
  TXMLElement* element = effectiveSenderXML(Sender, QStringLiteral("spAlbum"));
  if (!element) return;
  // The album is remembered for ScrollToClickedAlbum once the pictures page has been shown.
  fClickedAlbum = element;
  fProgram.ShowPage(riPictures);
}

// One use per click: the album is cleared here and true is returned whenever one was set, even if
// nothing could be scrolled.
bool TAlbumsView::ScrollToClickedAlbum() {
  TXMLElement* xml = fClickedAlbum;
  if (!xml) return false;
  fClickedAlbum = nullptr;
  const QList<TDragPanel*> panels = GroupPanels(fPictures);
  TDragPanel* found = nullptr;
  for (TDragPanel* panel : panels) {
    TXMLElement* e = ElementOf(panel);
    if (!e || e->Name() != xml->Name()) continue;
    // An empty attribute on the clicked album never matches; otherwise names or folders compare
    // without regard to case.
    const auto same = [&](const QString& tag) {
      return !xml->GetAttribute(tag).isEmpty() &&
             QString(e->GetAttribute(tag)).compare(xml->GetAttribute(tag), Qt::CaseInsensitive) == 0;
    };
    if (same(cv::Name) || same(cv::FOLDER)) {
      found = panel;
      break;
    }
  }
  // With no matching panel the view scrolls to the first one.
  if (!found && !panels.isEmpty()) found = panels.first();
  if (auto* scroll = dynamic_cast<TScrollBox*>(fPictures); scroll && found) scroll->SetVertScrollPosition(found->Top());
  return true;
}

void TAlbumsView::sibDeleteFolderClick(TObject* Sender) {
  auto* button = dynamic_cast<TControl*>(Sender);
  auto* tile = button ? button->Parent() : nullptr;
  TXMLElement* album = ElementOf(tile);
  // Only albums are removed from their tile; picture groups ignore the button.
  if (!album || album->Name() != cv::ALBUM) return;
  // No question is asked here: the tile's button removes at once.
  RemoveAlbum(album, false);
  // The click is still running on the button: it waits in the debug panel until the next rebuild frees it.
  button->Hide();
  button->SetParent(fDebug);
  Free(tile);
}

void TAlbumsView::RemoveAlbum(TXMLElement* album, bool ask, TControl* askedFrom) {
  if (!album || album->Name() != cv::ALBUM) return;
  // With ask set, any answer other than Yes leaves the album in place.
  if (ask &&
      fProgram.ShowMessageBox(
          {.kind = TMessageBoxRequest::Confirm,
           .body = fProgram.Xlate(kRemoveAlbumQuestion).replace(QStringLiteral("%s"), album->GetAttribute(cv::FOLDER)),
           .title = fProgram.Xlate(QStringLiteral("Remove Album")),
           .flags = mbYesNo | mbPlainBody,
           .from = askedFrom}) != idYes)
    return;
  // The current list and item of the album fall back to the stored defaults; everything that holds the album or
  // one of its pictures lets go of it as it is removed.
  const auto ofAlbum = [album](TXMLElement* e) { return e && (e == album || e->Owner() == album); };
  for (TDragPanel* panel : GroupPanels(fPictures))
    if (ElementOf(panel) == album) panel->Hide();
  TContentStore& store = fProgram.Content();
  TCurrentItem& current = store.Current();
  // A list or item that belongs to the album is replaced by the stored default under the given
  // key; one that stays gets an empty string.
  const auto fallback = [this](bool goes, const char* key) {
    return goes ? fProgram.Settings().GetDefault(QString::fromLatin1(key)).toString() : QString();
  };
  current.Select(current.List(), current.Item(), fallback(current.List() == album, "Presentation"),
                 fallback(ofAlbum(current.Item()), "Movie"));
  // This has to be decided before RemoveAlbum; afterwards the shown item is chosen again by the
  // names Select left current, rewound.
  const bool shownGoes = ofAlbum(current.Shown());
  fProgram.Content().Albums().RemoveAlbum(album);
  if (shownGoes) {
    store.SetCurrentSequenceAndMovieFromName(current.ListName(), current.ItemName());
    fHost.ShowItem(store.Current().Item(), {.rewind = true});
  }
  fLibrary.Lists().SetMenuHiddenCheck();
  // The album tiles are rebuilt at the next refresh, and a single pending refresh of the pictures
  // page is posted.
  fLibrary.Lists().RebuildAtNextRefresh(riAlbums);
  fProgram.PostUnique(WM_RefreshAll, RefreshItemBit(riPictures), 1);
}

void TAlbumsView::aNewAlbumExecute() {
  // The dialog starts at the last album folder stored in the settings, with environment variables
  // expanded.
  const QString start = ExpandEnvironmentText(fProgram.Settings().GetString(QStringLiteral("Folder")));
  QString chosen;
  if (fProgram.NewFolderDialogs()) {
    const QFileInfo info(start);
    fFolderDialog->SetFileName(info.fileName());
    fFolderDialog->SetInitialDir(info.path());
    // A cancelled dialog adds nothing.
    if (!fFolderDialog->Execute()) return;
    chosen = fFolderDialog->FileName();
  } else {
    fBrowseDialog->SetDirectoryName(start);
    if (!fBrowseDialog->Execute()) return;
    chosen = fBrowseDialog->DirectoryName();
  }
  AddAlbumFolder(chosen);
}

void TAlbumsView::AddAlbumFolder(const QString& chosen) {
  const QString folder = fProgram.Content().ExpandPath(chosen);
  // A chosen path that is no directory is refused with a message and nothing is stored.
  if (!DirectoryExists(folder)) {
    fProgram.ShowMessageBox({.body = fProgram.Xlate(QStringLiteral("Please specify a folder not a file.")),
                             .title = fProgram.Xlate(QStringLiteral("Album not folder")),
                             .flags = mbOK});
    return;
  }
  fProgram.Content().Albums().AddAlbum(folder);
  // The folder is stored so the next new-album dialog starts there.
  fProgram.Settings().SetString(QStringLiteral("Folder"), folder);
  fLibrary.Lists().RebuildAtNextRefresh(riAlbums);
  // Tiles are rebuilt at once only while the albums box shows; otherwise the rebuild waits for the
  // next refresh.
  if (IsControlShowing(fBox)) RefreshAlbums();
  if (IsControlShowing(fPictures)) {
    fLibrary.Lists().RefreshPictures();
    // After the refresh the pictures view scrolls to the last group panel.
    if (const QList<TDragPanel*> panels = GroupPanels(fPictures); !panels.isEmpty())
      if (auto* scroll = dynamic_cast<TScrollBox*>(fPictures)) scroll->ScrollInView(panels.last());
  }
  fLibrary.Lists().SetMenuHiddenCheck();
}

void TAlbumsView::WatchFolders(bool picturesShowing) {
  // The timer runs only while the pictures page shows and the albums are watching their folders.
  fWatch->SetEnabled(picturesShowing && fProgram.Content().Albums().Watching());
}

void TAlbumsView::tAlbumChangeTimer() {
  // An empty result means no watched folder changed; otherwise the albums are rebuilt and the four
  // pages that show them are refreshed.
  if (fProgram.Content().Albums().CheckWatchAlbumFolder().isEmpty()) return;
  fLibrary.Lists().RebuildAtNextRefresh(riAlbums);
  fProgram.PostUnique(WM_RefreshAll,
                      RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) | RefreshItemBit(riAlbums) |
                          RefreshItemBit(riSequences),
                      0);
}
