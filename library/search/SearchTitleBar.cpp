// The search box and the summary of its results in the title bar: where they show and how they are laid out
// beside the title.
#include "library/search/SearchView.h"

#include "platform/ui/Controls.h"
#include "platform/ui/graphics/GraphicsObjects.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnSearch.h"

void TSearchView::ShowOnPage(bool pageHasSearch) {
  // The box shows only when the search is allowed and the page has it; hiding the box hides the
  // summary as well.
  fBox->SetVisible(fAllowed && pageHasSearch);
  if (!fBox->Visible()) fSummaryBox->Hide();
}

bool TSearchView::SummaryWanted() const {
  // All three must hold: results active, box visible, and a caption to show.
  return fActive && fBox->Visible() && !fSummaryBox->Caption().isEmpty();
}

void TSearchView::ShowSummary(bool on) {
  fSummaryBox->SetVisible(on);
}

bool TSearchView::SummaryVisible() const {
  return fSummaryBox->Visible();
}

void TSearchView::PlaceBox(int left, int width, int titleHeight) {
  // The box sits 2 pixels below the top of the title bar and is 2 shorter. The summary keeps its
  // own left and width but takes the box's top and height.
  fBox->SetBounds(left, 2, width, titleHeight - 2);
  fSummaryBox->SetBounds(fSummaryBox->Left(), fBox->Top(), fSummaryBox->Width(), fBox->Height());
}

bool TSearchView::TitleFitsBesideSummary() const {
  return !fSummaryBox->Visible() || fBox->Left() - fSummaryBox->Left() >= 20;
}

void TSearchView::FitSummary(QSize title, int titleFontSize) {
  if (!fSummaryBox->Visible()) return;
  const int width = fSummaryBox->requestedSize(title, titleFontSize).width();
  // The summary ends 2 pixels left of the box, so its left follows from the width its text asks.
  fSummaryBox->SetBounds(fBox->Left() - width - 2, fBox->Top(), width, fBox->Height());
  fSummaryBox->SetDropdownOffset(0);
  // The drop-down's plain and link fonts take the caption's size, so the lines match the title
  // text.
  for (TFont* font : {fSummaryBox->DropdownFont(), fSummaryBox->DropdownLinkFont(), fSummaryBox->DropdownLinkOverFont()})
    font->SetSize(fSummaryBox->CaptionFont()->Size());
}

void TSearchView::LiftBox(bool repaint) {
  TWinControl* from = fBox->Parent();
  // Without a grandparent there is nowhere to lift the box to, so nothing changes.
  if (!from || !from->Parent()) return;
  fBox->SetParent(from->Parent());
  // Adding the old parent's offsets keeps the box where it was on screen under its new parent.
  fBox->SetBounds(fBox->Left() + from->Left(), fBox->Top() + from->Top(), fBox->Width(), fBox->Height());
  if (repaint) fBox->Invalidate();
}
