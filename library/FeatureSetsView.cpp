// The feature-set page: a tile per set with its picture, its name, its update badge and, after a search, the
// number of its presentations found; a click on a tile shows that set's presentations. Over the presentations a
// small panel names the set shown, as a drop-down to switch sets unless the options ask for the button alone.
#include "library/FeatureSetsView.h"

#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "content/ContentVocabulary.h"
#include "content/RefreshItems.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/FeatureSetGrid.h"
#include "library/FeatureSets.h"
#include "library/LibraryHost.h"
#include "library/Library.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/options/OptionValues.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QFontMetrics>
#include <QScopeGuard>

namespace {
// Each tile is named this prefix plus its set's index, so the third set's tile is
// "pFeatureSetTemplate_2". BuildTiles finds a tile it made before by that name. Tiles and TileOf
// know tiles by the prefix, and the template's own name lacks the underscore, so it never counts
// as a tile.
const QString kTilePrefix = QStringLiteral("pFeatureSetTemplate_");
// The enter and leave handlers compare the name's font colour with the hover colour to tell
// whether the tile is already lit, so each shift of the name is done and undone once.
constexpr TColor kNameColor = TColor(0x00A0FF), kHoverColor = TColor(0x57CCFD);
constexpr int kNameBackMargin = 3;
// The picture sits inside this edge on every side, so its room is the tile less twice this width.
constexpr int kEdgeWidth = 2; // the frame around a tile's picture

// The size the lines of text take in the font.
QSize TextSize(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  // Lines are split at CRLF, the separator BuildTiles uses before the "Found:" line.
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  int width = 0;
  for (const QString& line : lines)
    width = std::max(width, metrics.horizontalAdvance(line));
  // The width is the widest line's and the height is one line spacing per line, so a caption with
  // a found count is two line spacings high.
  return QSize(width, int(lines.size()) * metrics.lineSpacing());
}
} // namespace

// The controls are looked up on the form by name. fForgetGoing hands every removal from the
// content to Forget, so pointers to sets the view holds are cleared before they dangle.
TFeatureSetsView::TFeatureSetsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library)
    : fProgram(program), fHost(host), fLibrary(library), fForm(Form),
      fPage(Form.Named<TPanel>(QStringLiteral("spFeatureSet"))),
      fNamePanel(Form.Named<TPanel>(QStringLiteral("pFeatureSetName"))),
      fNameTimer(Form.Named<TTimer>(QStringLiteral("tFeatureSetName"))),
      fNames(Form.Named<TSarnDropdown>(QStringLiteral("sddFeatureName"))),
      fTemplate(Form.Named<TWinControl>(QStringLiteral("pFeatureSetTemplate"))),
      fPresentations(Form.Named<TWinControl>(QStringLiteral("sbPresentations"))), fArea(program.MainArea()),
      fSetButton(Form.Named<TControl>(QStringLiteral("sibFeatureSet"))),
      fTemplateName(Form.Named<TControl>(QStringLiteral("lFeaturesetName"))), fNameAlignment(TAlignment::taLeftJustify),
      fForgetGoing(program.Content().Removals(), [this](const TXMLGoing& going) { Forget(going); }) {
  // The name panel floats over the presentations' top right corner, where AdjustFeatureSetName puts it.
  fNamePanel->SetAlign(TAlign::alNone);
  // The tiles' update badge in the colours of the lists' badge, its count centred on it; the search marker in
  // the hover colour.
  auto* badge = Form.Named<TShape>(QStringLiteral("sFeaturesetUpdateCount"));
  badge->Brush()->SetColor(RGB(25, 93, 126));
  badge->Pen()->SetColor(RGB(25, 93, 126));
  auto* count = Form.Named<TLabel>(QStringLiteral("lFeaturesetUpdateCount"));
  count->Font()->SetColor(clWhite);
  count->SetAutoSize(false);
  count->SetAlignment(TAlignment::taCenter);
  count->SetLayout(TLabelLayout::tlCenter);
  // The count label is laid exactly over the badge shape, so its centred caption falls in the
  // badge's middle.
  count->SetBounds(badge->Left(), badge->Top(), badge->Width(), badge->Height());
  // The tiles' edge: a frame in the page's colour around the picture.
  auto* edge = Form.Named<TShape>(QStringLiteral("sFeatureSetEdge"));
  edge->Brush()->SetStyle(bsClear);
  // The frame takes the page's colour, so it blends with the page around the tile.
  edge->Pen()->SetColor(fPage->Color());
  edge->Pen()->SetWidth(kEdgeWidth);
  auto* marker = Form.Named<TShape>(QStringLiteral("ssSSearchMarker"));
  marker->Brush()->SetColor(kHoverColor);
  marker->Pen()->SetColor(kHoverColor);
}

