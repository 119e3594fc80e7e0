/*
 * Implements TSarnImageButton. The strip in fPictures is cut into fImageCount frames of equal
 * width. Redraw asks SelectButtonFrame for the frame that the state, hover, press and enabled flag
 * pick. DrawFrame copies that frame into the control's own Picture, either by writing PNG rows in
 * place or by painting from a cached premultiplied image. The mouse handlers keep fMouseIsOver and
 * fMouseIsDown current and redraw. A release inside clicks and, with AutoState, advances the
 * state, and a timer clicks while the button is held.
 */
#include "uikit/controls/SarnImageButton.h"

#include "platform/ui/Actions.h"
#include "platform/ui/graphics/PngImage.h"

#include <QPainter>
#include <cstring>

namespace {

// For example, a 99x101 strip (9999 pixels) is converted, while a 100x100 one stays PNG.
constexpr int kPngConvertLimit = 9999; // pixels of a PNG strip that is still converted to a bitmap
constexpr unsigned kFirstRepeatDelay = 300;

// Red and green up by 20, blue down by 10; a premultiplied colour stays within its alpha.
void LightenPixel(uint8_t& b, uint8_t& g, uint8_t& r, int cap) {
  // The cap is 255 for plain bytes and the pixel's alpha for premultiplied ones. For example, with
  // alpha 128, r=120 becomes 128.
  r = static_cast<uint8_t>(std::min(r + 20, cap));
  g = static_cast<uint8_t>(std::min(g + 20, cap));
  b = static_cast<uint8_t>(std::max(b - 10, 0));
}

} // namespace

int ButtonBaseImageCount(int ImageCount, TSarnImageButtonOver Over, TSarnImageButtonPressed Pressed) {
  const int groups =
      1 + (Pressed == TSarnImageButtonPressed::sibcImage ? 1 : 0) + (Over == TSarnImageButtonOver::siboImage ? 1 : 0);
  // For example, seven images with both siboImage and sibcImage form 3 groups of (7-1)/3 = 2
  // frames.
  return (ImageCount - 1) / groups;
}

TButtonFrame SelectButtonFrame(int State, int BaseImageCount, int ImageCount, bool Enabled, bool Over, bool Down,
                               TSarnImageButtonOver ButtonOver, TSarnImageButtonPressed ButtonPressed) {
  TButtonFrame f;
  // A disabled button always shows the last frame, whatever its state.
  if (!Enabled) {
    f.Frame = ImageCount - 1;
    return f;
  }
  f.Frame = State;
  // For example, base 2 and state 4 step down to frame 2 with Shift 2.
  while (f.Frame > BaseImageCount) {
    --f.Frame;
    ++f.Shift;
  }
  if (!Over) return f;
  // The hover group follows the normal one, so a hover look sits BaseImageCount frames on.
  if (ButtonOver == TSarnImageButtonOver::siboImage) f.Frame += BaseImageCount;
  if (!Down) return f;
  if (ButtonPressed == TSarnImageButtonPressed::sibcImage) {
    f.Frame += BaseImageCount;
  } else if (ButtonPressed == TSarnImageButtonPressed::sibcDown ||
             ButtonPressed == TSarnImageButtonPressed::sibcDownShift) {
    // Pressing shows the next state's frame and wraps from the last state to the first. For
    // example, with base 3, state 0 shows 1 and state 2 shows 2-2 = 0.
    if (State < BaseImageCount - 1)
      f.Frame += 1;
    else
      f.Frame -= BaseImageCount - 1;
  }
  return f;
}

TSarnImageButton::TSarnImageButton(TComponent* AOwner) : TImage(AOwner) {
  fPictures.OnChange = [this](TObject*) { StripChanged(); };
}

void TSarnImageButton::SetButtonState(TSarnImageButtonState Value) {
  fButtonState = Value;
  Redraw();
}

void TSarnImageButton::SetButtonOver(TSarnImageButtonOver Value) {
  if (fButtonOver == Value) return;
  fButtonOver = Value;
  // Resetting the cached frame makes Redraw draw even if the same frame number is chosen.
  fCurrentImage = -1;
  Redraw();
}

