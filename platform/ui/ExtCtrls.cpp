/*
 * Implements painted controls and layout containers: a panel with bevels and a caption, an image
 * scaled to fit, shapes, bevel lines, a panel that lays its children out in rows or columns, and a
 * splitter that resizes its neighbour when dragged. Each control keeps its look in fields. Their
 * setters invalidate the control, and frame or flow changes also realign it; Paint then reads the
 * fields back. The panel's frame width feeds both AdjustClientRect, which shrinks the area
 * children are aligned in, and PaintBevels, which draws within the same inset. The splitter
 * carries drag state from MouseDown through MouseMove to MouseUp.
 */
#include "platform/ui/ExtCtrls.h"

// ---- TPanel ----

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 41);
}

namespace {
// The bevels and the border frame the children's area: a change realigns them and repaints.
template <class T> void SetFramePart(TPanel* Panel, T& Field, T Value) {
  // An equal value returns early, so setting a frame part to its current value causes no realign
  // or repaint.
  if (Field == Value) return;
  Field = Value;
  // Realign comes first so children are re-placed inside the new AdjustClientRect before the frame
  // is repainted.
  Panel->Realign();
  Panel->Invalidate();
}
} // namespace

void TPanel::SetBevelOuter(TPanelBevel Value) {
  SetFramePart(this, fBevelOuter, Value);
}

void TPanel::SetBevelInner(TPanelBevel Value) {
  SetFramePart(this, fBevelInner, Value);
}

void TPanel::SetBevelWidth(int Value) {
  // A bevel is at least one pixel wide: 0 or a negative value becomes 1.
  SetFramePart(this, fBevelWidth, std::max(Value, 1));
}

void TPanel::SetBorderWidth(int Value) {
  // A negative border width becomes 0.
  SetFramePart(this, fBorderWidth, std::max(Value, 0));
}

void TPanel::SetAlignment(TAlignment Value) {
  // Caption placement only affects painting, so no realign is needed.
  fAlignment = Value;
  Invalidate();
}

void TPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  fVerticalAlignment = Value;
  Invalidate();
}

void TPanel::SetShowCaption(bool Value) {
  fShowCaption = Value;
  Invalidate();
}

void TPanel::SetParentBackground(bool Value) {
  fParentBackground = Value;
  Invalidate();
}

// Gives the inset on each side: the border plus one bevel width for each bevel that is not bvNone,
// bvSpace included. For example, border 2 with both bevels raised and width 3 gives 8.
int TPanel::BevelsWidth() const {
  int w = fBorderWidth;
  if (fBevelOuter != TPanelBevel::bvNone) w += fBevelWidth;
  if (fBevelInner != TPanelBevel::bvNone) w += fBevelWidth;
  return w;
}

QRect TPanel::AdjustClientRect() const {
  const int w = BevelsWidth();
  // Shrinks whatever rect the base class returns by the inset on all four sides. With the default
  // raised outer bevel of width 1 and no border, children lose one pixel on each edge.
  return TCustomControl::AdjustClientRect().adjusted(w, w, -w, -w);
}

void TPanel::PaintBevels(QRect& Rect) {
  // bvLowered puts the shadow on the top-left and the highlight on the bottom-right; the other
  // drawn styles swap them.
  auto bevel = [&](TPanelBevel b) {
    if (b == TPanelBevel::bvNone) return;
    const TColor top = b == TPanelBevel::bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor bottom = b == TPanelBevel::bvLowered ? clBtnHighlight : clBtnShadow;
    // bvSpace leaves a gap of the bevel width without drawing, so the inner area shrinks exactly
    // as it would for a drawn bevel.
    if (b == TPanelBevel::bvSpace)
      Rect.adjust(fBevelWidth, fBevelWidth, -fBevelWidth, -fBevelWidth);
    else
      Frame3D(Canvas(), Rect, top, bottom, fBevelWidth);
  };
  bevel(fBevelOuter);
  // The order is outer bevel, then border gap, then inner bevel, which matches BevelsWidth so the
  // painted frame and the children's area line up.
  Rect.adjust(fBorderWidth, fBorderWidth, -fBorderWidth, -fBorderWidth);
  bevel(fBevelInner);
}

