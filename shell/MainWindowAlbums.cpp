// The main window's albums page: a tile for each picture group and album (what each shows comes from the
// window-free album tiles), the new-album tile kept last, the tiles' layout for the thumbnail size, a click
// that shows the pictures page at that album, and an album's removal from its tile.
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentVocabulary.h"
#include "library/LibraryLists.h"
#include "library/lists/AlbumTiles.h"
#include "uikit/controls/ControlLookup.h"
#include "library/lists/TextFit.h"
#include "library/search/SearchView.h"
#include "platform/rtl/FileUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/templates/TemplateClone.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <utility>

const QString MainWindowTexts::kRemoveAlbumQuestion =
    QStringLiteral("Are you sure you want to remove from Velmora the pictures that are contained in folder:\r\n%s?\r\n"
                   "(the pictures will not be deleted, just the album will be removed from Velmora.)");

namespace {
const QString kFlow = QStringLiteral("fpAlbums");

// The album tiles of the flow panel, in order (the new-album tile not among them).
QList<TWinControl*> AlbumTilesOf(const TWinControl* flow) {
  QList<TWinControl*> tiles;
  for (int i = 0; i < flow->ControlCount(); ++i)
    if (auto* tile = dynamic_cast<TWinControl*>(flow->Controls(i)); tile && tile->Name().startsWith(kFlow + '_'))
      tiles << tile;
  return tiles;
}
} // namespace

void TfVelmora::RefreshAlbums() {
  auto* flow = Named<TWinControl>(kFlow);
  auto* newAlbum = Named<TControl>(QStringLiteral("spNewAlbum"));
  auto* debug = Named<TWinControl>(QStringLiteral("spDebug"));
  // The delete buttons parked by a removal from their tile go now that their click has ended.
  for (int i = debug->ControlCount() - 1; i >= 0; --i)
    if (debug->Controls(i)->Name().startsWith(QStringLiteral("sibDeleteFolder"))) Free(debug->Controls(i));
  const std::vector<TAlbumTileModel> models = AlbumTiles(Content());
  QList<TWinControl*> tiles = AlbumTilesOf(flow);
  auto* tileTemplate = Named<TWinControl>(QStringLiteral("spAlbum"));
  for (size_t i = 0; i < models.size(); ++i) {
    const TAlbumTileModel& m = models[i];
    const QString name = kFlow + '_' + QString::number(i);
    TWinControl* tile = int(i) < tiles.size() ? tiles[int(i)] : nullptr;
    if (tile && tile->Name() != name) {
      Free(tile);
      tile = nullptr;
    }
    if (!tile) {
      tile = dynamic_cast<TWinControl*>(GetTemplateClone(tileTemplate, QString(), flow));
      if (!tile) return;
      tile->SetName(name);
      tile->Show();
    }
    tile->SetTag(reinterpret_cast<intptr_t>(m.element));
    for (const char* button : {"sibDeleteFolder", "sibHideFolder"})
      if (auto* b = SubControl<TControl>(tile, button)) {
        b->SetVisible(m.album);
        b->SetShowHint(m.album);
      }
    if (auto* hide = SubControl<TSarnImageButton>(tile, "sibHideFolder"))
      hide->SetButtonState(m.hidden ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    if (auto* preview = SubControl<TImage>(tile, "iFolderPreview"); preview && anImageCache) {
      const QSize size(Lists().lastThumbnailSize * 4 / 3, Lists().lastThumbnailSize);
      TPicture* picture = nullptr;
      if (!m.preview.isEmpty())
        picture = m.folderPreview ? anImageCache->GetFolderPreview(m.preview, size)
                                  : anImageCache->GetThumbnail(Content().ExpandPath(m.preview), size);
      const TGraphic* graphic =
          picture && picture->Graphic() && !picture->Graphic()->Empty() ? picture->Graphic() : nullptr;
      preview->Picture()->SetGraphic(graphic);
      preview->SetVisible(graphic != nullptr);
      preview->SetHint(m.hint);
      preview->SetShowHint(!m.hint.isEmpty());
    }
    if (auto* title = SubControl<TLabel>(tile, "albumlTitle")) {
      const QFontMetrics metrics(title->Font()->ToQFont());
      title->SetCaption(ShortenTextFor(m.title, title->Width(),
                                       [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }));
      title->SetHint(m.title);
      title->SetShowHint(true);
    }
  }
  for (qsizetype i = qsizetype(models.size()); i < tiles.size(); ++i)
    Free(tiles[i]);
  // The new-album tile stays last.
  newAlbum->SetParent(nullptr);
  newAlbum->SetParent(flow);
  SetAlbumSize();
  sbAlbumsResize(nullptr);
}

void TfVelmora::SetAlbumSize() {
  auto* flow = Named<TWinControl>(kFlow);
  const QList<TWinControl*> tiles = AlbumTilesOf(flow);
  auto* box = dynamic_cast<TScrollBox*>(flow->Parent());
  const int bar = box && box->VertScrollBarVisible() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const QPoint first = tiles.isEmpty() ? QPoint(0, 0) : QPoint(tiles[0]->Left(), tiles[0]->Top());
  const int s = Lists().lastThumbnailSize;
  const TAlbumLayout layout =
      AlbumLayout(s, flow->Parent() ? flow->Parent()->ClientWidth() - bar - 2 : 0, int(tiles.size()) + 1, first);
  // The album pictures in the variant of that size.
  QString variant;
  for (const char* option : {"IconSizeSmall", "IconSizeMedium", "IconSizeLarge"})
    if (odMain->GetIntgerValue(QString::fromLatin1(option)) == s) variant = QString::fromLatin1(option).mid(8);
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
    if (!picture || variant.isEmpty()) continue;
    const bool album = ElementOf(tile) && ElementOf(tile)->Name() == cv::ALBUM;
    auto* source = Named<TImage>((album ? QStringLiteral("iUserAlbum") : QStringLiteral("iDefaultAlbum")) + variant);
    if (std::abs(picture->Picture()->Width() - layout.picture.width()) >= 40 ||
        picture->Picture()->Width() <= layout.picture.width())
      if (const TGraphic* graphic = source->Picture()->Graphic(); graphic && !graphic->Empty())
        picture->Picture()->SetGraphic(graphic);
  }
  if (layout.columns > 0) flow->SetBounds(flow->Left(), flow->Top(), layout.flow.width(), layout.flow.height());
}