TFeatureSetsView::~TFeatureSetsView() = default;

void TFeatureSetsView::Forget(const TXMLGoing& going) {
  // A removed set selected leaves no set selected until the next selectFeatureSet.
  if (going.Takes(fCurrent)) fCurrent = nullptr;
  // Each tile's picture holds its set's pointer in its Tag. Clearing it to 0 makes
  // iFeatureSetClick ignore clicks on that tile until BuildTiles sets it again.
  for (TWinControl* tile : Tiles())
    if (auto* picture = SubControl<TControl>(tile, "iFeatureSet"); picture && going.Takes(ElementOf(picture)))
      picture->SetTag(0);
}

TFeatureSetChoice TFeatureSetsView::selectFeatureSet(const QString& name) {
  TContentStore& content = fProgram.Content();
  // Without a features document nothing is selected, and fCurrent and fCurrentName stay as they
  // were.
  if (!content.FeaturesXML) return {};
  const TFeatureSetChoice choice = SelectFeatureSet(content, name, fCurrent);
  // fCurrent takes the choice even when it is null. fCurrentName changes only when a set was
  // chosen, so a name read from the settings or the command line survives a run without sets.
  fCurrent = choice.set;
  if (!choice.set) return choice;
  fCurrentName = choice.set->GetAttribute(cv::Name);
  LogIf(llFeatureSetSelection, QStringLiteral("FeatureSet: ") + fCurrentName);
  // The update count is refreshed through a posted message, and AdjustFeatureSetName puts the new
  // set's name in the panel and redraws it.
  PostMessageUnique(fForm.Handle(), WM_RefreshUpdateCount, 0, 0);
  AdjustFeatureSetName(true);
  return choice;
}

void TFeatureSetsView::PresentationShown(TXMLElement* presentation) {
  TContentStore& c = fProgram.Content();
  if (!fCurrent) return;
  // The presentation's Name goes into the SEQUENCE attribute of the element XMLFromParallel gives
  // for the selected set in the user notes. Nothing is written when there is no set or no such
  // element.
  if (TXMLElement* notes = c.XMLFromParallel(c.userNotesXML, fCurrent, true, 0))
    notes->SetAttribute(QStringLiteral("SEQUENCE"), presentation->GetAttribute(cv::Name));
}

void TFeatureSetsView::setFeatureNames() {
  TStringList names;
  for (const QString& name : FeatureSetNames(fProgram.Content()))
    names.Add(name);
  fNames->SetItems(names);
}

// Only direct children of the page that are windowed controls with the tile prefix count, in the
// page's control order, which matches the set order BuildTiles made them in.
QList<TWinControl*> TFeatureSetsView::Tiles() const {
  QList<TWinControl*> tiles;
  for (int i = 0; i < fPage->ControlCount(); ++i)
    if (auto* tile = dynamic_cast<TWinControl*>(fPage->Controls(i)); tile && tile->Name().startsWith(kTilePrefix))
      tiles << tile;
  return tiles;
}

