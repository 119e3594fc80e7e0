// The main window's panel layout: the tile templates every list tile is cloned from, sized for the tile
// options, and the splitter above the user's presentations.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "library/TileTemplates.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "library/FeatureSetsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/Startup.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/templates/TemplateClone.h"

#include <algorithm>

namespace {

// The parts of the templates, in the order they are brought to the front.
const char* const kFrontParts[] = {"sDropBack",  "ssSearchMarker", "iDrop",       "iDropTitleScreen",
                                   "lDropTitle", "sDecoration",    "sibFavorite", "sDropMarker"};

// A template's part by the template part's name; nil when the template has none.
template <class T> T* Part(TWinControl* Template, const char* name) {
  // dynamic_cast also yields null when the part found is of another type than T, so each caller
  // checks the result before using it.
  return dynamic_cast<T*>(GetSubControlByName(Template, QString::fromLatin1(name)));
}

} // namespace

// The tile options are read from odMain on each call, so a change to them shows in the next
// layout. The marker width is taken from the sDropMarker control as it stands.
TTileMetrics TfVelmora::TileMetrics() {
  return {odMain->GetIntgerValue(QStringLiteral("IconBackdropEdge")),
          odMain->GetIntgerValue(QStringLiteral("IconBorder")),
          Named<TControl>(QStringLiteral("sDropMarker"))->Width()};
}

// Reached through OnResize and directly from setDragPanelOptions after a width change. A sender
// that is not a TWinControl is ignored. The marker shape step runs only for a template with a
// marker part and a Tag above 100, and only if a feature assigned it.
void TfVelmora::spDragTemplateResize(TObject* Sender) {
  auto* tileTemplate = dynamic_cast<TWinControl*>(Sender);
  if (!tileTemplate) return;
  const TTileTemplateParts parts = SortTileTemplate(tileTemplate);
  if (parts.Marker && tileTemplate->Tag() > 100) TMainWindowHooks::Run(hooks.setMarkerShape, tileTemplate);
  LayoutTileTemplate(tileTemplate, parts, TileMetrics(), sibFavoriteCurrent);
}

// One width, computed from the current metrics and the iDrop width, is given to both templates.
// spDragTemplateImage may be null and is then skipped. With withRefresh false, only the templates
// change and the lists are left as they are.
void TfVelmora::setDragPanelOptions(bool withRefresh) {
  auto* dragTemplate = Named<TPanel>(QStringLiteral("spDragTemplate"));
  const int width = TileTemplateWidth(TileMetrics(), Named<TControl>(QStringLiteral("iDrop"))->Width());
  // This must come before the resizes in the loop, because spDragTemplateResize hands
  // sibFavoriteCurrent to LayoutTileTemplate.
  SetsibFavoriteCurrent(lastThumbnailSize);
  for (TPanel* tileTemplate : {dragTemplate, spDragTemplateImage}) {
    if (!tileTemplate) continue;
    tileTemplate->SetWidth(width);
    spDragTemplateResize(tileTemplate);
    // Each BringToFront puts its part above those already raised, so the last name in kFrontParts,
    // sDropMarker, ends on top.
    for (const char* name : kFrontParts)
      if (TControl* part = Part<TControl>(tileTemplate, name)) part->BringToFront();
  }
  if (!withRefresh) return;
  DeferUpdate(pArea);
  TMainWindowHooks::Run(hooks.SetHangingIndent, odMain->GetIntgerValue(QStringLiteral("HangingIndent")));
  TMainWindowHooks::Run(hooks.HighlightActiveItem);
  DeferUpdateEnd(pArea);
  // Pending messages are handled before the check below, so the visibility it reads reflects the
  // refreshed area.
  Application()->ProcessMessages();
  if (FeatureSets().NamePanel()->Visible() && IsControlShowing(Named<TControl>(QStringLiteral("sbPresentations"))))
    FeatureSets().HideFeatureSetName(true);
}

