/*
 * Paints a panel with bevels, an optional gradient or brush fill, the caption and OnPaint, and
 * adds a see-through mode. With a TransparencyParent set, Invalidate posts one
 * WM_PanelRefreshBackground. WndProc answers it by hiding and showing the panel with redraw off,
 * and VisibleChanging, seeing the panel hidden, has TakeSnapshot paint the parent into an image,
 * tint it and show it in a child TImage behind the other children. Each snapshot clears
 * fTransparencyOK and Paint sets it again, so invalidations caused by the snapshot itself post no
 * further refresh.
 */
#include "uikit/controls/SarnPanel.h"

#include "uikit/controls/SarnImage.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "platform/ui/graphics/Bitmap.h"

TSarnPanel::~TSarnPanel() { SetTransparencyParent(nullptr); }

void TSarnPanel::SetGradientType(TGradientType Value) {
  if (fGradientType == Value) return;
  fGradientType = Value;
  Invalidate();
}

void TSarnPanel::SetColorEnd(TColor Value) {
  if (fColorEnd == Value) return;
  fColorEnd = Value;
  Invalidate();
}

void TSarnPanel::SetBrushStyle(TBrushStyle Value) {
  if (fBrushStyle == Value) return;
  fBrushStyle = Value;
  Repaint();
}

void TSarnPanel::SetTransparencyParent(TWinControl* Value) {
  if (fTransparencyParent == Value) return;
  if (fTransparencyParent) fTransparencyParent->RemoveFreeNotification(this);
  fTransparencyParent = Value;
  if (Value) Value->FreeNotification(this);
  // A new parent, or none, re-arms the refresh and discards the picture of the old one; the next
  // hide-and-show takes a fresh snapshot.
  fTransparencyOK = true;
  FreeSnapshot();
  if (!IsDestroying()) Invalidate();
}

void TSarnPanel::SetTransparencyScreen(TAlphaColor Value) {
  fTransparencyScreen = Value;
  Invalidate();
}

void TSarnPanel::SetIsOpaque(bool Value) {
  SetControlStyle(Value ? ControlStyle() | csOpaque : ControlStyle() & ~csOpaque);
}

void TSarnPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  // Without the parent no snapshot can be taken again, so the old one goes too.
  if (Operation == TOperation::opRemove && AComponent == fTransparencyParent) {
    fTransparencyParent = nullptr;
    FreeSnapshot();
  }
  // The image was freed elsewhere; clearing the pointer keeps FreeSnapshot from acting on it.
  if (Operation == TOperation::opRemove && AComponent == fBackgroundImage) fBackgroundImage = nullptr;
}

TColor TSarnPanel::ColorAtPos(const QPoint& Point) const {
  const TColor start = ColorToRGB(Color()), end = ColorToRGB(fColorEnd);
  // Horizontal blends along x over the width; every other type, gtNone included, along y over the
  // height.
  if (fGradientType == TGradientType::gtHorizontal) return BlendColor(start, end, Point.x(), Width());
  return BlendColor(start, end, Point.y(), Height());
}

void TSarnPanel::Paint() {
  TCanvas* c = Canvas();
  QRect r = ClientRect();
  PaintBevels(r);
  // With ParentBackground neither fill runs; bsClear without a gradient leaves the area unfilled
  // as well.
  if (!ParentBackground()) {
    if (fGradientType != TGradientType::gtNone) {
      c->Brush()->SetStyle(fBrushStyle);
      DrawGradient(c, r, fGradientType, ColorToRGB(fColorEnd), ColorToRGB(Color()));
    } else if (fBrushStyle != bsClear) {
      c->Brush()->SetColor(Color());
      c->Brush()->SetStyle(fBrushStyle);
      c->FillRect(r);
    }
  }
  PaintCaption(r);
  if (OnPaint) OnPaint(this);
  if (fTransparencyParent) fTransparencyOK = true;
}

// ---- see-through mode ----

void TSarnPanel::Invalidate() {
  TPanel::Invalidate();
  if (fTransparencyParent && fTransparencyOK && Visible() && !IsDestroying())
    PostMessageUnique(Handle(), WM_PanelRefreshBackground, 0, 0);
}

void TSarnPanel::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PanelRefreshBackground) {
    // Hidden and shown again: the snapshot is taken while the parent paints without the panel.
    if (fTransparencyParent && Visible()) {
      Perform(WM_SETREDRAW, 0, 0);
      Hide();
      Show();
      Perform(WM_SETREDRAW, 1, 0);
    }
    return;
  }
  if (Message.Msg == WM_ERASEBKGND && fEraseUncovered) {
    EraseBackground(Message);
    return;
  }
  TPanel::WndProc(Message);
}