// The sender and its parents are walked up until a control with the tile prefix sitting directly
// on the page is found. A control outside any tile gives null.
TWinControl* TFeatureSetsView::TileOf(TObject* Sender) const {
  // While the window is taken down, hiding a part sends the pointer's enter to a tile whose parts may be gone.
  if (fForm.IsDestroying()) return nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c; c = c->Parent())
    if (c->Name().startsWith(kTilePrefix) && c->Parent() == fPage) return static_cast<TWinControl*>(c);
  return nullptr;
}

void TFeatureSetsView::PageShown(TRefreshItem) {
  BuildTiles();
}

void TFeatureSetsView::FollowPage(TRefreshItem page) {
  const TXMLElement* sets = fProgram.Content().FeaturesXML;
  // The name panel shows only on the presentations page, and only when the features document has
  // at least one FEATURE element.
  fNamePanel->SetVisible(page == riPresentations && sets && sets->GetFirstElementByName(cv::FEATURE));
  if (page == riFeatureSet) fPage->Show();
}

void TFeatureSetsView::BuildTiles() {
  TWinControl* page = fPage;
  // Nothing is built while the page is hidden. The fBuilding flag stops a nested call, for example
  // one raised by a resize during building, and the scope guard clears the flag on every way out.
  if (!page->Visible() || fBuilding) return;
  fBuilding = true;
  const auto done = qScopeGuard([this] { fBuilding = false; });
  TContentStore& content = fProgram.Content();
  const QString alignment = fProgram.Options().GetStringValue(QStringLiteral("FeatureSetTextAlignment"));
  // Any option value other than Left or Center, an empty one included, right-justifies the names.
  fNameAlignment = alignment == QLatin1String("Left")     ? TAlignment::taLeftJustify
                   : alignment == QLatin1String("Center") ? TAlignment::taCenter
                                                          : TAlignment::taRightJustify;
  // count counts the sets walked and is also the index in each tile's name. After the loop it
  // tells how many tiles are in use.
  int count = 0;
  for (TXMLElement* set = content.FeaturesXML ? content.FeaturesXML->GetFirstElementByName(cv::FEATURE) : nullptr; set;
       set = content.FeaturesXML->GetNextElementByName(set), ++count) {
    const QString name = kTilePrefix + QString::number(count);
    auto* tile = dynamic_cast<TWinControl*>(page->FindChildControl(name));
    // A missing tile is cloned from the template, and its handlers are set only then, so a reused
    // tile never gets them twice.
    if (!tile) {
      tile = dynamic_cast<TWinControl*>(CloneComponent(fTemplate, name, QString(), page));
      // If cloning fails, building stops there: count holds the tiles made so far, and any later
      // tiles are freed below.
      if (!tile) break;
      if (auto* image = SubControl<TControl>(tile, "iFeatureSet")) {
        image->OnClick = [this](TObject* Sender) { iFeatureSetClick(Sender); };
        image->OnMouseEnter = [this](TObject* Sender) { iFeatureSetMouseEnter(Sender); };
        image->OnMouseLeave = [this](TObject* Sender) { iFeatureSetMouseLeave(Sender); };
      }
      if (auto* edge = SubControl<TControl>(tile, "sFeatureSetEdge")) {
        edge->OnMouseDown = [this](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
          sFeatureSetEdgeMouseDown(Sender, X, Y);
        };
        edge->OnMouseUp = [this](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
          sFeatureSetEdgeMouseUp(Sender, X, Y);
        };
      }
      for (const char* part : {"iFeatureSetOverlay", "lFeaturesetName", "iFeaturesetNameBack"})
        if (auto* c = SubControl<TControl>(tile, part)) {
          c->OnClick = [this](TObject* Sender) { iFeatureSetClick(Sender); };
          c->OnMouseLeave = [this](TObject* Sender) { iFeatureSetMouseLeave(Sender); };
        }
    }
    // An empty badge text hides both the badge shape and its count.
    const QString badge = FeatureSetUpdateBadge(set->GetAttribute(QStringLiteral("UPDATES")));
    for (const char* part : {"sFeaturesetUpdateCount", "lFeaturesetUpdateCount"})
      SubControl<TControl>(tile, part)->SetVisible(!badge.isEmpty());
    SubControl<TLabel>(tile, "lFeaturesetUpdateCount")->SetCaption(badge);
    QString caption = content.DisplayNameFromXML(set);
    const QString found = set->GetAttribute(QStringLiteral("FOUND"));
    // A found count shows only while a search is active and FOUND is neither empty nor "0". With
    // FOUND "12" the caption becomes the name, a line break, and "Found: 12".
    const bool hit = fLibrary.Search().Active() && !found.isEmpty() && found != QLatin1String("0");
    if (hit) caption += QStringLiteral("\r\nFound: ") + found;
    auto* label = SubControl<TLabel>(tile, "lFeaturesetName");
    label->SetCaption(caption);
    label->SetAlignment(fNameAlignment);
    label->Font()->SetColor(kNameColor);
    SubControl<TControl>(tile, "ssSSearchMarker")->SetVisible(hit);
    auto* image = SubControl<TImage>(tile, "iFeatureSet");
    // The set pointer kept in the picture's Tag is what iFeatureSetClick reads back and what
    // Forget clears.
    image->SetTag(reinterpret_cast<intptr_t>(set));
    TPicture* picture = nullptr;
    TImageCache* cache = fProgram.PictureCache();
    // A picture is loaded only with a cache and a PREVIEW path. A failed load is logged and leaves
    // the picture null, so the tile's old graphic is cleared on the next line.
    if (const QString preview = set->GetAttribute(QStringLiteral("PREVIEW")); cache && !preview.isEmpty()) {
      try {
        picture = cache->GetImage(content.ExpandPath(content.basePath + '\\' + preview));
      } catch (const std::exception& e) {
        LogIf(llListRefresh, QStringLiteral("Feature set picture %1: %2").arg(preview, QString::fromUtf8(e.what())));
      }
    }
    image->Picture()->SetGraphic(picture ? picture->Graphic() : nullptr);
    image->SetStretch(true);
    // A rebuilt tile starts unlit: its overlay is hidden until the pointer enters again.
    SubControl<TControl>(tile, "iFeatureSetOverlay")->Hide();
    tile->Show();
  }
  // Tiles left over from a longer list are freed. With 5 tiles and 3 sets, tiles 3 and 4 go.
  const QList<TWinControl*> tiles = Tiles();
  for (qsizetype i = count; i < tiles.size(); ++i)
    Free(tiles[i]);
  spFeatureSetResize();
}

