// The lists as the user works in them: activating a group's panel (which makes its list the current one), marking
// the item shown and the updated, moved and found tiles, scrolling a list or an item into view, and the labels that
// name the current list and item.
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/LibraryHost.h"
#include "library/ListsView.h"
#include "library/NearPanels.h"
#include "library/NearTiles.h"
#include "library/PresentationsView.h"
#include "library/UpdateMarkers.h"
#include "library/info/InfoView.h"
#include "library/lists/TileHighlight.h"
#include "library/search/SearchView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/options/OptionValues.h"

namespace {
bool IsGroupElement(const TXMLElement* e) {
  if (!e) return false;
  const QString name = e->Name();
  return name == cv::SEQUENCE || name == cv::PRESENTATION || name == cv::MOVIEGROUP || name == cv::IMAGEGROUP ||
         name == cv::ALBUM;
}
} // namespace

// Returns the box for a list element. The element's name, together with the store's effective
// sequence tag, picks a box kind, and the form is searched for a control with that kind's name. A
// null element, the store's nilSequenceXML, or a kind that ListBoxName gives no name for all yield
// null.
TWinControl* TListsView::sbFromXML(TXMLElement* xml) {
  TContentStore& content = fProgram.Content();
  if (!xml || xml == content.nilSequenceXML) return nullptr;
  const char* name = ListBoxName(ListBoxOf(xml->Name(), content.effectivetagSequence()));
  return name ? fForm.Named<TWinControl>(QString::fromLatin1(name)) : nullptr;
}

// Checks the presentations, movies and pictures boxes in that order and returns the first that is
// showing. The user's presentations box, fSequences, is never returned. Returns null when none of
// the three shows.
TWinControl* TListsView::sbFromVisible() {
  for (TWinControl* box : {fPresentations, fMovies, fPictures})
    if (IsControlShowing(box)) return box;
  return nullptr;
}

// Only an element that maps to a scroll box is handled. Every group panel carrying xml is scrolled
// to in turn, so if several match, the last one ends in view.
void TListsView::ScrollInView(TXMLElement* xml) {
  auto* box = dynamic_cast<TScrollBox*>(sbFromXML(xml));
  if (!box) return;
  for (TDragPanel* panel : GroupPanels(box))
    if (ElementOf(panel) == xml) box->ScrollInView(panel);
}

// Does nothing unless box is a scroll box and there is an item to find.
void TListsView::ScrollItemInView(TXMLElement* xml, TWinControl* box) {
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  if (!scroll || !xml) return;
  // The pictures box is left to fPictureTiles, which scrolls by itself. The panel and tile walk
  // below is not used for it.
  if (box == fPictures) {
    fPictureTiles->ScrollTo(box, xml);
    return;
  }
  // A bare panel holding the item is filled first, to have its tile.
  if (box == fSequences) fSequencePanels->FillHolding(xml);
  // Only a visible tile is scrolled to. A hidden tile for the same element is passed over.
  for (TDragPanel* panel : GroupPanels(box))
    for (TWinControl* tile : PanelTiles(panel))
      if (ElementOf(tile) == xml && tile->Visible()) scroll->ScrollInView(tile);
}

// A set ignoreNextActivate swallows exactly one activation and then clears itself.
void TListsView::ClickToActivatePanel(TObject* Sender) {
  if (ignoreNextActivate) {
    ignoreNextActivate = false;
    return;
  }
  // Clicks on a label, on a drag panel itself, or on a control whose name starts with "iTopMarker"
  // also clear the group's update mark. Clicks on other senders, such as tiles, activate the group
  // without clearing it.
  const bool resetIsUpdate = dynamic_cast<TLabel*>(Sender) || dynamic_cast<TDragPanel*>(Sender) ||
                             (dynamic_cast<TControl*>(Sender) &&
                              static_cast<TControl*>(Sender)->Name().startsWith(QStringLiteral("iTopMarker")));
  ClickToActivatePanelX(Sender, nullptr, true, resetIsUpdate);
}

