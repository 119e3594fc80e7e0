// The lists' update badges: the count of changed items on each page's button, the panel badge over the top right
// corner of the page's box, a click on either showing the page's first changed group, their colours under the
// mouse, and a group's "order changed" label cleared by a double click.
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/LibraryHost.h"
#include "library/ListsView.h"
#include "library/UpdateMarkers.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnLabel.h"

#include <algorithm>

// Handles only pages whose button, or for presentations the lone button, is visible. Hidden pages
// keep their previous badge state. The label is centred on the badge: a badge at left 100 and
// width 30 with a 10-wide label places the label at 110. The panel badge is updated afterwards as
// non-primary.
void TListsView::WMRefreshUpdateCount(TMessage&) {
  LogIf(llUpdates, QStringLiteral("WM_RefreshUpdateCount received."));
  TContentStore& content = fProgram.Content();
  TUpdateMarkers marks(content);
  const struct {
    const char *button, *lone, *badge, *label;
    TXMLElement* groups;
  } pages[] = {
      {"sibMovie", nullptr, "sMovieChangeCount", "lMovieChangeCount", content.MovieGroupsXML},
      {"sibPicture", nullptr, "sPictureChangeCount", "lPictureChangeCount", content.ImageGroupsXML},
      {"sibPresentation", "sibPresentationLone", "sPresentationChangeCount", "lPresentationChangeCount",
       content.PresentationsXML},
  };
  for (const auto& p : pages) {
    const bool shown = fForm.Named<TControl>(QString::fromLatin1(p.button))->Visible() ||
                       (p.lone && fForm.Named<TControl>(QString::fromLatin1(p.lone))->Visible());
    if (!shown) continue;
    const int count = marks.CountChanges(p.groups);
    auto* badge = fForm.Named<TControl>(QString::fromLatin1(p.badge));
    auto* label = fForm.Named<TSarnLabel>(QString::fromLatin1(p.label));
    badge->SetVisible(count > 0);
    label->SetVisible(count > 0);
    label->SetCaption(TUpdateMarkers::CountText(count));
    if (count > 0) label->SetLeft(badge->Left() + (badge->Width() - label->Width()) / 2);
  }
  marks.CountFeatureSets();
  CheckPanelUpdate(fProgram.CurrentPage(), false);
}

// Mirrors the current page's count in fPanelBadge at the top right of that page's box. Only the
// presentations, animations and pictures pages have a count; any other page hides the badge. The
// click handlers are rebound on each call, so they always point at the current page's label.
void TListsView::CheckPanelUpdate(TRefreshItem page, bool primary) {
  TControl* panel = fPanelBadge;
  const char* label = nullptr;
  TWinControl* box = nullptr;
  if (page == riPresentations) label = "lPresentationChangeCount", box = fPresentations;
  if (page == riAnimations) label = "lMovieChangeCount", box = fMovies;
  if (page == riPictures) label = "lPictureChangeCount", box = fPictures;
  if (page == riFeatureSet && !primary) fProgram.PageShownAgain(riFeatureSet);
  if (!label) {
    panel->Hide();
    return;
  }
  auto* source = fForm.Named<TSarnLabel>(QString::fromLatin1(label));
  // A click on the panel badge is a click on the page's badge.
  for (TControl* part : {fPanelBadgeShape, static_cast<TControl*>(fPanelBadgeLabel)})
    part->OnClick = [this, source](TObject*) { ChangeCountClick(source); };
  // A hidden source label counts as "0", and a count of "0" hides the panel badge.
  const QString text = source->Visible() ? source->Caption() : QStringLiteral("0");
  TSarnLabel* panelLabel = fPanelBadgeLabel;
  panelLabel->SetCaption(text);
  panel->SetVisible(text != QStringLiteral("0"));
  if (!panel->Visible()) return;
  TControl* shape = fPanelBadgeShape;
  // The shape is the label plus 8 by 4, with the label inset 4 by 2. For example, a 20x14 label
  // gives a 28x18 shape with the label at (4,2).
  shape->SetBounds(0, 0, panelLabel->Width() + 8, panelLabel->Height() + 4);
  panelLabel->SetBounds(4, 2, panelLabel->Width(), panelLabel->Height());
  panel->SetBounds(panel->Left(), panel->Top(), shape->Width(), shape->Height());
  // The box's client origin is mapped into fArea's coordinates, and the badge sits 4 pixels below
  // it. On the presentations page it moves further down while the feature-set name is visible or
  // its timer still runs.
  const QPoint at = fArea->ScreenToClient(box->ClientToScreen(QPoint(0, 0)));
  int top = at.y() + 4;
  if (page == riPresentations && (fFeatureSetName->Visible() || fFeatureSetNameTimer->Enabled()))
    top += fFeatureSetName->Height();
  // Clear of the box's vertical scroll bar: it shows while the box's panels reach below it, which the box
  // knows as it lays them out beside the bar, before the bar itself is shown.
  auto* scroll = dynamic_cast<TScrollBox*>(box);
  int below = 0;
  // below is one past the lowest visible child's bottom. For example, with a client height of 300
  // and a child bottom of 350, below is 351, so the scroll bar's width is kept clear.
  for (int i = 0; scroll && i < scroll->ControlCount(); ++i)
    if (scroll->Controls(i)->Visible()) below = std::max(below, scroll->Controls(i)->BoundsRect().bottom() + 1);
  const int bar = below > box->ClientHeight() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  panel->SetBounds(at.x() + box->ClientWidth() - bar - 4 - panel->Width(), top, panel->Width(), panel->Height());
  panel->BringToFront();
}