void TFeatureSetsView::spFeatureSetResize() {
  TWinControl* page = fPage;
  const QList<TWinControl*> tiles = Tiles();
  // With no tiles there is nothing to lay out, and CommonFeatureSetFontSize is not reached.
  if (tiles.isEmpty()) return;
  TFeatureSetGridLayout grid;
  grid.count = int(tiles.size());
  grid.client = page->ClientRect();
  TPadding* padding = page->Padding();
  const bool reachesBottom = page->Parent() && page->Top() + page->Height() >= page->Parent()->ClientHeight();
  // The left padding counts only when the page starts at its parent's left edge. The bottom
  // padding counts only when the page reaches its parent's bottom.
  grid.margins = QMargins(page->Left() > 0 ? 0 : padding->Left(), padding->Top(), padding->Right(),
                          reachesBottom ? padding->Bottom() : 0);
  grid.tilePadding = fTemplate->Padding()->Left();
  grid.bottomBorder = fProgram.BottomBorder()->Height();
  // Tiles run across then down unless the option is exactly "DownThenAcross".
  grid.acrossThenDown =
      fProgram.Options().GetStringValue(QStringLiteral("FeatureSetOrder")) != QLatin1String("DownThenAcross");
  const TXMLElement* product = fProgram.Content().CurrentProductXML;
  const TXMLElement* columns = product ? product->GetFirstElementByName(QStringLiteral("Columns")) : nullptr;
  // Gaps are filled unless the product's Columns element has a FILLGAP attribute whose value reads
  // as false.
  grid.fillGap = !columns || !columns->hasAttribute(QStringLiteral("FILLGAP")) ||
                 TSarnOptionsDlg::BooleanFromValue(columns->GetAttribute(QStringLiteral("FILLGAP")));
  grid.columns = FeatureSetColumns(grid.count, grid.client.width(), grid.client.height(),
                                   columns ? columns->GetAttribute(QStringLiteral("Value")) : QString());
  const std::vector<QRect> cells = FeatureSetCells(grid);
  for (qsizetype i = 0; i < tiles.size(); ++i)
    tiles[i]->SetBounds(cells[i].x(), cells[i].y(), cells[i].width(), cells[i].height());
  // Every name in one size: the last pass fitted each tile at the size all of them take.
  CommonFeatureSetFontSize(int(tiles.size()), [&tiles, this](int index, int start) {
    // The start size travels in the tile's Tag, because FitName reads its first size from the Tag
    // and leaves the size it settled on there.
    tiles[index]->SetTag(start);
    pFeatureSetTemplateResize(tiles[index]);
    return int(tiles[index]->Tag());
  });
}

