/*
 * Runs the search field from key-ups in its edit; the clear button's visibility is the
 * search-active state. An editing key starts a search, and other keys refresh the list:
 * OnPartialSearch supplies matches, the typed text goes first, the dropdown shows and the
 * press-elsewhere hook is installed. Up and Down copy entries into the edit; Enter or a click runs
 * PerformSearch, which records the history, closes the list and calls OnSearch. The box and its
 * dropdown point at each other and each destructor clears the other's pointer.
 */
#include "uikit/controls/SarnSearch.h"

#include "uikit/controls/CaptionBoxShape.h"

#include <algorithm>

void AddToRecentList(int Index, const QString& Text, QStringList& List) {
  const auto same = std::find_if(List.begin(), List.end(),
                                 [&](const QString& s) { return s.compare(Text, Qt::CaseInsensitive) == 0; });
  // Removal comes first, so Index counts in the shortened list: ["a","B","c"] with "b" at 0 gives
  // ["b","a","c"]; a negative Index inserts at the front.
  if (same != List.end()) List.erase(same);
  if (Index >= List.size())
    List.append(Text);
  else
    List.insert(std::max(Index, 0), Text);
}

// ---- TSarnSearchDropdown ----

TSarnSearchDropdown::TSarnSearchDropdown(TComponent* AOwner) : TListBox(AOwner) {
  fSelectedBrush.SetColor(clHighlight);
  fSelectedPen.SetColor(clHighlightText);
  OnDrawItem = [this](TWinControl*, int Index, QRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); };
}

TSarnSearchDropdown::~TSarnSearchDropdown() {
  if (fSearch) fSearch->myDropdown = nullptr;
}

void TSarnSearchDropdown::SetHighlightText(const QString& Value) {
  fHighlightText = Value;
  Invalidate();
}

void TSarnSearchDropdown::DrawItem(int Index, const QRect& Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  const bool selected = State & odSelected;
  c->Brush()->SetColor(selected ? fSelectedBrush.Color() : Color());
  c->Font()->SetColor(selected ? fSelectedPen.Color() : Font()->Color());
  c->FillRect(Rect);
  // The background is filled before the index check, so an item outside the list still paints
  // blank.
  if (Index < 0 || Index >= Count()) return;
  const QString& text = Items().at(Index);
  // Text starts fTextOffset plus 4 pixels in; the underline below uses the same left edge.
  QRect r = Rect.translated(fTextOffset + QPoint(4, 0));
  c->DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // Matching ignores case: for "New York" and highlight "york", at is 4, so the line starts after
  // the width of "New ", spans the width of "York" and lies 2 pixels above the item's bottom.
  const qsizetype at = fHighlightText.isEmpty() ? -1 : text.indexOf(fHighlightText, 0, Qt::CaseInsensitive);
  if (at < 0) return;
  const int x = r.left() + c->TextWidth(text.left(at));
  const int y = Rect.top() + Rect.height() - 2;
  c->Pen()->SetColor(c->Font()->Color());
  c->Pen()->SetWidth(1);
  c->MoveTo(x, y);
  c->LineTo(x + c->TextWidth(text.mid(at, fHighlightText.size())), y);
}

// ---- TSarnSearch ----

namespace {

// The keys that edit text and so start a search: digits and letters, Backspace, Clear, Enter,
// Escape, Space and the keypad's operators (not its digits).
bool EditsText(TVirtualKey Key) {
  return (Key >= 48 && Key <= 90) || Key == VK_BACK || Key == 12 || Key == VK_RETURN || Key == VK_ESCAPE ||
         Key == VK_SPACE || Key == VK_MULTIPLY || Key == VK_ADD || Key == VK_SUBTRACT || Key == VK_DECIMAL ||
         Key == VK_DIVIDE;
}

constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;

} // namespace