void TSarnImageButton::SetButtonPressed(TSarnImageButtonPressed Value) {
  if (fButtonPressed == Value) return;
  fButtonPressed = Value;
  fCurrentImage = -1;
  Redraw();
}

void TSarnImageButton::SetImageCount(int Value) {
  // At least 1, because ApplyImageCount divides the strip width by it.
  if (Value <= 0) Value = 1;
  if (fImageCount == Value) return;
  fImageCount = Value;
  ApplyImageCount();
}

void TSarnImageButton::ApplyImageCount() {
  // For example, a 120x30 strip with 4 images gives 30x30 frames, and the control takes that size.
  fImageSize = QSize(fPictures.Width() / fImageCount, fPictures.Height());
  if (!fImageSize.isEmpty()) SetBounds(Left(), Top(), fImageSize.width(), fImageSize.height());
  fCurrentImage = -1;
  Redraw();
}

void TSarnImageButton::SetPictures(TPicture* Value) {
  fPictures.Assign(Value);
  ConvertStrip();
}

void TSarnImageButton::SetDown(bool Value) {
  if (Down() == Value) return;
  SetButtonState(Value ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
}

void TSarnImageButton::StripChanged() {
  // SetGraphic in ConvertStrip fires OnChange, and this flag keeps that change from being handled
  // twice.
  if (fConverting) return;
  fStripImage = QImage();
  fImageSize = QSize(fPictures.Width() / fImageCount, fPictures.Height());
  fCurrentImage = -1;
  Redraw();
}

void TSarnImageButton::ConvertStrip() {
  auto* png = dynamic_cast<TPngImage*>(fPictures.Graphic());
  // Not while designing, so the stored strip stays as it was given.
  if (!(ComponentState() & csDesigning) && png && png->Width() * png->Height() <= kPngConvertLimit) {
    TBitmap bitmap;
    bitmap.SetImage(png->ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    fConverting = true;
    fPictures.SetGraphic(&bitmap);
    Picture()->SetGraphic(&bitmap);
    fConverting = false;
    fStripImage = QImage(); // the rest follows with the image count
  }
  ApplyImageCount();
}

void TSarnImageButton::Loaded() {
  TImage::Loaded();
  ConvertStrip();
}

void TSarnImageButton::EnabledChanged() {
  TImage::EnabledChanged();
  Redraw();
}

void TSarnImageButton::ActionChange(TBasicAction* Sender, TActionChanges Changed) {
  TImage::ActionChange(Sender, Changed);
  if (auto* action = dynamic_cast<TAction*>(Sender); action && (Changed & acChecked)) SetDown(action->Checked());
}

void TSarnImageButton::Redraw() {
  // Nothing is drawn while loading, because Loaded calls ConvertStrip, which redraws afterwards.
  if (IsLoading()) return;
  const bool over = !(ComponentState() & csDesigning) && fMouseIsOver;
  const TButtonFrame frame = SelectButtonFrame(static_cast<int>(fButtonState), BaseImageCount(), fImageCount, Enabled(),
                                               over, fMouseIsDown, fButtonOver, fButtonPressed);
  // Nothing is drawn unless the frame or the mouse flags changed.
  if (frame.Frame == fCurrentImage && fMouseIsOver == fCurrentMouseIsOver && fMouseIsDown == fCurrentMouseIsDown)
    return;
  fCurrentImage = frame.Frame;
  fCurrentMouseIsOver = fMouseIsOver;
  fCurrentMouseIsDown = fMouseIsDown;
  try {
    DrawFrame(frame);
  } catch (const EInvalidGraphic&) {
    // A strip whose frame cannot be drawn ("Not PNG") leaves the button empty.
    Picture()->SetGraphic(nullptr);
  }
  if (Parent()) Invalidate();
}

void TSarnImageButton::DrawFrame(const TButtonFrame& Frame) {
  TGraphic* strip = fPictures.Graphic();
  if (!strip || strip->Empty() || fImageSize.isEmpty()) return;
  QRect dest(QPoint(0, 0), fImageSize);
  const bool shiftPressed = fButtonPressed == TSarnImageButtonPressed::sibcShift ||
                            fButtonPressed == TSarnImageButtonPressed::sibcDownShift;
  // With a shift press style, the frame moves 1 left and 1 down while it is held over the button.
  if (shiftPressed && fMouseIsOver && fMouseIsDown) dest.translate(-1, 1);
  // The surplus state shift also moves the frame left and down.
  dest.translate(-Frame.Shift, Frame.Shift);
  QPoint source(Frame.Frame * fImageSize.width(), 0);
  // A negative destination edge is clipped by moving the source instead. For example, Shift 2
  // turns dest.left -2 into source.x +2 and dest.left 0, and the top two rows stay empty.
  if (dest.left() < 0) {
    source.rx() -= dest.left();
    dest.setLeft(0);
  }
  if (dest.top() < 0) {
    source.ry() -= dest.top();
    dest.setTop(0);
  }
  const bool lighten = fButtonOver == TSarnImageButtonOver::siboAuto && fMouseIsOver;
  if (dynamic_cast<TPngImage*>(strip))
    DrawPngFrame(dest, source, lighten);
  else
    DrawBitmapFrame(dest, source, lighten);
}

void TSarnImageButton::DrawPngFrame(const QRect& Dest, const QPoint& Source, bool Lighten) {
  auto* strip = static_cast<TPngImage*>(fPictures.Graphic());
  // The rows are written into the button's own PNG, so its picture must hold one. The strip
  // graphic is assigned if it does not.
  if (!dynamic_cast<TPngImage*>(Picture()->Graphic())) Picture()->SetGraphic(strip);
  auto* png = dynamic_cast<TPngImage*>(Picture()->Graphic());
  if (!png) throw EInvalidGraphic("Not PNG");
  if (png->Width() != fImageSize.width() || png->Height() != fImageSize.height())
    png->Resize(fImageSize.width(), fImageSize.height());
  // Our PNG rows are always blue, green, red bytes with a separate alpha row.
  constexpr int bpp = 3;
  const int w = fImageSize.width();
  // The width is cut at the strip's right end and never goes below 0.
  const int copyWidth = std::max(0, std::min(Dest.width(), strip->Width() - Source.x()));
  for (int row = 0; row < fImageSize.height(); ++row) {
    uint8_t* line = png->Scanline(row);
    uint8_t* alpha = png->AlphaScanline(row);
    const int stripRow = row - Dest.top() + Source.y();
    // Rows outside the destination or past the strip's height become black and fully transparent.
    if (row < Dest.top() || row > Dest.bottom() || stripRow >= strip->Height()) {
      std::memset(line, 0, size_t(w) * bpp);
      if (alpha) std::memset(alpha, 0, size_t(w));
      continue;
    }
    const uint8_t* from = strip->Scanline(stripRow) + Source.x() * bpp;
    const uint8_t* fromAlpha = strip->AlphaScanline(stripRow);
    std::memset(line, 0, size_t(w) * bpp);
    std::memcpy(line + Dest.left() * bpp, from, size_t(copyWidth) * bpp);
    if (alpha) {
      std::memset(alpha, 0, size_t(w));
      if (fromAlpha) std::memcpy(alpha + Dest.left(), fromAlpha + Source.x(), size_t(copyWidth));
    }
    if (Lighten)
      for (int x = Dest.left(); x < Dest.left() + copyWidth; ++x)
        LightenPixel(line[x * bpp], line[x * bpp + 1], line[x * bpp + 2], 255);
  }
  PictureChanged(); // the rows were written in place
}

void TSarnImageButton::DrawBitmapFrame(const QRect& Dest, const QPoint& Source, bool Lighten) {
  // The converted strip is cached until StripChanged or ConvertStrip clears it.
  if (fStripImage.isNull())
    fStripImage = fPictures.Graphic()->ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage frame(fImageSize, QImage::Format_ARGB32_Premultiplied);
  frame.fill(0);
  {
    QPainter p(&frame);
    // Source mode copies the strip's transparent pixels as they are, instead of blending them onto
    // the cleared frame.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(Dest.topLeft(), fStripImage, QRect(Source, Dest.size()));
  }
  if (Lighten)
    for (int y = 0; y < frame.height(); ++y) {
      auto* px = frame.scanLine(y); // blue, green, red, alpha
      // Capping at the pixel's alpha keeps the premultiplied values valid.
      for (int x = 0; x < frame.width(); ++x, px += 4) LightenPixel(px[0], px[1], px[2], px[3]);
    }
  TBitmap bitmap;
  bitmap.SetImage(frame);
  Picture()->SetGraphic(&bitmap);
}

// ---- mouse ----

void TSarnImageButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The first tick comes after 300 ms, and later ticks use fRepeatRate. A zero rate never creates
  // the timer.
  RepeatCount = 0;
  if (fRepeatRate != 0) {
    if (!timerRepeat) {
      timerRepeat = new TTimer(this);
      timerRepeat->OnTimer = [this](TObject*) { RepeatTick(); };
    }
    timerRepeat->SetEnabled(false);
    timerRepeat->SetInterval(kFirstRepeatDelay);
    timerRepeat->SetEnabled(true);
  }
  fMouseIsDown = true;
  // Capture makes the release arrive even when it happens outside the button.
  SetMouseCapture(true);
  Redraw();
  TImage::MouseDown(Button, Shift, X, Y);
}

void TSarnImageButton::RepeatTick() {
  // Ticks while the pointer is off the button neither count nor click.
  if (!fMouseIsOver) return;
  timerRepeat->SetInterval(fRepeatRate);
  ++RepeatCount;
  // The first tick only counts, and the timer clicks from the second tick onward. Once the timer
  // has ticked, the release in MouseUp does not click.
  if (RepeatCount >= 2) TImage::Click();
}

void TSarnImageButton::MouseMove(TShiftState Shift, int X, int Y) {
  const bool over = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  if (over != fMouseIsOver) {
    fMouseIsOver = over;
    Redraw();
  }
  TImage::MouseMove(Shift, X, Y);
}

void TSarnImageButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetMouseCapture(false);
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  if (Enabled() && fMouseIsDown && inside) {
    if (fAutoState) {
      int next = static_cast<int>(fButtonState) + 1;
      // The state cycles through the base frames, capped at sibsVoid. For example, with base 3,
      // state 2 wraps to 0.
      if (next >= BaseImageCount() || next > static_cast<int>(TSarnImageButtonState::sibsVoid)) next = 0;
      SetButtonState(static_cast<TSarnImageButtonState>(next));
    }
    if (RepeatCount == 0) TImage::Click();
  }
  if (timerRepeat) timerRepeat->SetEnabled(false);
  fMouseIsDown = false;
  Redraw();
  TImage::MouseUp(Button, Shift, X, Y);
}