void TFeatureSetsView::pFeatureSetTemplateResize(TWinControl* tile) {
  const QSize size(tile->Width(), tile->Height());
  // The picture covers the tile within its edge, which frames it and takes presses of its own.
  auto* edge = SubControl<TShape>(tile, "sFeatureSetEdge");
  edge->SetBounds(0, 0, size.width(), size.height());
  // The inner room is clamped at zero, so a tile narrower than both edges gives an empty picture
  // area rather than a negative one.
  const QSize inner(std::max(0, size.width() - 2 * kEdgeWidth), std::max(0, size.height() - 2 * kEdgeWidth));
  auto* image = SubControl<TImage>(tile, "iFeatureSet");
  const QSize picture(image->Picture()->Width(), image->Picture()->Height());
  // Without a picture the image fills the inner room. Otherwise FeatureSetPictureRect places the
  // picture in it. Either way the rectangle is moved in by the edge width.
  const QRect cover = (picture.isEmpty() ? QRect(QPoint(0, 0), inner) : FeatureSetPictureRect(picture, inner))
                          .translated(kEdgeWidth, kEdgeWidth);
  image->SetBounds(cover.x(), cover.y(), cover.width(), cover.height());
  auto* overlay = SubControl<TImage>(tile, "iFeatureSetOverlay");
  // The glow bitmap is made again only when the tile's size changed or the overlay has no picture
  // yet.
  if (overlay->Width() != size.width() || overlay->Height() != size.height() || overlay->Picture()->Width() == 0) {
    overlay->Picture()->Bitmap()->SetImage(FeatureSetGlow(size));
    overlay->SetBounds(0, 0, size.width(), size.height());
  }
  FitName(tile);
  auto* marker = SubControl<TControl>(tile, "ssSSearchMarker");
  // The search marker keeps 4 pixels from the tile's top and right edges.
  marker->SetBounds(size.width() - marker->Width() - 4, 4, marker->Width(), marker->Height());
}

