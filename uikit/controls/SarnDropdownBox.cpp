/*
 * Implements a caption box whose image button shows or hides a scroll-box panel holding a rendered
 * picture of marked-up text. The data string is parsed into segments, which RenderDropdown
 * measures, aligns into columns and paints onto a bitmap for the panel's image. Mouse moves
 * re-render to highlight the link under the pointer, and a release over a link passes its
 * unescaped target to OnLinkCallback. SetDropdown shows the panel, places it under the box and
 * installs a press-elsewhere hook that closes it. A free notification clears the panel pointers if
 * the form frees the panel first.
 */
#include "uikit/controls/SarnDropdownBox.h"

#include "uikit/controls/CaptionBoxShape.h"

#include "platform/ui/Forms.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/graphics/Bitmap.h"

#include <algorithm>

namespace {

// Font with a segment's decoration bits toggling its styles.
void ApplyDecoration(TFont* Font, unsigned Decoration) {
  TFontStyles style = Font->Style();
  // XOR toggles each style, so the italic bit on an already italic font makes it upright.
  if (Decoration & ddItalic) style ^= fsItalic;
  if (Decoration & ddBold) style ^= fsBold;
  if (Decoration & ddUnderline) style ^= fsUnderline;
  Font->SetStyle(style);
}

} // namespace

TSarnDropdownBox::TSarnDropdownBox(TComponent* AOwner)
    : TCaptionBox(AOwner),
      fHook([this](HWND Window) { return Window == Handle() || (myDropdown && Window == myDropdown->Handle()); },
            [this] { SetDropdown(false); }) {
  const auto rerender = [this](TObject*) { ReRender(); };
  fDropdownPen.OnChange = rerender;
  fDropdownBrush.OnChange = rerender;
  fDropdownFont.OnChange = rerender;
  fDropdownLinkFont.OnChange = rerender;
  fDropdownLinkOverFont.OnChange = rerender;
  fDropdownLinkFont.SetStyle(fsUnderline);
  fDropdownLinkOverFont.SetStyle(fsUnderline);
  fDropdownLinkOverFont.SetColor(clHighlight);
  SetBounds(Left(), Top(), 120, 32);

  myCaption = new TLabel(this);
  myCaption->SetParent(this);
  myCaption->SetAutoSize(true);
  myCaption->SetParentColor(true);
  myCaption->SetTransparent(true);

  myButton = new TSarnImageButton(this);
  myButton->SetParent(this);
  myButton->SetAutoState(true);
  myButton->SetButtonOver(TSarnImageButtonOver::siboImage);
  myButton->SetButtonPressed(TSarnImageButtonPressed::sibcImage);
  // The button stays disabled until the dropdown data has at least one line.
  myButton->SetEnabled(false);
  myButton->SetShowHint(true);
  // The panel follows the button's state after the click: down opens it, and anything else closes
  // it.
  myButton->OnClick = [this](TObject*) { SetDropdown(myButton->ButtonState() == TSarnImageButtonState::sibsDown); };

  myDropdown = new TScrollBox(this);
  myDropdown->SetVisible(false);
  myDropdownImage = new TImage(this);
  myDropdownImage->SetBounds(0, 0, 10, 10);
  myDropdownImage->SetParent(myDropdown);
  myDropdownImage->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { ImageMouseMove(X, Y); };
  myDropdownImage->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { ImageMouseUp(X, Y); };

  Resize();
}

void TSarnDropdownBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCaptionBox::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  // The panel hangs on the form, which may free it first.
  if (AComponent == myDropdown) {
    // With the panel gone, the hook has nothing left to close.
    fHook.Remove();
    myDropdown = nullptr;
    // The image sits on the panel, so its pointer is cleared together with the panel's.
    myDropdownImage = nullptr;
  }
  if (AComponent == myDropdownImage) myDropdownImage = nullptr;
}

void TSarnDropdownBox::SetDropdownAlign(TAlignment Value) {
  fDropdownAlign = Value;
  ApplyShape();
  ReRender();
}

void TSarnDropdownBox::SetDropdownOffset(int Value) {
  fDropdownOffset = Value;
  ReRender();
}

void TSarnDropdownBox::SetCaption(const QString& Value) {
  myCaption->SetCaption(Value);
  myCaption->SetColor(fBrush.Color());
  Invalidate();
}