TSarnSearch::TSarnSearch(TComponent* AOwner)
    : TCaptionBox(AOwner), fHook([this](HWND Window) { return IsOwnWindow(Window); }, [this] { ShowDropdown(false); }) {
  fBrush.OnChange = [this](TObject*) {
    if (myEdit) myEdit->SetColor(fBrush.Color());
    Invalidate();
  };
  SetBounds(Left(), Top(), 65, 65);

  myEdit = new TEdit(this);
  myEdit->SetParent(this);
  myEdit->SetColor(fBrush.Color());
  myEdit->SetBorderStyle(TBorderStyle::bsNone);
  myEdit->SetTextHint(QStringLiteral("Search..."));
  myEdit->SetShowHint(true);
  myEdit->OnEnter = [this](TObject*) { EditEnter(); };
  myEdit->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
  myEdit->OnKeyDown = [this](TObject*, TVirtualKey& Key, TShiftState Shift) { EditKeyDown(Key, Shift); };
  myEdit->OnKeyPress = [](TObject*, QChar& Key) {
    // Enter and Escape become a null character so the edit does not take them as typed; EditKeyUp
    // acts on them instead.
    if (Key == QChar('\r') || Key == QChar(0x1B)) Key = QChar();
  };
  myEdit->OnKeyUp = [this](TObject*, TVirtualKey& Key, TShiftState Shift) { EditKeyUp(Key, Shift); };

  myDropdown = new TSarnSearchDropdown(this);
  myDropdown->fSearch = this;
  myDropdown->SetParentColor(false);
  myDropdown->SetColor(myEdit->Color());
  myDropdown->SetParentFont(false);
  myDropdown->Font()->Assign(myEdit->Font());
  myDropdown->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  myDropdown->SetItemHeight(myEdit->Height());
  myDropdown->SetVisible(false);
  myDropdown->OnClick = [this](TObject*) { PerformSearch(); };

  // Resize returns early while myEdit is null; all parts exist now, so the first full layout runs
  // here.
  Resize();
}

TSarnSearch::~TSarnSearch() {
  if (myDropdown) myDropdown->fSearch = nullptr;
}

TSarnImageButton* TSarnSearch::NewButton(bool Visible) {
  auto* b = new TSarnImageButton(this);
  b->SetParent(this);
  b->SetAutoState(true);
  b->SetButtonOver(TSarnImageButtonOver::siboImage);
  b->SetButtonPressed(TSarnImageButtonPressed::sibcImage);
  b->SetShowHint(true);
  b->SetVisible(Visible);
  return b;
}

TSarnImageButton* TSarnSearch::MakeButton() {
  if (!myButton) myButton = NewButton(true);
  return myButton;
}

TSarnImageButton* TSarnSearch::MakeXButton() {
  if (!myXButton) {
    myXButton = NewButton(false);
    myXButton->SetHint(fXHint);
    myXButton->OnClick = [this](TObject*) {
      SetSearchActive(false);
      if (OnXButton) OnXButton(this);
    };
  }
  return myXButton;
}

void TSarnSearch::SetButtonPicture(TSarnImageButton* Button, TPicture* Value) {
  Button->Pictures()->Assign(Value);
  Button->SetHeight(Value ? Value->Height() : 0);
  Resize();
}

void TSarnSearch::SetButtonFrames(TSarnImageButton* Button, int Count) {
  Button->SetImageCount(Count);
  // Frames sit side by side: a 96-pixel strip of 4 frames makes the button 24 wide; a count below
  // 1 counts as 1.
  Button->SetWidth(Button->Pictures()->Width() / std::max(Count, 1));
}

void TSarnSearch::SetButtonImage(TPicture* Value) {
  SetButtonPicture(MakeButton(), Value);
}
void TSarnSearch::SetButtonImageCount(int Value) {
  SetButtonFrames(MakeButton(), Value);
}
void TSarnSearch::SetXImage(TPicture* Value) {
  SetButtonPicture(MakeXButton(), Value);
}
void TSarnSearch::SetXImageCount(int Value) {
  SetButtonFrames(MakeXButton(), Value);
}

void TSarnSearch::SetXHint(const QString& Value) {
  fXHint = Value;
  if (myXButton) myXButton->SetHint(Value);
}

void TSarnSearch::SetIsOpaque(bool Value) {
  SetControlStyle(Value ? ControlStyle() | csOpaque : ControlStyle() & ~csOpaque);
}

void TSarnSearch::SetSearchActive(bool Value) {
  // The branch follows the current state, not Value: an active search is ended (edit emptied) even
  // when Value is true, and an inactive one starts only if the edit shows. Value then only sets
  // the clear button's visibility, which is what SearchActive() reads.
  if (SearchActive()) {
    if (OnEnableSearch) OnEnableSearch(false);
    myEdit->SetText(QString());
    ShowDropdown(false);
  } else if (myEdit->Visible()) {
    if (myEdit->CanFocus()) myEdit->SetFocus();
    if (OnEnableSearch) OnEnableSearch(true);
  }
  MakeXButton()->SetVisible(Value);
}