void TPanel::PaintCaption(const QRect& Rect) {
  if (!fShowCaption || Caption().isEmpty()) return;
  // Left justification needs no horizontal flag, so taLeftJustify adds nothing here.
  unsigned flags = DT_EXPANDTABS | DT_WORDBREAK | DT_HIDEPREFIX;
  if (fAlignment == TAlignment::taCenter) flags |= DT_CENTER;
  if (fAlignment == TAlignment::taRightJustify) flags |= DT_RIGHT;
  // A clear brush draws the text over the fill already painted, or over the parent's background.
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->Font()->Assign(Font());
  QRect measured = Rect;
  // DT_CALCRECT only measures the word-wrapped text into measured; nothing is drawn by this call.
  Canvas()->DrawText(Caption(), measured, flags | DT_CALCRECT);
  QRect r = Rect;
  // For an area 39 high and text 15 high, free is 24, so centring moves the text down 12 and
  // bottom alignment moves it down 24. Text taller than the area gives a negative shift upward.
  const int free = Rect.height() - measured.height();
  if (fVerticalAlignment == TVerticalAlignment::taVerticalCenter) r.translate(0, free / 2);
  if (fVerticalAlignment == TVerticalAlignment::taAlignBottom) r.translate(0, free);
  Canvas()->DrawText(Caption(), r, flags);
}

void TPanel::Paint() {
  // The bevels shrink r, so only the area inside the frame is filled and holds the caption.
  QRect r = ClientRect();
  PaintBevels(r);
  // With ParentBackground the inner area is left unfilled.
  if (!fParentBackground) {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(r);
  }
  PaintCaption(r);
  // The handler runs after the built-in painting, so it draws on top of the frame and caption.
  if (OnPaint) OnPaint(this);
}

// ---- TImage ----

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 105, 105);
  // Any change to the picture reapplies the image's transparency to its current graphic and
  // repaints.
  fPicture.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::PictureChanged() {
  // A newly assigned graphic takes the image's Transparent setting; with no graphic only the
  // repaint happens.
  if (TGraphic* g = fPicture.Graphic()) g->SetTransparent(fTransparent);
  Invalidate();
}

void TImage::SetStretch(bool Value) {
  fStretch = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  fProportional = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  fCenter = Value;
  Invalidate();
}

void TImage::SetTransparent(bool Value) {
  fTransparent = Value;
  if (TGraphic* g = fPicture.Graphic()) g->SetTransparent(Value);
  Invalidate();
}