// The caption settings come from odMain, and only lines and overlap come from the caller. With
// refresh false, only the template's own parts are changed.
void TfVelmora::ResetTextOnIcon(int lines, bool overlap, bool refresh, TWinControl* tileTemplate) {
  TTileCaption caption;
  caption.Lines = lines;
  caption.Overlap = overlap;
  caption.FontSize = odMain->GetIntgerValue(QStringLiteral("TextOnIconFontSize"));
  caption.Bold = odMain->GetBooleanValue(QStringLiteral("IconFontBold"));
  caption.VCompress = odMain->GetIntgerValue(QStringLiteral("ScreenVCompress"));
  SetTileCaption(tileTemplate, Part<TImage>(tileTemplate, "iDrop"), Part<TSarnLabel>(tileTemplate, "lDropTitle"),
                 Part<TImage>(tileTemplate, "iDropTitleScreen"), Part<TControl>(tileTemplate, "sDropBack"), caption);
  if (!refresh) return;
  // The choice is made by pointer identity: only spDragTemplateImage refreshes sbPictures, and any
  // other template refreshes the three tile boxes.
  const bool pictures = tileTemplate == spDragTemplateImage;
  DeferUpdate(pArea);
  const std::initializer_list<const char*> boxes = {"sbPictures"},
                                           tileBoxes = {"sbPresentations", "sbMovies", "sbSequences"};
  for (const char* box : pictures ? boxes : tileBoxes)
    TidySubPanels(tileTemplate, Named<TWinControl>(QString::fromLatin1(box)), false);
  // The clones are cleared after the boxes are tidied and before the lists are rebuilt, all inside
  // one deferred update of pArea.
  ClearTemplateClones(tileTemplate);
  TMainWindowHooks::Run(hooks.RebuildTileLists, pictures);
  DeferUpdateEnd(pArea);
}

// Both templates share the number of lines but read separate position options. Only the exact
// value "Overlap" turns overlap on; any other value, including an empty one, leaves it off.
void TfVelmora::ResetTextOnIcons(bool refresh) {
  const int lines = odMain->GetIntgerValue(QStringLiteral("TextOnMovieTextLines"));
  auto overlaps = [this](const char* option) {
    return odMain->GetStringValue(QString::fromLatin1(option)) == QStringLiteral("Overlap");
  };
  ResetTextOnIcon(lines, overlaps("TextOnMovieTextPosition"), refresh,
                  Named<TWinControl>(QStringLiteral("spDragTemplate")));
  if (spDragTemplateImage) ResetTextOnIcon(lines, overlaps("TextOnImageTextPosition"), refresh, spDragTemplateImage);
}

// The size is worked out with the tile metrics as they are at the time of the call; when
// ThumbnailSize returns nothing, so does this.
std::optional<QSize> TfVelmora::GetThumbnailXY(TWinControl* tileTemplate, int size) {
  return ThumbnailSize(tileTemplate, TileMetrics(), size);
}

// When sbSequences is hidden, TorF has no effect and the splitter shrinks to a 2-pixel, disabled
// bar. Otherwise, with the title, the height is lTitle's height plus its Tag: 20 plus 6 gives 26.
// Without the title, the height is 12.
void TfVelmora::setSplitterTitle(bool TorF) {
  auto* splitter = Named<TSplitter>(QStringLiteral("splitGroupViewer"));
  // The splitter's caption is the title it paints.
  if (!Named<TControl>(QStringLiteral("sbSequences"))->Visible()) {
    splitter->SetHeight(2);
    splitter->SetCaption(QString());
    splitter->SetEnabled(false);
    return;
  }
  splitter->SetEnabled(true);
  splitter->SetHeight(TorF ? lTitle->Height() + int(lTitle->Tag()) : 12);
  splitter->SetCaption(TorF ? Xlate(QStringLiteral("My Presentations")) : QString());
}

// The bar is always filled. With an empty caption, nothing else is painted.
void TfVelmora::splitGroupViewerPaint(TObject* Sender) {
  auto* splitter = dynamic_cast<TSplitter*>(Sender);
  if (!splitter) return;
  TCanvas* canvas = splitter->Canvas();
  const QRect r = splitter->ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(RGB(76, 83, 89));
  canvas->FillRect(r);
  const QString title = splitter->Caption();
  if (title.isEmpty()) return;
  // The title in the title bar's font, its characters (without the line's leading) ending 5 pixels above the
  // bottom, unless that would take them to the bar's top edge: a pixel of the bar stays above them.
  canvas->Font()->Assign(lTitle->Font());
  canvas->Brush()->SetStyle(bsClear);
  // A negative font Height gives the character height in pixels directly. Otherwise the text is
  // measured. With r.height() 26 and characters 16, the text starts 5 below the top; with
  // r.height() 12, 12-5-16 is -11, so max gives 1.
  const int characters = lTitle->Font()->Height() < 0 ? -lTitle->Font()->Height() : canvas->TextHeight(title);
  canvas->TextOut(r.left() + 4, r.top() + std::max(1, r.height() - 5 - characters), title);
}