void TSarnSearch::SetFocus() {
  TCaptionBox::SetFocus();
  SetSearchActive(true);
  // Ending an active search leaves the keyboard on the box: it goes on to the edit, where typing searches.
  if (!myEdit->Focused() && myEdit->CanFocus()) myEdit->SetFocus();
}

void TSarnSearch::RememberLastSearch() {
  const QString text = myEdit->Text();
  if (text.isEmpty()) return; // nothing was searched for
  AddToRecentList(0, text, fSearchHistory);
  // With HistoryLimit 3 and three entries, the new search goes first and the oldest is cut off.
  if (fHistoryLimit > 0 && fSearchHistory.size() > fHistoryLimit) fSearchHistory.resize(fHistoryLimit);
}

void TSarnSearch::Loaded() {
  TCaptionBox::Loaded();
  // A clear button shown while loading is hidden, so no search is active at start.
  if (myXButton) myXButton->Hide();
}

void TSarnSearch::VisibleChanged() {
  TCaptionBox::VisibleChanged();
  myEdit->SetVisible(Visible());
  if (myButton) myButton->SetVisible(Visible());
  if (!Visible()) ShowDropdown(false);
}

void TSarnSearch::SetParent(TWinControl* AParent) {
  TCaptionBox::SetParent(AParent);
  TWinControl* form = HangOnForm(myDropdown, AParent);
  ApplyShape();
  if (form) form->Invalidate();
}

bool TSarnSearch::IsOwnWindow(HWND Window) const {
  return Window == Handle() || Window == myEdit->Handle() || (myDropdown && Window == myDropdown->Handle());
}

// ---- The edit's keys ----

void TSarnSearch::EditEnter() {
  MakeXButton()->Show();
}

void TSarnSearch::EditKeyDown(TVirtualKey& Key, TShiftState Shift) {
  // Unmodified Escape, Up and Down are zeroed on key down so the edit does not act on them;
  // EditKeyUp handles them when the key comes up.
  if ((Shift & kModifiers) == 0 && (Key == VK_ESCAPE || Key == VK_UP || Key == VK_DOWN)) Key = 0;
}

void TSarnSearch::EditKeyUp(TVirtualKey& Key, TShiftState Shift) {
  // Starting comes before the key is handled, so Escape with no search active starts a search and
  // then ends it.
  if (!SearchActive() && EditsText(Key)) SetSearchActive(true);
  bool consumed = false;
  if (Shift & kModifiers) {
    // Only Ctrl alone with A is taken; any other combination falls through to the list refresh.
    if ((Shift & kModifiers) == ssCtrl && Key == 'A') {
      myEdit->SelectAll();
      consumed = true;
    }
  } else {
    consumed = true;
    switch (Key) {
    case VK_RETURN:
      PerformSearch();
      break;
    case VK_ESCAPE:
      SetSearchActive(false);
      break;
    case VK_UP:
      MoveSelection(-1, true);
      break;
    case VK_DOWN:
      MoveSelection(1, true);
      break;
    default:
      consumed = false;
      break;
    }
  }
  if (consumed)
    Key = 0;
  else
    RefreshPartialList();
}

// ---- The list ----

void TSarnSearch::RefreshPartialList() {
  if (!OnPartialSearch || !myDropdown) return;
  const QString text = myEdit->Text();
  if (text.isEmpty() || !Visible()) {
    ShowDropdown(false);
    return;
  }
  QStringList entries;
  OnPartialSearch(text, entries, fDropDownCount);
  // The typed text goes first, so entry 0 is always what was typed; MoveSelection relies on that.
  entries.prepend(text);
  myDropdown->SetHighlightText(text);
  myDropdown->SetItemHeight(myEdit->Height());
  myDropdown->SetItems(entries);
  // Each item is the edit's height plus 1, with 4 pixels spare: 3 matches plus the typed text at
  // height 20 give 4 × 21 + 4 = 88.
  myDropdown->SetHeight(int(entries.size()) * (myEdit->Height() + 1) + 4);
  myDropdown->SetItemIndex(0);
  ShowDropdown(true);
}