// The name from the size in the tile's Tag down (not below the smallest) until it fits the tile less the label's
// offset on each side; the Tag gives back the size taken.
void TFeatureSetsView::FitName(TWinControl* tile) {
  auto* label = SubControl<TLabel>(tile, "lFeaturesetName");
  // The template name's left offset is used as the margin on every side of the name.
  const int offset = fTemplateName->Left();
  const QSize room(tile->Width() - 2 * offset, tile->Height() - 2 * offset);
  TFont* font = label->Font();
  // Fitting starts at the size in the Tag, raised to the smallest size if the Tag is below it.
  font->SetSize(std::max(kMinFeatureSetFontSize, int(tile->Tag())));
  QSize text = TextSize(font->ToQFont(), label->Caption());
  // The size drops one point at a time while the text is too wide or too high. A caption still too
  // large at the smallest size stays at that size.
  while (font->Size() > kMinFeatureSetFontSize && (text.width() > room.width() || text.height() > room.height())) {
    font->SetSize(font->Size() - 1);
    text = TextSize(font->ToQFont(), label->Caption());
  }
  tile->SetTag(font->Size());
  // Only the width is clamped to the room. The label keeps the text's full height.
  const int width = std::min(text.width(), std::max(0, room.width()));
  const int left = fNameAlignment == TAlignment::taLeftJustify ? offset
                   : fNameAlignment == TAlignment::taCenter    ? (tile->Width() - width) / 2
                                                               : tile->Width() - offset - width;
  // The name sits at the bottom of the tile, the offset above its lower edge.
  const int top = tile->Height() - offset - text.height();
  label->SetBounds(left, top, width, text.height());
  lFeaturesetNameResize(label); // moved, perhaps at the same size
}

void TFeatureSetsView::lFeaturesetNameResize(TObject* Sender) {
  auto* label = dynamic_cast<TControl*>(Sender);
  // A label whose parent has no back image is left alone.
  auto* back = label && label->Parent() ? SubControl<TImage>(label->Parent(), "iFeaturesetNameBack") : nullptr;
  if (!back) return;
  // A dark see-through back keeps the name readable on any picture.
  const QRect around =
      label->BoundsRect().adjusted(-kNameBackMargin, -kNameBackMargin, kNameBackMargin, kNameBackMargin);
  // The see-through bitmap is made again only when the size around the name changes. An empty
  // label skips this but still moves the back.
  if (around.isValid() && QSize(back->Picture()->Width(), back->Picture()->Height()) != around.size()) {
    QImage shade(around.size(), QImage::Format_ARGB32);
    shade.fill(QColor(0, 0, 0, 150));
    back->Picture()->Bitmap()->SetImage(shade);
  }
  back->SetBounds(around.x(), around.y(), around.width(), around.height());
}

void TFeatureSetsView::iFeatureSetMouseEnter(TObject* Sender) {
  TWinControl* tile = TileOf(Sender);
  if (!tile) return;
  auto* label = SubControl<TLabel>(tile, "lFeaturesetName");
  if (label->Font()->Color() != kHoverColor) {
    label->Font()->SetColor(kHoverColor);
    // The name moves one pixel right and down while lit; iFeatureSetMouseLeave moves it back.
    label->SetBounds(label->Left() + 1, label->Top() + 1, label->Width(), label->Height());
  }
  // The order of the calls sets the stacking: the overlay goes over the picture, the name over the
  // overlay, and the badge on top of both.
  auto* overlay = SubControl<TControl>(tile, "iFeatureSetOverlay");
  overlay->SetCursor(crHandPoint);
  overlay->Show();
  overlay->BringToFront();
  label->BringToFront();
  for (const char* part : {"sFeaturesetUpdateCount", "lFeaturesetUpdateCount"})
    SubControl<TControl>(tile, part)->BringToFront();
}

void TFeatureSetsView::iFeatureSetMouseLeave(TObject* Sender) {
  TWinControl* tile = TileOf(Sender);
  if (!tile) return;
  // Moving from the picture onto the overlay or the name over it is no leaving.
  const QPoint at = tile->ScreenToClient(Screen()->CursorPos());
  // The leave fires when the pointer passes onto a part over the picture. Only a pointer outside
  // the tile's rectangle unlights it.
  if (QRect(0, 0, tile->Width(), tile->Height()).contains(at)) return;
  auto* label = SubControl<TLabel>(tile, "lFeaturesetName");
  if (label->Font()->Color() == kHoverColor) {
    label->Font()->SetColor(kNameColor);
    label->SetBounds(label->Left() - 1, label->Top() - 1, label->Width(), label->Height());
  }
  SubControl<TControl>(tile, "iFeatureSetOverlay")->Hide();
}