QRect TImage::DestRect() const {
  int w = fPicture.Width(), h = fPicture.Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  // Scaling happens when Stretch is on, or when Proportional is on and the picture exceeds the
  // client area in either dimension. A smaller picture with only Proportional set keeps its
  // natural size.
  if (fStretch || (fProportional && (w > cw || h > ch))) {
    // A wide picture fits its width first and falls back to the height if that overflows. For
    // example, 400x200 into 100x100 gives aspect 2, w=100 and h=50.
    if (fProportional && w > 0 && h > 0) {
      const double aspect = double(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        // A tall or square picture fits its height first. For example, 200x400 into 100x80 gives
        // h=80 and w=40; if w exceeded cw, the width would be fitted instead.
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      // Stretch without Proportional, or a picture with a zero dimension, fills the whole client
      // area.
      w = cw;
      h = ch;
    }
  }
  QRect r(0, 0, w, h);
  // Centring offsets by half the leftover space. A picture larger than the client area gets a
  // negative offset and is cropped evenly on both sides.
  if (fCenter) r.translate((cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* g = fPicture.Graphic();
  // No graphic, or an empty one, draws nothing.
  if (!g || g->Empty()) return;
  const QRect dest = DestRect();
  // A graphic at its natural size, or a transparent one, is drawn directly on every paint and
  // bypasses the cache.
  if (dest.size() == QSize(g->Width(), g->Height()) || g->Transparent()) {
    Canvas()->StretchDraw(dest, g);
    return;
  }
  // An opaque picture drawn at another size than its own is scaled once for that size, not again at every paint (a
  // list repaints all its tiles as it scrolls). Its pixels are known by their key, which changes when they do.
  const qint64 source = g->ToImage().cacheKey();
  // The cached bitmap is rebuilt only when the source pixels' key or the target size differs from
  // the last build.
  if (fScaledFrom != source || QSize(fScaled.Width(), fScaled.Height()) != dest.size()) {
    fScaled.SetImage(TCanvas::StretchedImage(g, dest.size()));
    fScaledFrom = source;
  }
  // The cached bitmap already has the destination size, so it is drawn unscaled at the rect's
  // top-left.
  Canvas()->Draw(dest.left(), dest.top(), &fScaled);
}

// ---- TShape ----

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 65);
  // Changes to the pen or brush repaint the shape.
  fPen.OnChange = [this](TObject*) { Invalidate(); };
  fBrush.OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value) {
  if (fShape == Value) return;
  fShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  // The shape's pen and brush are copied into the canvas on each paint, so the canvas state left
  // by other drawing does not matter.
  c->Pen()->Assign(&fPen);
  c->Brush()->Assign(&fBrush);
  // The shape is inset by half the pen width so a thick stroke stays inside the bounds. For
  // example, 65x65 with pen width 3 gives x=y=1 and w=h=63.
  int x = fPen.Width() / 2, y = x;
  int w = Width() - fPen.Width() + 1, h = Height() - fPen.Width() + 1;
  const int s = std::min(w, h);
  // Square variants centre an s-by-s box along the longer side. For example, 100x60 with pen 1
  // gives s=60, x=20 and y=0.
  if (fShape == TShapeType::stSquare || fShape == TShapeType::stRoundSquare || fShape == TShapeType::stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (fShape) {
  case TShapeType::stRectangle:
  case TShapeType::stSquare:
    c->Rectangle(x, y, x + w, y + h);
    break;
  case TShapeType::stRoundRect:
  case TShapeType::stRoundSquare:
    // The corner radius is a quarter of the smaller side, also for the non-square rounded
    // rectangle.
    c->RoundRect(x, y, x + w, y + h, s / 4, s / 4);
    break;
  case TShapeType::stEllipse:
  case TShapeType::stCircle:
    c->Ellipse(x, y, x + w, y + h);
    break;
  }
}

// ---- TBevel ----

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  fShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  fStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  // Lowered uses the shadow as the first colour and the highlight as the second; raised swaps
  // them.
  const TColor c1 = fStyle == TBevelStyle::bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor c2 = fStyle == TBevelStyle::bsLowered ? clBtnHighlight : clBtnShadow;
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  auto line = [c](int x1, int y1, int x2, int y2, TColor color) {
    c->Pen()->SetColor(color);
    c->Pen()->SetWidth(1);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  QRect r = ClientRect();
  switch (fShape) {
  case TBevelShape::bsBox:
    Frame3D(c, r, c1, c2, 1);
    break;
  case TBevelShape::bsFrame:
    // The outer frame is one pixel short at the right and bottom, and the second frame is shifted
    // by one with its colours swapped, giving an etched double line.
    r.adjust(0, 0, -1, -1);
    Frame3D(c, r, c1, c2, 1);
    r = ClientRect().adjusted(1, 1, 0, 0);
    Frame3D(c, r, c2, c1, 1);
    break;
  case TBevelShape::bsTopLine:
    // Each line shape is two one-pixel lines side by side: c1 on the outer edge for top and left,
    // and on the inner row for bottom and right.
    line(0, 0, w, 0, c1);
    line(0, 1, w, 1, c2);
    break;
  case TBevelShape::bsBottomLine:
    line(0, h - 2, w, h - 2, c1);
    line(0, h - 1, w, h - 1, c2);
    break;
  case TBevelShape::bsLeftLine:
    line(0, 0, 0, h, c1);
    line(1, 0, 1, h, c2);
    break;
  case TBevelShape::bsRightLine:
    line(w - 2, 0, w - 2, h, c1);
    line(w - 1, 0, w - 1, h, c2);
    break;
  case TBevelShape::bsSpacer:
    // A spacer only takes up space and draws nothing.
    break;
  }
}

// ---- TFlowPanel ----

void TFlowPanel::SetFlowStyle(TFlowStyle Value) {
  fFlowStyle = Value;
  Realign();
}

void TFlowPanel::SetAutoWrap(bool Value) {
  fAutoWrap = Value;
  Realign();
}

void TFlowPanel::AlignControls(TControl*, QRect& Rect) {
  // Rows run along x or columns along y; the far-side styles mirror the coordinate at the end.
  const bool columns = fFlowStyle >= TFlowStyle::fsTopBottomLeftRight;
  const bool mirrorX = fFlowStyle == TFlowStyle::fsRightLeftTopBottom ||
                       fFlowStyle == TFlowStyle::fsRightLeftBottomTop ||
                       fFlowStyle == TFlowStyle::fsTopBottomRightLeft || fFlowStyle == TFlowStyle::fsBottomTopRightLeft;
  const bool mirrorY = fFlowStyle == TFlowStyle::fsLeftRightBottomTop ||
                       fFlowStyle == TFlowStyle::fsRightLeftBottomTop ||
                       fFlowStyle == TFlowStyle::fsBottomTopLeftRight || fFlowStyle == TFlowStyle::fsBottomTopRightLeft;
  // span is the length available along one row or column before wrapping.
  const int span = columns ? Rect.height() : Rect.width();
  // along is the position inside the current line, across is the offset of the current line, and
  // line is the thickest control placed on it so far.
  int along = 0, across = 0, line = 0;
  bool lineHasControl = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    TMargins* m = c->Margins();
    const bool wm = c->AlignWithMargins();
    // Margins count only for controls with AlignWithMargins.
    const int ml = wm ? m->Left() : 0, mt = wm ? m->Top() : 0, mr = wm ? m->Right() : 0, mb = wm ? m->Bottom() : 0;
    const int w = c->Width() + ml + mr, h = c->Height() + mt + mb;
    const int len = columns ? h : w, thick = columns ? w : h;
    // A wrap happens only once the line holds a control, so a control longer than span still gets
    // a line of its own. With span 100 and widths 40, 40, 40, the third control wraps because
    // 80+40 exceeds 100.
    if (fAutoWrap && lineHasControl && along + len > span) {
      across += line;
      along = 0;
      line = 0;
    }
    int x = columns ? across : along, y = columns ? along : across;
    // Mirroring measures from the far edge, including the control's margins, so the first control
    // sits flush against the right or bottom.
    if (mirrorX) x = Rect.width() - x - w;
    if (mirrorY) y = Rect.height() - y - h;
    // Only the position changes: the leading margin is added, and the width and height are kept.
    PlaceChild(c, Rect.left() + x + ml, Rect.top() + y + mt, c->Width(), c->Height());
    along += len;
    line = std::max(line, thick);
    lineHasControl = true;
  }
}

// ---- TSplitter ----

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The splitter starts as a narrow bar aligned left, and the cursor shows horizontal sizing.
  SetBounds(0, 0, 3, 100);
  SetAlign(TAlign::alLeft);
  SetCursor(crHSplit);
}