void TSarnPanel::VisibleChanging() {
  TPanel::VisibleChanging();
  if (!Visible() && fTransparencyParent) TakeSnapshot();
}

void TSarnPanel::FreeSnapshot() {
  Free(fBackgroundImage);
  fBackgroundImage = nullptr;
}

void TSarnPanel::TakeSnapshot() {
  if (!fTransparencyParent || !fTransparencyParent->Visible()) {
    FreeSnapshot();
    return;
  }
  fTransparencyOK = false;
  // At least 1×1, so a zero-sized panel still gets an image; black remains wherever the parent
  // paints nothing.
  QImage shot(std::max(Width(), 1), std::max(Height(), 1), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::black);
  // The panel's top-left in the parent's client coordinates; painting the parent shifted by minus
  // that puts the panel's area at the image's origin.
  const QPoint at = ParentToClient(QPoint(Left(), Top()), fTransparencyParent);
  fTransparencyParent->PaintTo(shot, -at.x(), -at.y());
  // A zero top byte means no tint; otherwise each pixel is blended toward the low three bytes'
  // colour with that byte as strength out of 255.
  if (fTransparencyScreen > 0xFFFFFF) {
    const int strength = static_cast<int>(fTransparencyScreen >> 24);
    const TColor tint = static_cast<TColor>(fTransparencyScreen & 0xFFFFFF);
    for (int y = 0; y < shot.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(shot.scanLine(y));
      for (int x = 0; x < shot.width(); ++x) {
        const TColor pixel = RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
        const TColor blended = BlendColor(pixel, tint, strength, 255);
        row[x] = qRgb(GetRValue(blended), GetGValue(blended), GetBValue(blended));
      }
    }
  }
  // Made once and reused, then sent to the back so the panel's other children paint over it.
  if (!fBackgroundImage) {
    fBackgroundImage = new TImage(this);
    fBackgroundImage->SetParent(this);
  }
  fBackgroundImage->SetBounds(0, 0, Width(), Height());
  fBackgroundImage->Show();
  fBackgroundImage->SendToBack();
  fBackgroundImage->SetEnabled(false);
  TBitmap bitmap;
  bitmap.SetImage(shot.convertToFormat(QImage::Format_RGB32));
  fBackgroundImage->Picture()->Assign(&bitmap);
}

// The erase skips what visible children cover: a fading image its fade rectangle, another picture
// of that class the place its picture is drawn in, any other control its bounds.
void TSarnPanel::EraseBackground(TMessage& Message) {
  // WParam carries the canvas the erase goes to.
  auto* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (!child->Visible()) continue;
    QRect covered = child->BoundsRect();
    if (auto* image = dynamic_cast<TSarnImage*>(child))
      covered = (image->Fading() ? image->FadeRect() : image->DestRect()).translated(child->Left(), child->Top());
    canvas->ExcludeClipRect(covered);
  }
  TPanel::WndProc(Message);
  // Only the erase is spared: the panel's own painting covers its whole client area again.
  canvas->ResetClip();
  Message.Result = 1;
}

void TSarnPanel::CopyFrom(const TComponent* Source) {
  TPanel::CopyFrom(Source);
  auto* s = dynamic_cast<const TSarnPanel*>(Source);
  if (!s) return;
  fGradientType = s->fGradientType;
  fColorEnd = s->fColorEnd;
  fBrushStyle = s->fBrushStyle;
  fTransparencyScreen = s->fTransparencyScreen;
  fEraseUncovered = s->fEraseUncovered;
  // Last, so the new parent gets the free notification and the panel is invalidated; the snapshot
  // is not copied, the next refresh takes its own.
  SetTransparencyParent(s->fTransparencyParent);
}

void ShiftAnchoredControls(TWinControl* Container, int dx, int dy) {
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    const TAnchors a = c->Anchors();
    QRect r = c->BoundsRect();
    // With dx 20: a control anchored left and right and 100 wide becomes 120 wide; one anchored
    // right only moves 20 to the right.
    if (a & akRight) {
      if (a & akLeft)
        r.setWidth(r.width() + dx);
      else
        r.translate(dx, 0);
    }
    if (a & akBottom) {
      if (a & akTop)
        r.setHeight(r.height() + dy);
      else
        r.translate(0, dy);
    }
    c->SetBoundsRect(r);
  }
}