// Ends any in-place edit in the presentations view before the panels change. It then walks up from
// Sender to the nearest drag panel whose element is a group; a Sender with no such ancestor is
// ignored. The panel is filled, the info view and update colours follow, the panel becomes the
// current list, and finally its target tile or the panel itself is scrolled into view.
void TListsView::ClickToActivatePanelX(TObject* Sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) {
  fLibrary.Presentations().EndInPlaceEdit();
  TDragPanel* panel = nullptr;
  TWinControl* box = nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c && !panel; c = c->Parent()) {
    if (auto* scrollBox = dynamic_cast<TScrollBox*>(c); scrollBox && !box) box = scrollBox;
    if (auto* p = dynamic_cast<TDragPanel*>(c); p && IsGroupElement(ElementOf(p))) panel = p;
  }
  if (!panel) return;
  // A panel activated shows its group, with its tiles.
  fSequencePanels->Fill(panel);
  // The walk above stops at the panel, and the box normally lies above it. So the box is looked
  // for again, starting at the panel's parent.
  if (!box)
    for (TControl* c = panel->Parent(); c && !box; c = c->Parent())
      box = dynamic_cast<TScrollBox*>(c);
  TXMLElement* group = ElementOf(panel);
  TInfoView& info = fLibrary.Info();
  // The group becomes the info view's presentation only when its Text attribute is non-empty.
  // Otherwise the choice is set to null.
  info.ChoosePresentation(group->GetAttributeEx(cv::Text).isEmpty() ? nullptr : group);
  // The user's presentations are not played from while the program keeps to the presentations.
  TContentStore& content = fProgram.Content();
  if (group->Name() == content.effectivetagSequence() &&
      fProgram.Options().GetBooleanValue(QStringLiteral("RestrictToPresentaton")))
    return;
  // The colours are reset to kGroupColors[0] and [1] only when ClearGroupUpdate reports that it
  // cleared a mark.
  if (resetIsUpdate && TUpdateMarkers(content).ClearGroupUpdate(group)) {
    panel->SetActiveColor(kGroupColors[0]);
    panel->SetInactiveColor(kGroupColors[1]);
  }
  SetActiveSequencePanel(panel, scrollTo);
  fHost.ListActivated();
  info.SetPresInfo(group);
  TContrastColors& colors = *fHost.Parts().colors;
  panel->SetTitle(QString(QChar(1)), [&colors](TColor c, bool) { return colors.ContrastColorBias(c); });
  // With no box, or with scroll false, activation ends after highlighting.
  if (!box || !scroll) return;
  // The target is scrollTo when one is given. Otherwise it is the item that SetActiveSequencePanel
  // just made current.
  TXMLElement* target = scrollTo ? scrollTo : content.Current().Item();
  // For the pictures box, fPictureTiles is tried first. Only when it does not scroll does the tile
  // search below run.
  if (box == fPictures && fPictureTiles->ScrollTo(box, target, panel)) return;
  TWinControl* tile = nullptr;
  // Keeps the first tile in the panel whose element is the target. If there is none, or there is
  // no target, the panel itself is scrolled into view.
  for (TWinControl* t : PanelTiles(panel))
    if (!tile && target && ElementOf(t) == target) tile = t;
  if (auto* scrollBox = dynamic_cast<TScrollBox*>(box))
    scrollBox->ScrollInView(tile ? static_cast<TControl*>(tile) : panel);
}

// Makes the panel's list the store's current list. For example, if the current item belongs to
// another list and has FILENAME "a.jpg", this list's elements with the same tag name are searched
// for FILENAME "a.jpg". If the item has an empty FILENAME, Name is compared instead. With no
// match, the list's item at index 0 is used. If that is null too, the old item is passed to
// Select.
void TListsView::SetActiveSequencePanel(TDragPanel* panel, TXMLElement* scrollTo) {
  TXMLElement* list = ElementOf(panel);
  if (!list) return;
  TContentStore& store = fProgram.Content();
  // The item shown stays current when the list holds it; else the list's entry for the same file or name,
  // else its first item as shown.
  TXMLElement* item = store.Current().Item();
  if (!item || item->Owner() != list) {
    TXMLElement* found = nullptr;
    if (item) {
      const QString tag = item->GetAttribute(cv::FILENAME).isEmpty() ? cv::Name : cv::FILENAME;
      for (TXMLElement* e = list->GetFirstElementByName(item->Name()); e && !found; e = list->GetNextElementByName(e))
        if (e->GetAttribute(tag) == item->GetAttribute(tag)) found = e;
    }
    if (!found) found = store.ListItemAt(list, 0);
    if (found) item = found;
  }
  // The steps after Select read the item back from the store's current state rather than using the
  // local item.
  store.Current().Select(list, item, TContentStore::getSequenceName(list));
  TWinControl* box = sbFromXML(list);
  ScrollItemInView(scrollTo ? scrollTo : store.Current().Item(), box);
  UpdateSequenceNameLabel();
  HighlightActiveItem(box, panel, store.Current().Item());
}

// Marks one item as current across every showing list box. A missing box or panel is found from
// the store's current list. Each group panel becomes active only if it is that panel. A tile is
// marked current only inside that panel, so the same item in another panel stays unmarked. Each
// box is invalidated afterwards so it repaints.
void TListsView::HighlightActiveItem(TWinControl* box, TDragPanel* panel, TXMLElement* item) {
  TXMLElement* list = fProgram.Content().Current().List();
  if (!box) box = sbFromXML(list);
  if (!panel)
    for (TDragPanel* p : GroupPanels(box))
      if (list && ElementOf(p) == list) panel = p;
  fHighlighted = item;
  for (TWinControl* listBox : {fMovies, fPictures, fSequences, fPresentations}) {
    if (!IsControlShowing(listBox)) continue;
    const TTileTextStyle style = TileTextStyle(listBox);
    for (TDragPanel* p : GroupPanels(listBox)) {
      if (!ElementOf(p)) continue;
      // Active state is set before the tiles are highlighted, because HighlightTile picks its base
      // colour from panel->Active().
      p->SetActive(p == panel);
      for (TWinControl* tile : PanelTiles(p))
        HighlightTile(style, p, tile, p == panel && ElementOf(tile) == item);
    }
    listBox->Invalidate();
  }
}