// Scans the parent's visible controls that share the splitter's Align for one whose edge touches
// the splitter's near side. For alLeft, that is a control whose right edge equals the splitter's
// left. Returns the first match, or nullptr when there is no parent or no control touches.
TControl* TSplitter::FindResizeControl() const {
  TWinControl* p = Parent();
  if (!p) return nullptr;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
    case TAlign::alLeft:
      if (c->Left() + c->Width() == Left()) return c;
      break;
    case TAlign::alRight:
      if (c->Left() == Left() + Width()) return c;
      break;
    case TAlign::alTop:
      if (c->Top() + c->Height() == Top()) return c;
      break;
    case TAlign::alBottom:
      if (c->Top() == Top() + Height()) return c;
      break;
    // Splitters with any other alignment never find a control to resize.
    default:
      break;
    }
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft) return;
  fResizing = FindResizeControl();
  if (!fResizing) return;
  // Screen coordinates keep the drag delta correct while the splitter itself moves as its
  // neighbour is resized.
  fDownScreen = ClientToScreen(QPoint(X, Y));
  const bool horizontal = Align() == TAlign::alLeft || Align() == TAlign::alRight;
  fDownSize = horizontal ? fResizing->Width() : fResizing->Height();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!fResizing) return;
  const QPoint d = ClientToScreen(QPoint(X, Y)) - fDownScreen;
  int size = fDownSize;
  // For a neighbour 200 wide, dragging right by 30 gives 230 when aligned left and 170 when
  // aligned right.
  switch (Align()) {
  case TAlign::alLeft:
    size += d.x();
    break;
  case TAlign::alRight:
    size -= d.x();
    break;
  case TAlign::alTop:
    size += d.y();
    break;
  case TAlign::alBottom:
    size -= d.y();
    break;
  default:
    break;
  }
  // The size is floored at MinSize, which defaults to 30; there is no upper limit here.
  size = std::max(size, fMinSize);
  if (Align() == TAlign::alLeft || Align() == TAlign::alRight)
    fResizing->SetWidth(size);
  else
    fResizing->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // moved is true whenever a neighbour was found at press time, even if the mouse never moved.
  const bool moved = fResizing != nullptr;
  fResizing = nullptr;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (moved && OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  // A paint handler replaces the default solid fill entirely.
  if (OnPaint) {
    OnPaint(this);
    return;
  }
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---- cloning ----

void TPanel::CopyFrom(const TComponent* Source) {
  TCustomControl::CopyFrom(Source);
  // A source of another type copies only the base-class part.
  auto* s = dynamic_cast<const TPanel*>(Source);
  if (!s) return;
  fBevelOuter = s->fBevelOuter;
  fBevelInner = s->fBevelInner;
  fBevelWidth = s->fBevelWidth;
  fBorderWidth = s->fBorderWidth;
  fAlignment = s->fAlignment;
  fVerticalAlignment = s->fVerticalAlignment;
  fShowCaption = s->fShowCaption;
  fParentBackground = s->fParentBackground;
  // The clone gets the same paint handler as the source.
  OnPaint = s->OnPaint;
  // The copied frame may differ, so the children are re-placed.
  Realign();
}

void TFlowPanel::CopyFrom(const TComponent* Source) {
  TPanel::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TFlowPanel*>(Source)) {
    fFlowStyle = s->fFlowStyle;
    fAutoWrap = s->fAutoWrap;
  }
}

void TImage::CopyFrom(const TComponent* Source) {
  TGraphicControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TImage*>(Source);
  if (!s) return;
  fStretch = s->fStretch;
  fProportional = s->fProportional;
  fCenter = s->fCenter;
  fTransparent = s->fTransparent;
  fPicture.SetGraphic(s->fPicture.Graphic());
}

void TShape::CopyFrom(const TComponent* Source) {
  TGraphicControl::CopyFrom(Source);
  auto* s = dynamic_cast<const TShape*>(Source);
  if (!s) return;
  fShape = s->fShape;
  // Assign takes a non-const argument, so const is cast away; the source is only read.
  fPen.Assign(const_cast<TPen*>(&s->fPen));
  fBrush.Assign(const_cast<TBrush*>(&s->fBrush));
}

void TBevel::CopyFrom(const TComponent* Source) {
  TGraphicControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TBevel*>(Source)) {
    fShape = s->fShape;
    fStyle = s->fStyle;
  }
}

void TSplitter::CopyFrom(const TComponent* Source) {
  TGraphicControl::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TSplitter*>(Source)) {
    fMinSize = s->fMinSize;
    OnMoved = s->OnMoved;
    OnPaint = s->OnPaint;
  }
}