// The first visible box wins, in the order presentations, pictures, movies. The result is null
// when all three are hidden.
TWinControl* TfVelmora::VisibleListBox() {
  for (const char* name : {"sbPresentations", "sbPictures", "sbMovies"})
    if (auto* box = Named<TWinControl>(QString::fromLatin1(name)); box->Visible()) return box;
  return nullptr;
}

// The tile height is taken from the first child of the first holder that has one. If no box is
// visible or no holder has a tile, the move is left as it is.
void TfVelmora::splitGroupViewerMoved(TObject*) {
  TWinControl* box = VisibleListBox();
  if (!box) return;
  int tile = 0;
  for (int i = 0; i < box->ControlCount() && !tile; ++i)
    if (auto* holder = dynamic_cast<TWinControl*>(box->Controls(i)); holder && holder->ControlCount() > 0)
      tile = holder->Controls(0)->Height();
  if (!tile) return;
  auto* viewer = Named<TWinControl>(QStringLiteral("spGroupViewer"));
  auto* splitter = Named<TControl>(QStringLiteral("splitGroupViewer"));
  auto* sequences = Named<TControl>(QStringLiteral("sbSequences"));
  // A tile and a quarter stay above the splitter, and a tile below it.
  if (splitter->Top() < tile * 5 / 4) sequences->SetHeight(sequences->Height() - (tile * 5 / 4 - splitter->Top()));
  const int below =
      viewer->Height() - viewer->Margins()->Top() - viewer->Margins()->Bottom() - splitter->Top() - splitter->Height();
  if (below < tile) sequences->SetHeight(tile);
}

// The step does nothing during start-up and when sbSequences is hidden. The tile height here comes
// from pDragPanelInfo, not from a list.
void TfVelmora::spGroupViewerResize(TObject*) {
  if (IsDestroying()) return; // the parts may be gone
  auto* sequences = Named<TControl>(QStringLiteral("sbSequences"));
  if (StartupInProgress || !sequences->Visible()) return;
  TControl* box = VisibleListBox();
  if (!box) return;
  const int client = Named<TControl>(QStringLiteral("spGroupViewer"))->ClientHeight();
  const int splitter = Named<TControl>(QStringLiteral("splitGroupViewer"))->Height();
  const int tile = Named<TControl>(QStringLiteral("pDragPanelInfo"))->Height();
  // Each round gives up at most a tile's height; a round that gives up nothing ends it.
  for (int free = client - (box->Height() + splitter + sequences->Height()); free < 0;
       free = client - (box->Height() + splitter + sequences->Height())) {
    // sbSequences gives up height while it is taller than a tile, then the list box does. For
    // example, with a client of 500, a box of 300, a splitter of 12 and sequences of 250, free is
    // -62; with a tile of 80, sequences drops to 188.
    TControl* shrinking = tile < sequences->Height() ? sequences : box;
    const int before = shrinking->Height();
    shrinking->SetHeight(std::max(0, before - std::min(-free, tile)));
    if (shrinking->Height() == before) break;
  }
}

// --- Wiring.

void WireLayout(TfVelmora& Form) {
  // The favourite button of a tile is told from its corner buttons by its Tag.
  Form.Named<TControl>(QStringLiteral("sibFavorite"))->SetTag(kFavoriteButtonTag);
  // The handlers capture Form by reference, so Form must outlive the controls that call them.
  Form.Named<TControl>(QStringLiteral("spDragTemplate"))->OnResize = [&Form](TObject* Sender) {
    Form.spDragTemplateResize(Sender);
  };
  Form.Named<TControl>(QStringLiteral("spGroupViewer"))->OnResize = [&Form](TObject* Sender) {
    Form.spGroupViewerResize(Sender);
  };
  Form.Named<TSplitter>(QStringLiteral("splitGroupViewer"))->OnMoved = [&Form](TObject* Sender) {
    Form.splitGroupViewerMoved(Sender);
  };
  Form.Named<TSplitter>(QStringLiteral("splitGroupViewer"))->OnPaint = [&Form](TObject* Sender) {
    Form.splitGroupViewerPaint(Sender);
  };
  // Until these are assigned, other features that call the steps through Run skip them.
  Form.hooks.setDragPanelOptions = [&Form](bool withRefresh) { Form.setDragPanelOptions(withRefresh); };
  Form.hooks.ResetTextOnIcons = [&Form](bool refresh) { Form.ResetTextOnIcons(refresh); };
  Form.hooks.setSplitterTitle = [&Form](bool TorF) { Form.setSplitterTitle(TorF); };
}