void TSarnDropdownBox::SetButtonImage(TPicture* Value) {
  myButton->Pictures()->Assign(Value);
  myButton->SetHeight(Value ? Value->Height() : 0);
  Resize();
}

void TSarnDropdownBox::SetButtonImageCount(int Value) {
  myButton->SetImageCount(Value);
  myButton->SetWidth(myButton->Pictures()->Width() / std::max(Value, 1));
}

void TSarnDropdownBox::SetButtonHint(const QString& Value) {
  fButtonHint = Value;
  myButton->SetHint(Value);
}

void TSarnDropdownBox::SetDropdownBorder(int Value) {
  fDropdownBorder = Value;
  ReRender();
}

void TSarnDropdownBox::SetIndentSize(int Value) {
  fIndentSize = Value;
  ReRender();
}

void TSarnDropdownBox::SetDropdownData(const QString& Value) {
  myDropdownData = Value;
  fDropdownData = ParseDropdownMarkup(Value);
  // Each NewLine segment starts a line, so this counts lines. Zero disables and resets the button
  // and hides the panel.
  dataLines = static_cast<int>(std::count_if(fDropdownData.begin(), fDropdownData.end(),
                                             [](const TSarnDropdownDataItem& i) { return i.NewLine; }));
  myButton->SetEnabled(dataLines > 0);
  if (dataLines > 0) {
    ReRender();
    return;
  }
  myButton->SetButtonState(TSarnImageButtonState::sibsNormal);
  SetDropdown(false);
}

void TSarnDropdownBox::ReRender() {
  // Renders only while the panel shows, passing (-1,-1) as the pointer position.
  if (myDropdown && myDropdownImage && myDropdown->Visible()) RenderDropdown(QPoint(-1, -1));
}

// ---- The panel ----

void TSarnDropdownBox::RenderDropdown(QPoint Point) {
  const int border = fDropdownBorder;
  TCanvas measure;
  measure.Font()->Assign(&fDropdownFont);
  // For example, a text height of 15 and a pen width of 1 give 15 + 3 + 3 = 21.
  const int lineHeight = measure.TextHeight(QStringLiteral("hj")) + 3 * fPen.Width() + 3;
  const int space = measure.TextWidth(QStringLiteral(" "));
  const auto fontOf = [&](const TSarnDropdownDataItem& Item, bool Over) {
    // Plain segments use the dropdown font; link segments use the link font, or the over font when
    // hovered.
    measure.Font()->Assign(Item.Link.isEmpty() ? &fDropdownFont : Over ? &fDropdownLinkOverFont : &fDropdownLinkFont);
    ApplyDecoration(measure.Font(), Item.decoration);
    return measure.Font();
  };

  // Measuring: each segment at the end of its line so far; the n-th aligned segment of a line is
  // in column n.
  QList<int> columnOf(fDropdownData.size(), -1);
  // A column rect spans its segments. Left-aligned ones push its left edge to the furthest start
  // and widen it to the widest, and the others take the union.
  QList<QRect> columns;
  int x = border, y = border, column = 0;
  for (qsizetype i = 0; i < fDropdownData.size(); ++i) {
    TSarnDropdownDataItem& item = fDropdownData[i];
    if (item.NewLine) {
      column = 0;
      x = border;
      // The first segment's newline does not advance y, so the first line sits at the border.
      if (i > 0) y += lineHeight;
    }
    x += item.Indent * space;
    fontOf(item, false);
    item.TextRect = QRect(QPoint(x, y), measure.TextExtent(MarkupUnescape(item.Text)));
    if (item.tab != TDataAlign::daNone) {
      columnOf[i] = column;
      if (column == columns.size())
        columns.append(item.TextRect);
      else if (item.tab == TDataAlign::daLeft) {
        QRect& c = columns[column];
        // For example, a column at left 40 with width 30 and a left segment at 55 with width 20
        // give a column at left 55 with width 30.
        if (item.TextRect.left() > c.left()) c.moveLeft(item.TextRect.left());
        c.setWidth(std::max(c.width(), item.TextRect.width()));
      } else {
        // For example, left 40 width 30 joined with left 55 width 20 gives left 40 width 35.
        columns[column] |= item.TextRect;
      }
      ++column;
    }
    x += item.TextRect.width();
  }

  // Placing: a segment moves right of what precedes it on its line, an aligned one to its column.
  QRect total;
  for (qsizetype i = 0; i < fDropdownData.size(); ++i) {
    TSarnDropdownDataItem& item = fDropdownData[i];
    if (item.NewLine) x = border;
    x += item.Indent * space;
    QRect& r = item.TextRect;
    // A segment pushed right by wider text earlier on its line keeps its measured width.
    if (x > r.left()) r.moveLeft(x);
    if (const int n = columnOf[i]; n >= 0) {
      QRect& c = columns[n];
      // The column can still move right in this pass, so later rows follow the furthest start seen
      // so far, while earlier rows keep the left they were given.
      if (r.left() > c.left()) c.moveLeft(r.left());
      r = QRect(c.left(), r.top(), c.width(), r.height());
      // For a left-aligned segment, x restarts at the column's left; then x advances by the column
      // width.
      if (item.tab == TDataAlign::daLeft) x = r.left();
    }
    x += r.width();
    if (!r.isEmpty()) total |= r;
  }

  total.adjust(-border, -border, border, border);
  // The bitmap runs from 0 to the right and bottom of the border-padded total, and is at least 1
  // by 1.
  const int width = std::max(total.left() + total.width(), 1), height = std::max(total.top() + total.height(), 1);
  TBitmap bitmap(width, height);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->Assign(&fDropdownBrush);
  c->Pen()->Assign(&fDropdownPen);
  c->Rectangle(0, 0, width, height);
  c->Brush()->SetStyle(bsClear);
  for (const TSarnDropdownDataItem& item : fDropdownData) {
    // A segment counts as hovered when its rect contains the pointer; fontOf uses this only for
    // links.
    const TFont* font = fontOf(item, item.TextRect.contains(Point));
    c->Font()->Assign(const_cast<TFont*>(font));
    QRect r = item.TextRect;
    // Italic text gets extra width equal to its point size so that its overhang has room.
    if (font->Style() & fsItalic) r.setWidth(r.width() + font->Size());
    const unsigned align = item.tab == TDataAlign::daRight    ? DT_RIGHT
                           : item.tab == TDataAlign::daCenter ? DT_CENTER
                                                              : DT_LEFT;
    c->DrawText(MarkupUnescape(item.Text), r, DT_TOP | DT_EXPANDTABS | DT_NOPREFIX | DT_SINGLELINE | align);
  }
  myDropdownImage->Picture()->Bitmap()->SetImage(bitmap.Image());
  myDropdownImage->SetBounds(0, 0, width, height);
  myDropdownImage->Invalidate();
}

