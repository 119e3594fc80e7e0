// The main window's lists as the user works in them: activating a group's panel (which makes its list the
// current one), marking the item shown and the updated, moved and found tiles, scrolling a list or an item into
// view, the labels that name the current list and item, and the title or the search summary in the title bar.
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "library/LibraryLists.h"
#include "library/UpdateMarkers.h"
#include "uikit/controls/ControlLookup.h"
#include "library/lists/TileHighlight.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "library/info/InfoView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "library/search/SearchView.h"
#include "shell/MainWindowWiring.h"
#include "playback/ViewerView.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {
// The four list boxes that HighlightActiveItem walks. Only those showing are marked and repainted.
const char* const kListBoxes[] = {"sbMovies", "sbPictures", "sbSequences", "sbPresentations"};

// These are the element kinds whose panel a click can make current: the user's presentations,
// presentations, movie groups, image groups and albums. A null element is none of them.
bool IsGroupElement(const TXMLElement* e) {
  if (!e) return false;
  const QString name = e->Name();
  return name == cv::SEQUENCE || name == cv::PRESENTATION || name == cv::MOVIEGROUP || name == cv::IMAGEGROUP ||
         name == cv::ALBUM;
}

} // namespace

// ListBoxOf picks the box from the element's name and the effective sequence tag. The result is
// null for no element, for the nil sequence, or when ListBoxName gives no name.
TWinControl* TfVelmora::sbFromXML(TXMLElement* xml) {
  if (!xml || xml == Content().nilSequenceXML) return nullptr;
  const char* name = ListBoxName(ListBoxOf(xml->Name(), Content().effectivetagSequence()));
  return name ? Named<TWinControl>(QString::fromLatin1(name)) : nullptr;
}

// When more than one box shows, the presentations box wins over the movies box, and the movies box
// over the pictures box.
TWinControl* TfVelmora::sbFromVisible() {
  for (const char* name : {"sbPresentations", "sbMovies", "sbPictures"})
    if (auto* box = Named<TWinControl>(QString::fromLatin1(name)); IsControlShowing(box)) return box;
  return nullptr;
}

// Scrolls to every group panel of the box that carries xml. It does nothing when the element's box
// is not a scroll box.
void TfVelmora::ScrollInView(TXMLElement* xml) {
  auto* box = dynamic_cast<TScrollBox*>(sbFromXML(xml));
  if (!box) return;
  for (TDragPanel* panel : GroupPanels(box))
    if (ElementOf(panel) == xml) box->ScrollInView(panel);
}

// Only visible tiles are scrolled to, so an item whose tile is hidden leaves the box where it is.
// A null box or element does nothing.
void TfVelmora::ScrollItemInView(TXMLElement* xml, TWinControl* box) {
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  if (!scroll || !xml) return;
  for (TDragPanel* panel : GroupPanels(box))
    for (TWinControl* tile : PanelTiles(panel))
      if (ElementOf(tile) == xml && tile->Visible()) scroll->ScrollInView(tile);
}

// One click is swallowed while ignoreNextActivate is set, and the flag is cleared by it. A click
// on a label, a drag panel or a control whose name starts with iTopMarker also clears the group's
// update marker. A click from any other control activates without clearing it.
void TfVelmora::ClickToActivatePanel(TObject* Sender) {
  if (ignoreNextActivate) {
    ignoreNextActivate = false;
    return;
  }
  const bool resetIsUpdate = dynamic_cast<TLabel*>(Sender) || dynamic_cast<TDragPanel*>(Sender) ||
                             (dynamic_cast<TControl*>(Sender) &&
                              static_cast<TControl*>(Sender)->Name().startsWith(QStringLiteral("iTopMarker")));
  ClickToActivatePanelX(Sender, nullptr, true, resetIsUpdate);
}