void TFeatureSetsView::iFeatureSetClick(TObject* Sender) {
  TWinControl* tile = TileOf(Sender);
  // A tile whose Tag is 0, cleared by Forget, gives no set, and the click does nothing.
  const auto* set = tile ? reinterpret_cast<TXMLElement*>(SubControl<TControl>(tile, "iFeatureSet")->Tag()) : nullptr;
  if (!set) return;
  // The set is selected by its Name, which SelectFeatureSet matches before falling back to the
  // previous or first set.
  selectFeatureSet(set->GetAttribute(cv::Name));
  fLibrary.Search().UpdateSearchCaption();
  fHost.ShowSetPage();
}

void TFeatureSetsView::sFeatureSetEdgeMouseDown(TObject* Sender, int X, int Y) {
  fEdgePressed = Sender;
  fEdgePressAt = QPoint(X, Y);
}

void TFeatureSetsView::sFeatureSetEdgeMouseUp(TObject* Sender, int X, int Y) {
  // std::exchange clears the press on every release. A release counts as a click only on the same
  // edge and at the very point of the press.
  const bool click = Sender && Sender == std::exchange(fEdgePressed, nullptr) && fEdgePressAt == QPoint(X, Y);
  if (click) iFeatureSetClick(Sender);
}

void TFeatureSetsView::DefaultSettings() {
  // The empty default lets SelectFeatureSet fall back to the previous set, or else the first.
  fProgram.Settings().SetDefault(QStringLiteral("FeatureSet"), QString());
}

void TFeatureSetsView::ReadSettings(const std::optional<QString>& commandLine) {
  // A command-line name takes the place of the stored one.
  fCurrentName = commandLine.value_or(fProgram.Settings().GetString(QStringLiteral("FeatureSet")));
  // This needs WireFeatureSets to have made fTransparencyOption first.
  fTransparencyOption->Apply();
}

void TFeatureSetsView::WriteSettings() {
  fProgram.Settings().SetString(QStringLiteral("FeatureSet"), fCurrentName);
}

bool TFeatureSetsView::ListsSet(const QString& name) const {
  // The match is exact against the drop-down's items, that is the shown names.
  return fNames->items().IndexOf(name) >= 0;
}

void TFeatureSetsView::CloseNameList() {
  fNames->DDClick(nullptr);
}

void TFeatureSetsView::sddFeatureNameChange() {
  const QString chosen = fNames->Selected();
  // Choosing the set already shown does nothing.
  if (fCurrent && chosen == fProgram.Content().DisplayNameFromXML(fCurrent)) return;
  fChosen = chosen;
  // The message is posted only once while one is pending, so several changes before it arrives
  // become one, with the latest choice in fChosen.
  PostMessageUnique(fForm.Handle(), WM_FeatureSetChange, 0, 0);
}

void TFeatureSetsView::WMFeatureSetChange(TMessage&) {
  LogIf(llFeatureSetMessage, QStringLiteral("WM_FeatureSetChange:") + fChosen);
  TInfoView& info = fLibrary.Info();
  // The information panel takes the presentation the new set shows.
  info.SetPresInfo(selectFeatureSet(fChosen).infoPresentation);
  // The page is forgotten before the presentations' page button is pressed, so that page is set up
  // again for the new set.
  fHost.ForgetPage();
  fLibrary.Search().UpdateSearchCaption();
  info.CheckInfoVisible();
  fProgram.PressPageButton(riPresentations);
}