const TSarnDropdownDataItem* TSarnDropdownBox::LinkAt(QPoint Point) const {
  for (const TSarnDropdownDataItem& item : fDropdownData)
    if (!item.Link.isEmpty() && item.TextRect.contains(Point)) return &item;
  return nullptr;
}

void TSarnDropdownBox::ImageMouseMove(int X, int Y) {
  myDropdownImage->SetCursor(LinkAt(QPoint(X, Y)) ? crHandPoint : crDefault);
  RenderDropdown(QPoint(X, Y));
}

void TSarnDropdownBox::ImageMouseUp(int X, int Y) {
  const TSarnDropdownDataItem* item = LinkAt(QPoint(X, Y));
  if (item && OnLinkCallback) OnLinkCallback(MarkupUnescape(item->Link));
}

void TSarnDropdownBox::SetDropdown(bool TorF) {
  // With no panel or no image there is nothing to show or hide.
  if (!myDropdown || !myDropdownImage) return;
  if (TorF) RenderDropdown(QPoint(-1, -1));
  // The panel never shows at design time.
  myDropdown->SetVisible(TorF && !(ComponentState() & csDesigning));
  // Pending moves and sizes land before the panel is placed.
  if (myDropdown->Visible()) Application()->ProcessMessages();
  if (!myDropdown) return; // freed meanwhile
  myButton->SetButtonState(myDropdown->Visible() ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  if (!myDropdown->Visible()) {
    fHook.Remove();
    return;
  }
  PlaceDropdown();
  myDropdown->BringToFront();
  fHook.Install();
}

void TSarnDropdownBox::PlaceDropdown() {
  TWinControl* host = myDropdown->Parent();
  if (!host || !Parent()) return;
  const int pictureWidth = myDropdownImage->Width(), pictureHeight = myDropdownImage->Height();
  // The panel scrolls when the host's height less its top is under the picture's height, and then
  // it gains a vertical scroll bar's width.
  const bool scrolls = host->Height() - host->Top() < pictureHeight;
  const int width = scrolls ? pictureWidth + GetSystemMetrics(SM_CXVSCROLL) : pictureWidth;
  int height = scrolls ? host->Height() : pictureHeight;
  int left = Left();
  // Right-justified puts the panel's right edge one pixel inside the box; centred matches their
  // midpoints. Left 10, Width 120 and panel 80 give 49 and 30.
  if (fDropdownAlign == TAlignment::taRightJustify) left = Left() + Width() - width - 1;
  if (fDropdownAlign == TAlignment::taCenter) left = Left() + (Width() - width) / 2;
  const QPoint at =
      host->ScreenToClient(Parent()->ClientToScreen(QPoint(left, Top() + Height()))) + QPoint(fDropdownOffset + 1, 0);
  // A scrolling panel stops 10 pixels short of the host's height but stays at least one text line
  // tall.
  if (scrolls) height = std::max(height - at.y() - 10, MeasureText(&fDropdownFont, QStringLiteral("hj")).height());
  myDropdown->SetBounds(at.x(), at.y(), width, height);
}

// ---- Size, layout, shape and painting ----

QSize TSarnDropdownBox::requestedSize(QSize MaxSize, int MaxFont) {
  if (!myCaption) return QSize(0, 0);
  const int room = MaxSize.width() - myCaption->Margins()->Left() - myCaption->Margins()->Right() - 1;
  TFont font;
  font.Assign(myCaption->Font());
  int size = 7;
  // Tries sizes from MaxFont down to 7 and keeps the first at which the caption fits, else 7. For
  // example, room 100, 110 wide at 10 and 96 at 9 gives 9.
  for (int s = MaxFont; s >= 7; --s) {
    font.SetSize(s);
    if (MeasureText(&font, myCaption->Caption()).width() <= room) {
      size = s;
      break;
    }
  }
  // This changes the caption's own font, not just the measuring copy.
  myCaption->Font()->SetSize(size);
  const QSize caption = MeasureText(myCaption->Font(), myCaption->Caption());
  // The width is the caption, the button area and twice both horizontal margins. The height is the
  // vertical padding plus the taller of the button and the caption.
  return QSize(caption.width() + 2 * ButtonSpacing() + myButton->Width() + 2 * (Margins()->Left() + Margins()->Right()),
               Padding()->Top() + Padding()->Bottom() + std::max(myButton->Height(), caption.height()));
}

void TSarnDropdownBox::VisibleChanged() {
  TCaptionBox::VisibleChanged();
  myButton->SetVisible(Visible());
  myCaption->SetVisible(Visible());
  // Any visibility change hides the panel.
  SetDropdown(false);
}

void TSarnDropdownBox::SetParent(TWinControl* AParent) {
  TCaptionBox::SetParent(AParent);
  TWinControl* form = HangOnForm(myDropdown, AParent);
  ApplyShape();
  // Repaints the form HangOnForm returned, when there is one.
  if (form) form->Invalidate();
}

void TSarnDropdownBox::Resize() {
  TCaptionBox::Resize();
  if (!myCaption) return; // still being made
  // Without a parent, the box height stands in for the text line height.
  const int textHeight = Parent() ? CaptionLineHeight(myCaption->Font()) : Height();
  const TCaptionBoxTextPlace place = PlaceCaptionBoxText(Width(), Height(), textHeight, Radius());
  // The button is one frame of the picture strip wide, so 64 pixels with 4 frames gives 16. An
  // image count under 1 counts as 1.
  myButton->SetWidth(myButton->Pictures()->Width() / std::max(myButton->ImageCount(), 1));
  myButton->SetBounds(Width() - ButtonSpacing() - myButton->Width(), (Height() - myButton->Height()) / 2,
                      myButton->Width(), myButton->Height());
  // The caption runs from the inset to two spacings left of the button.
  myCaption->SetBounds(place.Inset, place.Top, myButton->Left() - 2 * ButtonSpacing() - place.Inset, place.Height);
  ApplyShape();
}

int TSarnDropdownBox::ButtonAreaWidth() const {
  return 2 * ButtonSpacing() + myButton->Width();
}