void TfVelmora::sbAlbumsResize(TObject*) {
  auto* flow = Named<TWinControl>(kFlow);
  auto* box = flow->Parent();
  if (!box) return;
  int bottom = 0;
  for (int i = 0; i < flow->ControlCount(); ++i)
    if (TControl* c = flow->Controls(i); c->Visible()) bottom = std::max(bottom, c->Top() + c->Height());
  flow->SetBounds(flow->Left(), flow->Top(), box->ClientWidth() - 2 * flow->Left(), std::max(bottom, 1));
}

void TfVelmora::iAlbumClick(TObject* Sender) {
  // The press that began a drag ends away from where it began: that is no click on the album.
  const bool pressed = std::exchange(albumPressed, false);
  const QPoint moved = Screen()->CursorPos() - albumPressAt;
  if (pressed && (std::abs(moved.x()) > DragDelayDistance || std::abs(moved.y()) > DragDelayDistance)) return;
  TXMLElement* element = effectiveSenderXML(Sender, QStringLiteral("spAlbum"));
  if (!element) return;
  currentAlbumXML = element;
  auto* action = Named<TAction>(QStringLiteral("aViewPictures"));
  action->SetChecked(true);
  action->SetTag(1);
  AdjustMainArea(action);
  action->SetTag(0);
}

void TfVelmora::SetCurrentAlbum(TXMLElement* xml) {
  auto* box = Named<TWinControl>(QStringLiteral("sbPictures"));
  const QList<TDragPanel*> panels = GroupPanels(box);
  TDragPanel* found = nullptr;
  for (TDragPanel* panel : panels) {
    TXMLElement* e = ElementOf(panel);
    if (!xml || !e || e->Name() != xml->Name()) continue;
    const auto same = [&](const QString& tag) {
      return !xml->GetAttribute(tag).isEmpty() &&
             QString(e->GetAttribute(tag)).compare(xml->GetAttribute(tag), Qt::CaseInsensitive) == 0;
    };
    if (same(cv::Name) || same(cv::FOLDER)) {
      found = panel;
      break;
    }
  }
  if (!found && !panels.isEmpty()) found = panels.first();
  if (auto* scroll = dynamic_cast<TScrollBox*>(box); scroll && found) scroll->SetVertScrollPosition(found->Top());
}

void TfVelmora::sibDeleteFolderClick(TObject* Sender) {
  auto* button = dynamic_cast<TControl*>(Sender);
  auto* tile = button ? button->Parent() : nullptr;
  TXMLElement* album = ElementOf(tile);
  if (!album || album->Name() != cv::ALBUM) return;
  RemoveAlbum(album, false);
  // The click is still running on the button: it waits in the debug panel until the next rebuild frees it.
  button->Hide();
  button->SetParent(Named<TWinControl>(QStringLiteral("spDebug")));
  Free(tile);
}