void TFeatureSetsView::AdjustFeatureSetName(bool andRedraw) {
  TWinControl* panel = fNamePanel;
  TControl* button = fSetButton;
  // "Never" hides the drop-down and leaves only the button.
  const bool named = fProgram.Options().GetStringValue(QStringLiteral("FeatureSetName")) != QLatin1String("Never");
  fNames->SetVisible(named);
  int width = button->Width() + 8;
  if (named) {
    // Before any set is selected, the panel shows the stored name.
    const QString shown = fCurrent ? fProgram.Content().DisplayNameFromXML(fCurrent) : fCurrentName;
    fNames->SetSelected(shown);
    fNames->SetBounds(4, fNames->Top(), fNames->PreferredWidth(), fNames->PreferredHeight());
    // With a drop-down 120 wide and a button 24 wide, the button goes to 4+120+12=136 and the
    // panel is 136+24+4=164 wide.
    button->SetLeft(fNames->Left() + fNames->Width() + 12);
    width = button->Left() + button->Width() + 4;
  } else {
    button->SetLeft(4);
  }
  const int height = std::max(button->Top() + button->Height(), fNames->Top() + fNames->Height()) + 4;
  TWinControl* box = fPresentations;
  const QPoint at = fArea->ScreenToClient(box->ClientToScreen(QPoint(0, 0)));
  // The panel is placed in the main area's coordinates, flush with the presentations' right side
  // and 4 pixels below their top.
  panel->SetBounds(at.x() + box->ClientWidth() - width, at.y() + 4, width, named ? height : button->Height() + 8);
  if (andRedraw && panel->Visible()) {
    panel->BringToFront();
    panel->Repaint();
  }
}

void TFeatureSetsView::HideFeatureSetName(bool hide) {
  // An opaque panel is only laid out again; hiding it while scrolling is needed only when it is
  // see-through.
  if (!fTransparent) {
    AdjustFeatureSetName(false);
    return;
  }
  // Hiding starts the timer that brings the panel back. The message carries 1 in LParam when
  // hiding and 0 otherwise.
  if (hide) {
    fNamePanel->Hide();
    fNameTimer->SetEnabled(true);
  }
  PostMessage(fForm.Handle(), WM_FeatureSetName, 0, hide ? 1 : 0);
}

void TFeatureSetsView::WMFeatureSetName(TMessage& Message) {
  // While the timer runs, every message restarts it, so the panel returns only once the scrolling
  // has been still for a full interval.
  if (fNameTimer->Enabled()) {
    fNameTimer->SetEnabled(false);
    fNameTimer->SetEnabled(true);
  } else if (Message.LParam == 0 && fNamePanel->Visible()) {
    fNamePanel->Repaint();
    fNames->Repaint();
  }
}

void TFeatureSetsView::tFeatureSetNameTimer() {
  // The timer fires once per start; the code below restarts it when the panel must wait longer.
  fNameTimer->SetEnabled(false);
  TWinControl* panel = fNamePanel;
  if (!fTransparent) {
    panel->Show();
    return;
  }
  TWinControl* box = fPresentations;
  // The panel stays hidden when the presentations are not showing or there are no feature sets.
  if (!IsControlShowing(box) || !fProgram.Content().FeaturesXML) return;
  // While the presentations' updates are deferred, showing is put off to the next tick.
  if (fProgram.UpdatesDeferred(box)) {
    fNameTimer->SetEnabled(true);
    return;
  }
  AdjustFeatureSetName(false);
  panel->Show();
  // The posted message, with LParam 0, repaints the panel once the presentations have painted
  // under it.
  PostMessage(fForm.Handle(), WM_FeatureSetName, 0, 0);
}

void TFeatureSetsView::SetFeatureNameTransparency(bool transparent) {
  fTransparent = transparent;
  // Only a panel of the own panel class can be made see-through. Opacity is always the opposite of
  // the option.
  if (auto* panel = dynamic_cast<TSarnPanel*>(fNamePanel)) panel->SetIsOpaque(!transparent);
}

bool TFeatureSetsView::NameShown() const {
  // A running timer counts as shown, since the panel is on its way back.
  return fNamePanel->Visible() || fNameTimer->Enabled();
}

void TFeatureSetsView::FreeTiles() {
  // Controls are freed from the last down to index 1, which keeps indices valid while freeing and
  // keeps the control at index 0.
  for (int i = fPage->ControlCount() - 1; i >= 1; --i)
    Free(fPage->Controls(i));
}