// Worked trace for fSequences: pictures is false and movies is true. So overlap reads
// TextOnMovieTextPosition, and screen is TextOnImageShadeScreen combined with
// TextOnMovieTextPosition. For fPresentations, movies is false, so overlap reads
// TextOnImageTextPosition while screen still uses the movie position.
TTileTextStyle TListsView::TileTextStyle(TWinControl* listBox) {
  TOptionValues& options = fProgram.Options();
  // The animations and the user's presentations follow the animations' caption options, the others the
  // pictures'; the shaded screen follows the animations' except on the pictures page.
  const bool pictures = listBox == fPictures;
  const bool movies = !pictures && listBox != fPresentations;
  const auto isOverlap = [&options](const char* option) {
    return options.GetStringValue(QString::fromLatin1(option)) == QLatin1String("Overlap");
  };
  TTileTextStyle style;
  style.overlap = isOverlap(movies ? "TextOnMovieTextPosition" : "TextOnImageTextPosition");
  style.screen = options.GetBooleanValue(QStringLiteral("TextOnImageShadeScreen")) &&
                 isOverlap(pictures ? "TextOnImageTextPosition" : "TextOnMovieTextPosition");
  return style;
}

// Builds a TTileState from four things: the current flag, whether the tile's element is updated,
// whether it is moved, and whether it is a search hit. TileHighlight turns that state into
// colours. Tile parts are found by name, and any part the tile lacks is skipped. A tile without an
// element is left untouched.
void TListsView::HighlightTile(const TTileTextStyle& style, TDragPanel* panel, TWinControl* tile, bool current) {
  TXMLElement* e = ElementOf(tile);
  if (!e) return;
  const TUpdateMarkers marks(fProgram.Content());
  TContrastColors& colors = *fHost.Parts().colors;
  const TSearchView& search = fLibrary.Search();
  TTileState state;
  state.current = current;
  state.updated = marks.IsItemUpdated(e);
  state.moved = marks.IsItemMoved(e);
  state.searchHit = search.SearchSelect(e);
  const TColor panelColor = panel->Active() ? panel->activeColor() : panel->inactiveColor();
  const TTileHighlight h =
      TileHighlight(state, style, panelColor, [&colors](TColor c) { return colors.ContrastColorBiasWhite(c); });
  if (auto* back = SubControl<TShape>(tile, "sDropBack")) {
    back->Brush()->SetColor(h.fill);
    back->Pen()->SetColor(h.pen);
  }
  if (auto* marker = SubControl<TControl>(tile, "ssSearchMarker")) marker->SetVisible(h.searchMarker);
  if (auto* title = SubControl<TSarnLabel>(tile, "lDropTitle")) title->Font()->SetColor(h.text);
  // The title screen is replaced only while it is visible. Its picture is copied from the form's
  // iNewScreen or iWhiteScreen image.
  if (auto* screen = SubControl<TImage>(tile, "iDropTitleScreen"); screen && screen->Visible())
    screen->Picture()->Assign(
        fForm.Named<TImage>(h.newScreen ? QStringLiteral("iNewScreen") : QStringLiteral("iWhiteScreen"))->Picture());
}

void TListsView::UpdateSequenceNameLabel() {
  TContentStore& store = fProgram.Content();
  TXMLElement* list = store.Current().List();
  // The nil sequence and the MOVIES and IMAGES lists get an empty caption. Any other current list
  // shows its display name.
  const bool named = list && list != store.nilSequenceXML && list->Name() != cv::MOVIES && list->Name() != cv::IMAGES;
  fSequenceName->SetCaption(named ? store.DisplayNameFromXML(list) : QString());
  if (named && !list->GetAttributeEx(cv::Text).isEmpty() &&
      !fProgram.Options().GetBooleanValue(QStringLiteral("RestrictToPresentaton")))
    fLibrary.Info().ChoosePresentation(list);
}

// Only direct children of parent that are drag panels with an info area are visited. In each, the
// hint of the lCaption control is turned on or off.
void TListsView::SetCaptionHints(TWinControl* parent, bool on) {
  for (int i = 0; parent && i < parent->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TDragPanel*>(parent->Controls(i)); panel && panel->InfoArea())
      if (auto* caption = SubControl<TControl>(panel->InfoArea(), "lCaption")) caption->SetShowHint(on);
}