// Scrolls to the first visible group panel, in GroupPanels order, that has a changed member. Does
// nothing when there is none.
void TListsView::ScrollToFirstChanged(TWinControl* box) {
  TUpdateMarkers marks(fProgram.Content());
  for (TDragPanel* panel : GroupPanels(box))
    if (panel->Visible() && marks.HasChangedMember(ElementOf(panel))) {
      if (auto* scroll = dynamic_cast<TScrollBox*>(box))
        scroll->SetVertScrollPosition(panel->Top()); // the panel's place in the whole list
      return;
    }
}

// Called from a page badge or label, and from the panel badge, which passes its page's label.
// Switches to the page if needed and turns the favourites-only filter off before scrolling.
void TListsView::ChangeCountClick(TObject* Sender) {
  const struct {
    const char *badge, *label;
    TRefreshItem page;
    TWinControl* box;
  } pages[] = {{"sMovieChangeCount", "lMovieChangeCount", riAnimations, fMovies},
               {"sPictureChangeCount", "lPictureChangeCount", riPictures, fPictures},
               {"sPresentationChangeCount", "lPresentationChangeCount", riPresentations, fPresentations}};
  for (const auto& p : pages) {
    if (Sender != fForm.Named<TControl>(QString::fromLatin1(p.badge)) &&
        Sender != fForm.Named<TControl>(QString::fromLatin1(p.label)))
      continue;
    if (fProgram.CurrentPage() != p.page) fProgram.ShowPage(p.page);
    FavoritesOff();
    ScrollToFirstChanged(p.box);
  }
}

// A label sender is highlighted directly. A badge shape sender is mapped to its page's label by
// name. Any other sender is ignored. On gives bold yellow text; off gives plain white.
void TListsView::ChangeCountHilight(TObject* Sender, bool on) {
  auto* label = dynamic_cast<TSarnLabel*>(Sender);
  for (const char* name : {"Movie", "Picture", "Presentation"})
    if (Sender == fForm.Named<TControl>(QStringLiteral("s%1ChangeCount").arg(QLatin1String(name))))
      label = fForm.Named<TSarnLabel>(QStringLiteral("l%1ChangeCount").arg(QLatin1String(name)));
  if (!label) return;
  label->Font()->SetStyle(on ? fsBold : 0);
  label->Font()->SetColor(on ? clYellow : clWhite);
}

// Colours the nearest TPanel ancestor of Sender. Among its direct children whose names contain
// "UpdateCount", labels take textColor and shapes take backgroundColor.
void TListsView::HighlightPanelUpdateCount(TObject* Sender, TColor textColor, TColor backgroundColor) {
  TWinControl* panel = nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c && !panel; c = c->Parent())
    if (dynamic_cast<TPanel*>(c)) panel = static_cast<TWinControl*>(c);
  if (!panel) return;
  panel->SetColor(backgroundColor);
  for (int i = 0; i < panel->ControlCount(); ++i) {
    TControl* c = panel->Controls(i);
    if (auto* label = dynamic_cast<TSarnLabel*>(c); label && label->Name().contains(QStringLiteral("UpdateCount")))
      label->Font()->SetColor(textColor);
    if (auto* shape = dynamic_cast<TShape*>(c); shape && shape->Name().contains(QStringLiteral("UpdateCount")))
      shape->Brush()->SetColor(backgroundColor);
  }
}

// The group is the element of the nearest control, starting with Sender itself, that carries one.
// PostUnique posts the refresh-count message only when the reset changed something. Movie groups
// and image groups refresh only their own list; other groups refresh movies, lists and albums, and
// only where they are visible.
void TListsView::lOrderChangedLabelDblClick(TObject* Sender) {
  TXMLElement* group = nullptr;
  for (auto* c = dynamic_cast<TControl*>(Sender); c && !group; c = c->Parent())
    group = ElementOf(c);
  if (!group) return;
  if (TUpdateMarkers(fProgram.Content()).ResetOrderChanged(group)) fProgram.PostUnique(WM_RefreshUpdateCount);
  if (group->Name() == cv::MOVIEGROUP)
    RefreshMovies(false);
  else if (group->Name() == cv::IMAGEGROUP)
    RefreshPictures();
  else
    fHost.RefreshAll(RefreshItemBit(riMovies) | kListsAndAlbums, true, false);
}
