// An album opened in the main window of a bench (MainWindowRun.h): the album added to the user's albums, and the
// loop run until every picture of it is listed and the tiles in the box's view show their thumbnails.
#pragma once

#include "bench/MainWindowRun.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"

namespace benchalbum {

// Adds the folder as an album of the user's, listed when the pictures page next shows.
inline TXMLElement* AddAlbum(TfVelmora* w, const QString& folder) {
  TXMLElement* album = w->Content().AlbumsXML->NewElement("ALBUM");
  album->SetAttribute("FOLDER", folder);
  album->SetAttribute("SEQ", "99");
  w->Lists().RebuildAtNextRefresh(riAlbums);
  return album;
}

// The size of the picture a tile shows while its thumbnail is being made.
inline QSize LoadingSize(TfVelmora* w) {
  const TGraphic* g = w->anImageCache->LoadingImage()->Graphic();
  return g ? QSize(g->Width(), g->Height()) : QSize();
}

// The album's panel on the page; nil until it is there.
inline TDragPanel* AlbumPanel(TWinControl* box, const TXMLElement* album) {
  for (TDragPanel* panel : GroupPanels(box))
    if (reinterpret_cast<const TXMLElement*>(panel->Tag()) == album) return panel;
  return nullptr;
}

// The tile lies in the box's view.
inline bool InView(TScrollBox* box, TWinControl* tile) {
  const int at = tile->Parent()->Top() + tile->Top();
  return at + tile->Height() > box->VertScrollPosition() && at < box->VertScrollPosition() + box->ClientHeight();
}

inline bool Shown(TWinControl* tile, QSize loading) {
  auto* picture = SubControl<TImage>(tile, "iDrop");
  const TGraphic* g = picture ? picture->Picture()->Graphic() : nullptr;
  return g && !g->Empty() && QSize(g->Width(), g->Height()) != loading;
}

// Runs the loop until the album holds all its pictures and the tiles in view show their thumbnails; the seconds
// since start until the first of those showed goes to first when it is given, the longest turn of the loop to stall.
inline bool UntilShownInView(TScrollBox* box, const TXMLElement* album, int pictures, QSize loading, double* stall,
                             double* first, std::chrono::steady_clock::time_point start) {
  return benchrun::ProcessUntil(
      [&] {
        TDragPanel* panel = AlbumPanel(box, album);
        if (!panel) return false;
        bool any = false, all = true;
        for (TWinControl* tile : PanelTiles(panel)) {
          if (!tile->Visible() || !InView(box, tile)) continue;
          const bool drawn = Shown(tile, loading);
          any = any || drawn;
          all = all && drawn;
        }
        if (first && any && *first < 0) *first = benchrun::SecondsSince(start);
        return panel->SlotCount() == pictures && any && all;
      },
      stall, 900);
}

} // namespace benchalbum
