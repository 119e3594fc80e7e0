// The lists' tile templates every list tile is cloned from, sized for the tile options, the favourite button that
// suits the thumbnail size, and the group viewer: its splitter above the user's presentations and its boxes'
// heights.
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "library/LibraryLists.h"
#include "library/LibraryHost.h"
#include "library/ListsView.h"
#include "library/TileTemplates.h"
#include "library/lists/TileTidy.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionValues.h"
#include "uikit/templates/TemplateClone.h"

#include <algorithm>

namespace {

// The parts of the templates, in the order they are brought to the front.
const char* const kFrontParts[] = {"sDropBack",  "ssSearchMarker", "iDrop",       "iDropTitleScreen",
                                   "lDropTitle", "sDecoration",    "sibFavorite", "sDropMarker"};

// A template's part by the template part's name; nil when the template has none.
template <class T> T* Part(TWinControl* Template, const char* name) {
  // Returns null both when no part has that name and when the part is not a T.
  return dynamic_cast<T*>(GetSubControlByName(Template, QString::fromLatin1(name)));
}

} // namespace

// The third metric is the width of the form's sDropMarker control, not of the template's own
// marker.
TTileMetrics TListsView::TileMetrics() {
  TOptionValues& options = fProgram.Options();
  return {options.GetIntgerValue(QStringLiteral("IconBackdropEdge")),
          options.GetIntgerValue(QStringLiteral("IconBorder")),
          fForm.Named<TControl>(QStringLiteral("sDropMarker"))->Width()};
}

void TListsView::spDragTemplateResize(TObject* Sender) {
  auto* tileTemplate = dynamic_cast<TWinControl*>(Sender);
  if (!tileTemplate) return;
  const TTileTemplateParts parts = SortTileTemplate(tileTemplate);
  // The marker shape is remade only when the template has a marker and its Tag exceeds 100.
  if (parts.Marker && tileTemplate->Tag() > 100) setMarkerShape(tileTemplate);
  LayoutTileTemplate(tileTemplate, parts, TileMetrics(), sibFavoriteCurrent);
}

void TListsView::setDragPanelOptions(bool withRefresh, TXMLElement* shown) {
  const int width = TileTemplateWidth(TileMetrics(), fForm.Named<TControl>(QStringLiteral("iDrop"))->Width());
  // Must precede the resize below, since layout uses sibFavoriteCurrent. The width is computed
  // once and applied to both templates; a missing image template is skipped.
  SetsibFavoriteCurrent(lastThumbnailSize);
  for (TPanel* tileTemplate : {fDragTemplate, spDragTemplateImage}) {
    if (!tileTemplate) continue;
    tileTemplate->SetWidth(width);
    spDragTemplateResize(tileTemplate);
    // Parts are raised in kFrontParts order, so each one ends above the ones before it and
    // sDropMarker ends on top.
    for (const char* name : kFrontParts)
      if (TControl* part = Part<TControl>(tileTemplate, name)) part->BringToFront();
  }
  // Without refresh only the templates change. With refresh, the hanging indent and highlight are
  // reapplied under deferred updates, and pending messages are then processed.
  if (!withRefresh) return;
  DeferUpdate(fArea);
  SetHangingIndent(fProgram.Options().GetIntgerValue(QStringLiteral("HangingIndent")) != 0);
  HighlightActiveItem(nullptr, nullptr, shown);
  DeferUpdateEnd(fArea);
  Application()->ProcessMessages();
}