void TfVelmora::RemoveAlbum(TXMLElement* album, bool ask, TControl* askedFrom) {
  if (!album || album->Name() != cv::ALBUM) return;
  if (ask &&
      ShellConfirmBox(
          Xlate(MainWindowTexts::kRemoveAlbumQuestion).replace(QStringLiteral("%s"), album->GetAttribute(cv::FOLDER)),
          Xlate(QStringLiteral("Remove Album")), mbYesNo | mbPlainBody, askedFrom) != idYes)
    return;
  // The current list and item of the album fall back to the stored defaults; everything that holds the album or
  // one of its pictures lets go of it as it is removed.
  const auto ofAlbum = [album](TXMLElement* e) { return e && (e == album || e->Owner() == album); };
  for (TDragPanel* panel : GroupPanels(Named<TWinControl>(QStringLiteral("sbPictures"))))
    if (ElementOf(panel) == album) panel->Hide();
  TContentStore& store = Content();
  if (store.currentSequenceXML == album)
    currentSequenceName = rcMain->GetDefault(QStringLiteral("Presentation")).toString();
  if (ofAlbum(store.currentMovieXML)) currentMovieName = rcMain->GetDefault(QStringLiteral("Movie")).toString();
  const bool shownGoes = ofAlbum(lastDisplayedMovieXML);
  Albums().RemoveAlbum(album);
  if (shownGoes) {
    store.SetCurrentSequenceAndMovieFromName(currentSequenceName, currentMovieName);
    SetMovie(store.currentMovieXML, true, false, false);
  }
  Lists().SetMenuHiddenCheck();
  Lists().forceRefreshAlbums = true;
  PostUnique(WM_RefreshAll, RefreshItemBit(riPictures), 1);
}

void TfVelmora::aNewAlbumExecute(TObject*) {
  const QString start = ExpandEnvironmentText(rcMain->GetString(QStringLiteral("Folder")));
  QString chosen;
  if (newFolderDialogs) {
    auto* dialog = Named<TOpenDialog>(QStringLiteral("fodAlbum"));
    const QFileInfo info(start);
    dialog->SetFileName(info.fileName());
    dialog->SetInitialDir(info.path());
    if (!dialog->Execute()) return;
    chosen = dialog->FileName();
  } else {
    auto* dialog = Named<TBrowseFolderDlg>(QStringLiteral("bfAlbum"));
    dialog->SetDirectoryName(start);
    if (!dialog->Execute()) return;
    chosen = dialog->DirectoryName();
  }
  AddAlbumFolder(chosen);
}

void TfVelmora::AddAlbumFolder(const QString& chosen) {
  const QString folder = Content().ExpandPath(chosen);
  if (!DirectoryExists(folder)) {
    ShellMessageBox(Xlate(QStringLiteral("Please specify a folder not a file.")),
                    Xlate(QStringLiteral("Album not folder")), mbOK);
    return;
  }
  Albums().AddAlbum(folder);
  rcMain->SetString(QStringLiteral("Folder"), folder);
  Lists().forceRefreshAlbums = true;
  if (IsControlShowing(Named<TControl>(QStringLiteral("sbAlbums")))) RefreshAlbums();
  auto* pictures = Named<TWinControl>(QStringLiteral("sbPictures"));
  if (IsControlShowing(pictures)) {
    Lists().RefreshPictures();
    if (const QList<TDragPanel*> panels = GroupPanels(pictures); !panels.isEmpty())
      if (auto* scroll = dynamic_cast<TScrollBox*>(pictures)) scroll->ScrollInView(panels.last());
  }
  Lists().SetMenuHiddenCheck();
}

void WireAlbums(TfVelmora& Form) {
  Form.hooks.RefreshAlbums = [&Form] { Form.RefreshAlbums(); };
  // An album's tile looks like the new-album tile beside it; the clones take this from the template.
  const TColor tileColor = Form.Named<TControl>(QStringLiteral("spNewAlbum"))->Color();
  auto* back = Form.Named<TShape>(QStringLiteral("sAlbumBack"));
  back->Brush()->SetColor(tileColor);
  back->Pen()->SetColor(tileColor);
  Form.Named<TControl>(QStringLiteral("albumlTitle"))->Font()->SetColor(clWhite);
  Form.Named<TControl>(QStringLiteral("sbAlbums"))->OnResize = [&Form](TObject* Sender) {
    Form.SetAlbumSize();
    Form.sbAlbumsResize(Sender);
  };
  for (const char* picture : {"iAlbum", "iFolderPreview"})
    Form.Named<TControl>(QString::fromLatin1(picture))->OnClick = [&Form](TObject* Sender) {
      Form.iAlbumClick(Sender);
    };
  for (const char* picture : {"iAlbum", "iFolderPreview"})
    Form.Named<TControl>(QString::fromLatin1(picture))->OnMouseDown = [&Form](TObject* Sender, TMouseButton,
                                                                              TShiftState, int X, int Y) {
      Form.albumPressed = true;
      Form.albumPressAt = static_cast<TControl*>(Sender)->ClientToScreen(QPoint(X, Y));
    };
  Form.Named<TAction>(QStringLiteral("aNewAlbum"))->OnExecute = [&Form](TObject* Sender) {
    Form.aNewAlbumExecute(Sender);
  };
  Form.Named<TControl>(QStringLiteral("sibDeleteFolder"))->OnClick = [&Form](TObject* Sender) {
    Form.sibDeleteFolderClick(Sender);
  };
}
