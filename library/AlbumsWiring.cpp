// The albums page's wiring: its view made, the album tile template dressed like the new-album tile, and the
// handlers of its tiles, its box, the new-album command and the folder watch's timer set to it.
#include "library/AlbumsView.h"
#include "content/ProgramServices.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"

std::unique_ptr<TAlbumsView> WireAlbums(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library) {
  auto view = std::make_unique<TAlbumsView>(Form, program, host, library);
  TAlbumsView& v = *view;
  // An album's tile looks like the new-album tile beside it; the clones take this from the template.
  const TColor tileColor = Form.Named<TControl>(QStringLiteral("spNewAlbum"))->Color();
  auto* back = Form.Named<TShape>(QStringLiteral("sAlbumBack"));
  back->Brush()->SetColor(tileColor);
  back->Pen()->SetColor(tileColor);
  Form.Named<TControl>(QStringLiteral("albumlTitle"))->Font()->SetColor(clWhite);
  // While the window is destroyed the tile realigns over parts already gone: nothing is laid out then.
  Form.Named<TControl>(QStringLiteral("spNewAlbum"))->OnResize = [&Form, &v](TObject*) {
    if (!Form.IsDestroying()) v.spNewAlbumResize();
  };
  Form.Named<TControl>(QStringLiteral("sbAlbums"))->OnResize = [&v](TObject*) {
    v.SetAlbumSize();
    v.sbAlbumsResize();
  };
  for (const char* picture : {"iAlbum", "iFolderPreview"}) {
    auto* control = Form.Named<TControl>(QString::fromLatin1(picture));
    control->OnClick = [&v](TObject* Sender) { v.iAlbumClick(Sender); };
    control->OnMouseDown = [&v](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
      v.AlbumPressed(Sender, X, Y);
    };
  }
  Form.Named<TAction>(QStringLiteral("aNewAlbum"))->OnExecute = [&v](TObject*) { v.aNewAlbumExecute(); };
  Form.Named<TControl>(QStringLiteral("sibDeleteFolder"))->OnClick = [&v](TObject* Sender) {
    v.sibDeleteFolderClick(Sender);
  };
  Form.Named<TTimer>(QStringLiteral("tAlbumChange"))->OnTimer = [&v](TObject*) { v.tAlbumChangeTimer(); };
  // The page shown: the open-album button shows on the lists' and the albums' pages (where its action lets it);
  // the albums' folders are watched while the pictures show.
  auto* openAlbum = Form.Named<TControl>(QStringLiteral("sibOpenAlbum"));
  v.fFollowPage.emplace(program.PageChanged(), [&v, openAlbum](TRefreshItem page, TRefreshItem) {
    openAlbum->SetVisible(page >= riPresentations && page <= riAlbums && ActionVisible(openAlbum));
    v.WatchFolders(page == riPictures);
  });
  return view;
}