// Walks up from Sender. The first scroll box met becomes box, and the walk stops at the first drag
// panel whose element is a group. If no scroll box lay below that panel, the search goes on above
// it.
void TfVelmora::ClickToActivatePanelX(TObject* Sender, TXMLElement* scrollTo, bool scroll, bool resetIsUpdate) {
  Presentations().EndInPlaceEdit();
  TDragPanel* panel = nullptr;
  TWinControl* box = nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c && !panel; c = c->Parent()) {
    if (auto* scrollBox = dynamic_cast<TScrollBox*>(c); scrollBox && !box) box = scrollBox;
    if (auto* p = dynamic_cast<TDragPanel*>(c); p && IsGroupElement(ElementOf(p))) panel = p;
  }
  if (!panel) return;
  if (!box)
    for (TControl* c = panel->Parent(); c && !box; c = c->Parent())
      box = dynamic_cast<TScrollBox*>(c);
  TXMLElement* group = ElementOf(panel);
  // This is set, or cleared when the group has no Text, before the restriction below returns. The
  // information target therefore follows even a click that activates nothing.
  currentInfoSequenceXML = group->GetAttributeEx(cv::Text).isEmpty() ? nullptr : group;
  // The user's presentations are not played from while the program keeps to the presentations.
  if (group->Name() == Content().effectivetagSequence() &&
      odMain->GetBooleanValue(QStringLiteral("RestrictToPresentaton")))
    return;
  // The group's colours go back to kGroupColors only when a marker was actually cleared.
  if (resetIsUpdate && TUpdateMarkers(Content()).ClearGroupUpdate(group)) {
    panel->SetActiveColor(kGroupColors[0]);
    panel->SetInactiveColor(kGroupColors[1]);
  }
  SetActiveSequencePanel(panel, scrollTo);
  Info().SetPresInfo(group);
  panel->SetTitle(QString(QChar(1)), [this](TColor c, bool) { return ContrastColors().ContrastColorBias(c); });
  // SetActiveSequencePanel may have changed the current item, so the target without scrollTo is
  // the item it chose. The box scrolls to that item's first tile in the panel, or to the panel
  // when the item has no tile there.
  if (!box || !scroll) return;
  TXMLElement* target = scrollTo ? scrollTo : Content().currentMovieXML;
  TWinControl* tile = nullptr;
  for (TWinControl* t : PanelTiles(panel))
    if (!tile && target && ElementOf(t) == target) tile = t;
  if (auto* scrollBox = dynamic_cast<TScrollBox*>(box))
    scrollBox->ScrollInView(tile ? static_cast<TControl*>(tile) : panel);
}

// Makes the panel's list current in the store and keeps the window's list name in step. Everything
// shown afterwards reads the item chosen here.
void TfVelmora::SetActiveSequencePanel(TDragPanel* panel, TXMLElement* scrollTo) {
  TXMLElement* list = ElementOf(panel);
  if (!list) return;
  TContentStore& store = Content();
  store.currentSequenceXML = list;
  currentSequenceName = TContentStore::getSequenceName(list);
  // The item shown stays current when the list holds it; else the list's entry for the same file or name,
  // else its first item.
  TXMLElement* item = store.currentMovieXML;
  if (!item || item->Owner() != list) {
    TXMLElement* found = nullptr;
    if (item) {
      // Candidates must have the item's element name. They are compared by FILENAME when the item
      // has one, else by Name. For example, an item with FILENAME "a.mp4" taken from another list
      // matches this list's first element of the same kind whose FILENAME is also "a.mp4".
      const QString tag = item->GetAttribute(cv::FILENAME).isEmpty() ? cv::Name : cv::FILENAME;
      for (TXMLElement* e = list->GetFirstElementByName(item->Name()); e && !found; e = list->GetNextElementByName(e))
        if (e->GetAttribute(tag) == item->GetAttribute(tag)) found = e;
    }
    // When nothing matches and the list is empty, the old item stays current even though the list
    // does not hold it. A null item in an empty list stays null.
    store.currentMovieXML = found ? found : list->ElementCount() > 0 ? list->GetElement(0) : item;
  }
  // The viewer's list tracker follows the item's place in the new list.
  if (TViewer* viewer = Viewer().Viewer()) viewer->AdjustForMovieSequenceRelationship();
  // These steps run after the current item is settled: the scroll, the label and the highlight all
  // read it.
  TWinControl* box = sbFromXML(list);
  ScrollItemInView(scrollTo ? scrollTo : store.currentMovieXML, box);
  UpdateSequenceNameLabel();
  HighlightActiveItem(box, panel, store.currentMovieXML);
  Viewer().CheckButtonEnabling();
}