void TSarnSearch::MoveSelection(int Index, bool Relative) {
  if (!myDropdown || myDropdown->Count() == 0) return;
  // Moves past the ends stop there; with no selection (-1), Down selects entry 0.
  const int index = std::clamp(Relative ? myDropdown->ItemIndex() + Index : Index, 0, myDropdown->Count() - 1);
  myDropdown->SetItemIndex(index);
  const QString entry = myDropdown->Items().at(index);
  myEdit->SetText(entry);
  // The part after the typed text (the list's first entry) is selected; without the typed text in
  // the entry the caret goes to the end.
  const QString& typed = myDropdown->Items().first();
  const qsizetype at = entry.indexOf(typed, 0, Qt::CaseInsensitive);
  // Typed "ne" and entry "New York": at is 0 and start 2, so "w York" is selected and further
  // typing replaces the completion.
  const int start = at < 0 ? int(entry.size()) : int(at + typed.size());
  myEdit->SetSelection(start, int(entry.size()) - start);
}

void TSarnSearch::PerformSearch() {
  // A selected entry is copied into the edit first, so the search and the history use it rather
  // than only the typed text.
  if (myDropdown && myDropdown->ItemIndex() >= 0) MoveSelection(myDropdown->ItemIndex(), false);
  RememberLastSearch();
  ShowDropdown(false);
  if (OnSearch) OnSearch(this);
}

void TSarnSearch::ShowDropdown(bool Show) {
  if (!myDropdown) return;
  // A click on the list gave it the focus; the focus goes back to the edit with the selection
  // running from the caret to the end.
  if (myDropdown->Focused()) {
    const int start = myEdit->SelStart();
    if (myEdit->CanFocus()) myEdit->SetFocus();
    myEdit->SetSelection(start, int(myEdit->Text().size()) - start);
  }
  myDropdown->SetVisible(Show);
  if (!Show) {
    fHook.Remove();
    return;
  }
  PlaceDropdown();
  myDropdown->BringToFront();
  fHook.Install();
}

void TSarnSearch::PlaceDropdown() {
  if (!Parent() || !myDropdown || !myDropdown->Parent()) return;
  // Just below the box and 1 pixel in, carried through screen coordinates into the list's parent,
  // which may differ from the box's parent.
  const QPoint at =
      myDropdown->Parent()->ScreenToClient(Parent()->ClientToScreen(QPoint(Left() + 1, Top() + Height())));
  const int width = Width() - 2 * ButtonSpacing() - (myButton ? myButton->Width() : 0) - 1;
  // The list's own height, capped at Parent()->Height() - at.y and never negative: 88 high with
  // at.y 250 in a 300-high parent gives 50.
  const int height = std::max(0, std::min(myDropdown->Height(), Parent()->Height() - at.y()));
  myDropdown->SetBounds(at.x(), at.y(), width, height);
}

// ---- Layout, shape and painting ----

int TSarnSearch::ButtonAreaWidth() const {
  return 2 * ButtonSpacing() + (myButton ? myButton->Width() : 0);
}

void TSarnSearch::Resize() {
  TCaptionBox::Resize();
  if (!myEdit) return; // still being made
  if (Parent() && myDropdown) {
    PlaceDropdown();
    // Any resize closes an open list after placing it.
    ShowDropdown(false);
  }
  const int textHeight = Parent() ? CaptionLineHeight(myEdit->Font()) : Height();
  const TCaptionBoxTextPlace place = PlaceCaptionBoxText(Width(), Height(), textHeight, Radius());
  int right = Width();
  for (TSarnImageButton* b : {myButton, myXButton}) {
    if (!b) continue;
    b->SetWidth(b->Pictures()->Width() / std::max(b->ImageCount(), 1));
  }
  if (myButton) {
    myButton->SetBounds(Width() - ButtonSpacing() - myButton->Width(), (Height() - myButton->Height()) / 2,
                        myButton->Width(), myButton->Height());
    right = myButton->Left();
  }
  if (myXButton) {
    const int xRight = myButton ? myButton->Left() - 2 * ButtonSpacing() : Width() - ButtonSpacing();
    myXButton->SetBounds(xRight - myXButton->Width(), (Height() - myXButton->Height()) / 2, myXButton->Width(),
                         myXButton->Height());
    right = myXButton->Left();
  }
  // Width 200, spacing 4, a 24-wide search button and a 16-wide clear button: search button at
  // 172, clear button at 172 - 8 - 16 = 148, edit ending at 140.
  const int editRight = myButton || myXButton ? right - 2 * ButtonSpacing() : Width();
  myEdit->SetBounds(place.Inset, place.Top, editRight - place.Inset, place.Height);
  ApplyShape();
}