void TListsView::ResetTextOnIcon(int lines, bool overlap, bool refresh, TWinControl* tileTemplate) {
  TTileCaption caption;
  caption.Lines = lines;
  caption.Overlap = overlap;
  TOptionValues& options = fProgram.Options();
  caption.FontSize = options.GetIntgerValue(QStringLiteral("TextOnIconFontSize"));
  caption.Bold = options.GetBooleanValue(QStringLiteral("IconFontBold"));
  caption.VCompress = options.GetIntgerValue(QStringLiteral("ScreenVCompress"));
  // Applies caption options to the template's image, title, screen and back parts. Any part the
  // template lacks comes through as null.
  SetTileCaption(tileTemplate, Part<TImage>(tileTemplate, "iDrop"), Part<TSarnLabel>(tileTemplate, "lDropTitle"),
                 Part<TImage>(tileTemplate, "iDropTitleScreen"), Part<TControl>(tileTemplate, "sDropBack"), caption);
  if (!refresh) return;
  const bool pictures = tileTemplate == spDragTemplateImage;
  DeferUpdate(fArea);
  const std::initializer_list<TWinControl*> boxes = {fPictures}, tileBoxes = {fPresentations, fMovies, fSequences};
  // An open feature-set list would outlive the tiles it was opened over.
  auto* featureSets = fForm.Named<TSarnDropdown>(QStringLiteral("sddFeatureName"));
  const TTileTidy tidy{fInfoTemplate, QStringLiteral("lCaption"), fProgram.PictureCache()};
  // The pictures template tidies only the pictures box. The other template tidies the
  // presentations, movies and user's presentations boxes. The dropdown is closed before each box
  // is tidied.
  for (TWinControl* box : pictures ? boxes : tileBoxes) {
    featureSets->DDClick(nullptr);
    TidySubPanels(tidy, tileTemplate, box, false);
  }
  // The clones are cleared before the lists are rebuilt, so the new tiles are cloned from the
  // reformatted template.
  ClearTemplateClones(tileTemplate);
  RebuildTileLists(pictures);
  DeferUpdateEnd(fArea);
}

// Shows a modeless wait box during the work. Options are applied first without refresh, then
// captions are reset with a rebuild. Options are applied again with refresh to restore the indent
// and highlight around the shown item. The wait box is freed at the end.
void TListsView::ReformatTiles() {
  TMessageBox* wait =
      ShowMessageBoxModeless(fProgram.Xlate(QStringLiteral("Please wait while the user interface is reformatted")),
                             fProgram.Xlate(QStringLiteral("Please wait")));
  DeferUpdate(fArea);
  setDragPanelOptions(false, fProgram.Content().Current().Shown());
  ResetTextOnIcons(true);
  setDragPanelOptions(true, fProgram.Content().Current().Shown());
  DeferUpdateEnd(fArea);
  Free(wait);
}

// Both templates use the movie text line count, but each has its own overlap option.
void TListsView::ResetTextOnIcons(bool refresh) {
  TOptionValues& options = fProgram.Options();
  const int lines = options.GetIntgerValue(QStringLiteral("TextOnMovieTextLines"));
  auto overlaps = [&options](const char* option) {
    return options.GetStringValue(QString::fromLatin1(option)) == QStringLiteral("Overlap");
  };
  ResetTextOnIcon(lines, overlaps("TextOnMovieTextPosition"), refresh, fDragTemplate);
  if (spDragTemplateImage) ResetTextOnIcon(lines, overlaps("TextOnImageTextPosition"), refresh, spDragTemplateImage);
}

// Empty when ThumbnailSize gives no size for that template and size.
std::optional<QSize> TListsView::GetThumbnailXY(TWinControl* tileTemplate, int size) {
  return ::ThumbnailSize(tileTemplate, TileMetrics(), size);
}

std::optional<QSize> TListsView::TileSize() {
  return GetThumbnailXY(fDragTemplate, lastThumbnailSize);
}

void TListsView::SetHangingIndent(bool on) {
  for (TWinControl* box : {fMovies, fPresentations, fSequences, fPictures})
    for (TDragPanel* panel : GroupPanels(box))
      panel->SetHangingIndent(on);
}

void TListsView::setSplitterTitle(bool TorF) {
  TSplitter* splitter = fSplitter;
  // The splitter's caption is the title it paints.
  if (!fSequences->Visible()) {
    splitter->SetHeight(2);
    splitter->SetCaption(QString());
    splitter->SetEnabled(false);
    return;
  }
  splitter->SetEnabled(true);
  // With a title, the height is the program's title height. Without one, it is 12.
  splitter->SetHeight(TorF ? fProgram.TitleHeight() : 12);
  splitter->SetCaption(TorF ? fProgram.Xlate(QStringLiteral("My Presentations")) : QString());
}

