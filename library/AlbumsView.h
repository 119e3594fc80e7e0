// The albums page: a tile for each picture group and album, the new-album tile kept last, the tiles' layout for
// the thumbnail size, a click that shows the pictures page at that album, an album added from a folder or removed
// from its tile, and the timer that polls the albums' folders while the pictures show.
#pragma once

#include "content/PageView.h"
#include "foundation/xml/XMLRemovals.h"

#include <QPoint>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class ILibraryHost;
class IProgramServices;
class TAction;
class TBrowseFolderDlg;
class TControl;
class TForm;
class TImage;
class TLibrary;
class TObject;
class TOpenDialog;
class TTimer;
class TWinControl;
class TXMLElement;

class TAlbumsView : public IPageView {
public:
  // Asked before an album leaves the program ("%s": its folder).
  static const QString kRemoveAlbumQuestion;

  TAlbumsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);

  // --- The albums page: shown, its tiles are built again and the picture cache's worker wakes for their pictures.
  TControl* Page() const override { return fPage; }
  void PageShown(TRefreshItem previous) override;

  // The tiles built again for the albums and laid out.
  void RefreshAlbums();
  // The tiles, their pictures and the flow laid out for the thumbnail size; the flow as tall as its tiles.
  void SetAlbumSize();
  void sbAlbumsResize();
  // The new-album button stays centred over its label in the new-album tile.
  void spNewAlbumResize();
  // A press on an album's picture, and the click that shows the pictures page at the album (not the end of a drag
  // that began there).
  void AlbumPressed(TObject* Sender, int X, int Y);
  void iAlbumClick(TObject* Sender);
  // The pictures page scrolls to the album clicked last, once; false when none was clicked.
  bool ScrollToClickedAlbum();
  // The album clicked last, scrolled to when the pictures page is next refreshed; nil when none waits.
  TXMLElementHandle& ClickedAlbum() { return fClickedAlbum; }
  void sibDeleteFolderClick(TObject* Sender);
  // Removes the album (after asking, with ask, over the control the command came from) and lets every list and the
  // current item let go of it.
  void RemoveAlbum(TXMLElement* album, bool ask, TControl* askedFrom = nullptr);
  void aNewAlbumExecute();
  // Adds the chosen folder as an album (a path that is no folder is refused with a message) and shows it.
  void AddAlbumFolder(const QString& chosen);

  // The albums' folders are polled while the pictures show and any is watched.
  void WatchFolders(bool picturesShowing);
  void tAlbumChangeTimer();
  // How far the mouse may move between the press and the release of a click.
  void SetDragDelayDistance(int distance) { fDragDelayDistance = distance; }
  // The view's ear for the page shown, subscribed in its wiring.
  std::optional<TPageNotice::TListener> fFollowPage;

private:
  TForm& fForm;
  IProgramServices& fProgram;
  ILibraryHost& fHost;
  TLibrary& fLibrary;
  TControl* fPage;
  TWinControl *fFlow, *fDebug, *fTileTemplate, *fPictures, *fBox;
  TControl* fNewAlbum;
  TOpenDialog* fFolderDialog;
  TBrowseFolderDlg* fBrowseDialog;
  TTimer* fWatch;
  // The album pictures per size (small, medium, large) of a picture group and of a user's album.
  std::array<TImage*, 3> fGroupPictures, fAlbumPictures;
  TXMLElementHandle fClickedAlbum;
  QPoint fPressAt; // where the mouse was pressed on an album's picture (screen)
  bool fPressed = false;
  int fDragDelayDistance = 0;
};

// Makes the albums page's view and sets the handlers of its tiles, its box, the new-album command and the folder
// watch's timer.
std::unique_ptr<TAlbumsView> WireAlbums(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