void TSarnImageButton::MouseEnter() {
  if (!fMouseIsOver) {
    fMouseIsOver = true;
    Redraw();
  }
  TImage::MouseEnter();
}

void TSarnImageButton::MouseLeave() {
  if (fMouseIsOver) {
    fMouseIsOver = false;
    Redraw();
  }
  TImage::MouseLeave();
}

QPoint TSarnImageButton::FromControl(TObject* Sender, int X, int Y) const {
  auto* control = dynamic_cast<TControl*>(Sender);
  // Coordinates from a sender that is not a control are used as they are.
  if (!control) return QPoint(X, Y);
  return ScreenToClient(control->ClientToScreen(QPoint(X, Y)));
}

void TSarnImageButton::ForwardMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  const QPoint p = FromControl(Sender, X, Y);
  MouseDown(Button, Shift, p.x(), p.y());
}

void TSarnImageButton::ForwardMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  const QPoint p = FromControl(Sender, X, Y);
  MouseMove(Shift, p.x(), p.y());
}

void TSarnImageButton::ForwardMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  const QPoint p = FromControl(Sender, X, Y);
  MouseUp(Button, Shift, p.x(), p.y());
}

void TSarnImageButton::CopyFrom(const TComponent* Source) {
  TImage::CopyFrom(Source);
  auto* s = dynamic_cast<const TSarnImageButton*>(Source);
  if (!s) return;
  fButtonState = s->fButtonState;
  fButtonOver = s->fButtonOver;
  fButtonPressed = s->fButtonPressed;
  fImageCount = s->fImageCount;
  fAutoState = s->fAutoState;
  fRepeatRate = s->fRepeatRate;
  // The source's strip graphic is taken, and ApplyImageCount then resizes the button and redraws
  // with the copied settings.
  fPictures.SetGraphic(s->fPictures.Graphic());
  ApplyImageCount();
}