void TListsView::ApplySplitterTitle() {
  setSplitterTitle(fProgram.Options().GetBooleanValue(QStringLiteral("SplitterTitle")));
}

void TListsView::splitGroupViewerPaint(TObject* Sender) {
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
  TFont& font = fProgram.TitleFont();
  canvas->Font()->Assign(&font);
  canvas->Brush()->SetStyle(bsClear);
  // For example, a font Height of -12 gives 12. In a 30-high bar the text starts 13 below the top.
  // In a 14-high bar, 14-5-12 is -3, which is raised to 1. A positive font height uses the
  // measured text height instead.
  const int characters = font.Height() < 0 ? -font.Height() : canvas->TextHeight(title);
  canvas->TextOut(r.left() + 4, r.top() + std::max(1, r.height() - 5 - characters), title);
}

// Uses Visible rather than IsControlShowing, and returns the first of the three boxes that is
// visible.
TWinControl* TListsView::VisibleListBox() {
  for (TWinControl* box : {fPresentations, fPictures, fMovies})
    if (box->Visible()) return box;
  return nullptr;
}

void TListsView::splitGroupViewerMoved() {
  TWinControl* box = VisibleListBox();
  if (!box) return;
  int tile = 0;
  // The tile height is the height of the first child of the first holder in the box that has any
  // children. With no tiles nothing is adjusted.
  for (int i = 0; i < box->ControlCount() && !tile; ++i)
    if (auto* holder = dynamic_cast<TWinControl*>(box->Controls(i)); holder && holder->ControlCount() > 0)
      tile = holder->Controls(0)->Height();
  if (!tile) return;
  TWinControl* viewer = fGroupViewer;
  TControl* splitter = fSplitter;
  TControl* sequences = fSequences;
  // A tile and a quarter stay above the splitter, and a tile below it.
  if (splitter->Top() < tile * 5 / 4) sequences->SetHeight(sequences->Height() - (tile * 5 / 4 - splitter->Top()));
  const int below =
      viewer->Height() - viewer->Margins()->Top() - viewer->Margins()->Bottom() - splitter->Top() - splitter->Height();
  if (below < tile) sequences->SetHeight(tile);
}

void TListsView::spGroupViewerResize() {
  TControl* sequences = fSequences;
  if (!sequences->Visible()) return;
  TControl* box = VisibleListBox();
  if (!box) return;
  const int client = fGroupViewer->ClientHeight();
  const int splitter = fSplitter->Height();
  const int tile = fInfoTemplate->Height();
  // Each round gives up at most a tile's height; a round that gives up nothing ends it.
  for (int free = client - (box->Height() + splitter + sequences->Height()); free < 0;
       free = client - (box->Height() + splitter + sequences->Height())) {
    // Worked trace: client 500, box 400, splitter 12 and sequences 150 give free of -62. With a
    // tile of 60, sequences shrinks by 60 to 90, leaving free at -2, and then shrinks to 88. Once
    // sequences is no taller than a tile, the box shrinks instead. The loop stops when a height
    // reaches 0.
    TControl* shrinking = tile < sequences->Height() ? sequences : box;
    const int before = shrinking->Height();
    shrinking->SetHeight(std::max(0, before - std::min(-free, tile)));
    if (shrinking->Height() == before) break;
  }
}

void TListsView::SetsibFavoriteCurrent(int size) {
  auto* small = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteSmall"));
  auto* medium = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteMedium"));
  auto* large = fForm.Named<TSarnImageButton>(QStringLiteral("sibFavoriteLarge"));
  TSarnImageButton* const buttons[] = {small, medium, large};
  // FavoriteButtonForSize gets the size and the medium and large buttons' heights. Its result must
  // be 0, 1 or 2 to index small, medium or large.
  sibFavoriteCurrent = buttons[FavoriteButtonForSize(size, medium->Height(), large->Height())];
}