// Without a box or a panel, both are found from the store's current list. The item is marked
// current only in that list's panel, so the same item's tile in another panel is not marked.
void TfVelmora::HighlightActiveItem(TWinControl* box, TDragPanel* panel, TXMLElement* item) {
  TXMLElement* list = Content().currentSequenceXML;
  if (!box) box = sbFromXML(list);
  if (!panel)
    for (TDragPanel* p : GroupPanels(box))
      if (list && ElementOf(p) == list) panel = p;
  const TUpdateMarkers marks(Content());
  const auto contrastWhite = [this](TColor c) { return ContrastColors().ContrastColorBiasWhite(c); };
  for (const char* name : kListBoxes) {
    auto* listBox = Named<TWinControl>(QString::fromLatin1(name));
    if (!IsControlShowing(listBox)) continue;
    // The animations and the user's presentations follow the animations' caption options, the others the
    // pictures'; the shaded screen follows the animations' except on the pictures page.
    const bool pictures = listBox->Name() == QLatin1String("sbPictures");
    // Worked through: sbMovies and sbSequences read TextOnMovieTextPosition for overlap, while
    // sbPictures and sbPresentations read TextOnImageTextPosition. The screen needs
    // TextOnImageShadeScreen together with Overlap in the image option on sbPictures, and in the
    // movie option on every other box.
    const bool movies = !pictures && listBox->Name() != QLatin1String("sbPresentations");
    const auto isOverlap = [this](const char* option) {
      return odMain->GetStringValue(QString::fromLatin1(option)) == QLatin1String("Overlap");
    };
    TTileTextStyle style;
    style.overlap = isOverlap(movies ? "TextOnMovieTextPosition" : "TextOnImageTextPosition");
    style.screen = odMain->GetBooleanValue(QStringLiteral("TextOnImageShadeScreen")) &&
                   isOverlap(pictures ? "TextOnImageTextPosition" : "TextOnMovieTextPosition");
    // Panels without an element, and tiles without one, are passed over. Every other panel is made
    // active or inactive by whether it is the chosen panel, and its tiles are coloured against
    // that state's colour.
    for (TDragPanel* p : GroupPanels(listBox)) {
      if (!ElementOf(p)) continue;
      p->SetActive(p == panel);
      const TColor panelColor = p->Active() ? p->activeColor() : p->inactiveColor();
      for (TWinControl* tile : PanelTiles(p)) {
        TXMLElement* e = ElementOf(tile);
        if (!e) continue;
        TTileState state;
        state.current = p == panel && e == item;
        state.updated = marks.IsItemUpdated(e);
        state.moved = marks.IsItemMoved(e);
        state.searchHit = Search().SearchSelect(e);
        const TTileHighlight h = TileHighlight(state, style, panelColor, contrastWhite);
        if (auto* back = SubControl<TShape>(tile, "sDropBack")) {
          back->Brush()->SetColor(h.fill);
          back->Pen()->SetColor(h.pen);
        }
        if (auto* marker = SubControl<TControl>(tile, "ssSearchMarker")) marker->SetVisible(h.searchMarker);
        if (auto* title = SubControl<TSarnLabel>(tile, "lDropTitle")) title->Font()->SetColor(h.text);
        // A hidden screen image keeps its picture. A visible one copies either iNewScreen or
        // iWhiteScreen.
        if (auto* screen = SubControl<TImage>(tile, "iDropTitleScreen"); screen && screen->Visible())
          screen->Picture()->Assign(
              Named<TImage>(h.newScreen ? QStringLiteral("iNewScreen") : QStringLiteral("iWhiteScreen"))->Picture());
      }
    }
    listBox->Invalidate();
  }
}

// The label stays empty for no list, for the nil sequence, and for the MOVIES and IMAGES lists.
// The information target moves to a named list that has Text unless the program keeps to the
// presentations. It is never cleared here.
void TfVelmora::UpdateSequenceNameLabel() {
  TContentStore& store = Content();
  TXMLElement* list = store.currentSequenceXML;
  const bool named = list && list != store.nilSequenceXML && list->Name() != cv::MOVIES && list->Name() != cv::IMAGES;
  Named<TLabel>(QStringLiteral("lSequenceName"))->SetCaption(named ? store.DisplayNameFromXML(list) : QString());
  if (named && !list->GetAttributeEx(cv::Text).isEmpty() &&
      !odMain->GetBooleanValue(QStringLiteral("RestrictToPresentaton")))
    currentInfoSequenceXML = list;
}

// The Hidden attribute of xml decides "Hidden Image". Otherwise the name comes from
// lastDisplayedMovieXML, and the text is empty when nothing was shown. The text is returned for
// the caller as well.
QString TfVelmora::UpdateItemTitle(TXMLElement* xml) {
  TXMLElement* shown = lastDisplayedMovieXML;
  const QString text = xml && xml->GetAttribute(cv::Hidden) == cv::Y ? QStringLiteral("Hidden Image")
                       : shown                                       ? Content().DisplayNameFromXML(shown)
                                                                     : QString();
  Named<TLabel>(QStringLiteral("lSequenceItemName"))->SetCaption(text);
  // The viewer's page names the item it shows.
  if (currentPage == riMovies) resetTitleCaption(shown && shown->Name() == cv::MOVIE ? tmHot : tmDefault, text);
  return text;
}

// Only the direct children of parent that are drag panels with an information area are changed,
// through their lCaption. A null parent changes nothing.
void TfVelmora::SetCaptionHints(TWinControl* parent, bool on) {
  for (int i = 0; parent && i < parent->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TDragPanel*>(parent->Controls(i)); panel && panel->InfoArea())
      if (auto* caption = SubControl<TControl>(panel->InfoArea(), "lCaption")) caption->SetShowHint(on);
}

// The title bar is laid out again so that the search box, the summary and the title take the space
// the new visibility leaves.
void TfVelmora::ShowTitleOrSearchSummary(bool titleVisible, bool summaryVisible) {
  lTitle->SetVisible(titleVisible);
  Named<TControl>(QStringLiteral("bddbSearchSummary"))->SetVisible(summaryVisible);
  spTitleResize(nullptr);
}

// Switched on, each panel draws through to parent's background and is not opaque. Switched off, it
// loses the transparency parent and draws opaque. Each panel is then repainted.
void TfVelmora::setTransparency(const QList<TSarnPanel*>& panels, bool on, TWinControl* parent) {
  for (TSarnPanel* panel : panels) {
    panel->SetTransparencyParent(on ? parent : nullptr);
    panel->SetParentBackground(on);
    panel->SetIsOpaque(!on);
    panel->Invalidate();
  }
}

// The hooks highlight and name the item shown last, lastDisplayedMovieXML, rather than the store's
// current item. The click handlers go on the named controls lCaption, iTopMarker, pDragPanelInfo
// and sNameBack. sNameBack activates on releasing any mouse button.
void WireActivation(TfVelmora& Form) {
  Form.hooks.HighlightActiveItem = [&Form] { Form.HighlightActiveItem(nullptr, nullptr, Form.lastDisplayedMovieXML); };
  Form.hooks.UpdateSequenceNameLabel = [&Form] { Form.UpdateSequenceNameLabel(); };
  Form.hooks.UpdateItemTitle = [&Form] { Form.UpdateItemTitle(Form.lastDisplayedMovieXML); };
  // Whenever the summary is hidden, the title is shown in its place.
  Form.hooks.ShowTitleOrSearchSummary = [&Form] {
    // The summary shows only with the search box.
    const bool summary = Form.Search().Active() && Form.Named<TControl>(QStringLiteral("ssSearch"))->Visible() &&
                         !Form.Named<TSarnDropdownBox>(QStringLiteral("bddbSearchSummary"))->Caption().isEmpty();
    Form.ShowTitleOrSearchSummary(!summary, summary);
  };
  const auto activate = [&Form](TObject* Sender) { Form.ClickToActivatePanel(Sender); };
  for (const char* name : {"lCaption", "iTopMarker", "pDragPanelInfo"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnClick = activate;
  Form.Named<TControl>(QStringLiteral("sNameBack"))->OnMouseUp =
      [&Form](TObject* Sender, TMouseButton, TShiftState, int, int) { Form.ClickToActivatePanel(Sender); };
}
