/*
 * Places an image-button knob over a track control (baseControlL, optionally extended to
 * baseControlH) according to Position within Min..Max, either around a circle or along a vertical
 * or horizontal line, and turns mouse drags back into Position. Every setter that changes geometry
 * calls Place, which re-runs SetBounds; that recomputes the knob and the optional progress bar
 * from the linked controls' current bounds. Linked controls are watched through free
 * notifications, and their mouse events can be bound to the tracker. OnTrackChange reports
 * presses, drag moves, releases and program-set positions, each told apart by its Sender.
 */
#include "uikit/controls/SarnTracker.h"

#include <cmath>
#include <numbers>

namespace {
// Nothing ever reads this object; only its address matters, as a unique pointer that no real
// control can equal.
TObject gProgramChange;
}

TObject* const TrackChangeByProgram = &gProgramChange;

TSarnTracker::TSarnTracker(TComponent* AOwner) : TSarnImageButton(AOwner) {}

// Unlinking each control clears the mouse handlers bound to this tracker and drops the free
// notifications, so no linked control keeps calling into or notifying a destroyed tracker.
TSarnTracker::~TSarnTracker() {
  SetBaseControlL(nullptr);
  SetBaseControlH(nullptr);
  SetBaseControlM(nullptr);
  SetProgressControl(nullptr);
}

void TSarnTracker::TrackChange(TObject* Sender) {
  if (OnTrackChange) OnTrackChange(Sender);
}

void TSarnTracker::SetPosition(int Value) {
  if (Value == fPosition && Value != 0) return;
  // The value is clamped against Max first and Min second, so Min wins when the range is inverted.
  // With Min 10 and Max 5, a value of 7 becomes min(7, 5) = 5 and then max(5, 10) = 10.
  fPosition = std::max(std::min(Value, fMax), fMin);
  Place();
  TrackChange(TrackChangeByProgram);
}

// Each generated setter stores the value and re-places the knob only on a change. The offset and
// extension setters write a single coordinate through QPoint's rx()/ry() references.
#define VELMORA_TRACKER_SETTER(Name, Field)                                                                            \
  void TSarnTracker::Name(int Value) {                                                                                 \
    if (Field == Value) return;                                                                                        \
    Field = Value;                                                                                                     \
    Place();                                                                                                           \
  }
VELMORA_TRACKER_SETTER(SetMin, fMin)
VELMORA_TRACKER_SETTER(SetMax, fMax)
VELMORA_TRACKER_SETTER(SetTrackBorder, fTrackBorder)
VELMORA_TRACKER_SETTER(SetXOffset, fOffset.rx())
VELMORA_TRACKER_SETTER(SetYOffset, fOffset.ry())
VELMORA_TRACKER_SETTER(SetXExtension, fExtension.rx())
VELMORA_TRACKER_SETTER(SetYExtension, fExtension.ry())
#undef VELMORA_TRACKER_SETTER

void TSarnTracker::SetOffset(const QPoint& Value) {
  if (fOffset == Value) return;
  fOffset = Value;
  Place();
}

void TSarnTracker::SetTrackType(TTrackType Value) {
  if (fTrackType == Value) return;
  fTrackType = Value;
  Place();
}

// The old control's three mouse handlers are cleared outright before the new control is hooked up.
// With Forward set, the new control's presses, moves and releases are bound to the tracker's
// forwarding handlers, so dragging over the track reaches the tracker.
void TSarnTracker::SetLinked(TControl*& Field, TControl* Value, bool Forward) {
  if (Field) {
    Field->OnMouseDown = nullptr;
    Field->OnMouseUp = nullptr;
    Field->OnMouseMove = nullptr;
    Field->RemoveFreeNotification(this);
  }
  Field = Value;
  if (Value) {
    Value->FreeNotification(this);
    if (Forward) {
      using namespace std::placeholders;
      Value->OnMouseDown = std::bind(&TSarnTracker::ForwardMouseDown, this, _1, _2, _3, _4, _5);
      Value->OnMouseMove = std::bind(&TSarnTracker::ForwardMouseMove, this, _1, _2, _3, _4);
      Value->OnMouseUp = std::bind(&TSarnTracker::ForwardMouseUp, this, _1, _2, _3, _4, _5);
    }
  }
  // Placement is skipped during destruction, because the destructor unlinks every control and
  // there is nothing left to place against.
  if (!IsDestroying()) Place();
}

void TSarnTracker::SetBaseControlL(TControl* Value) {
  // The base controls forward mouse events only outside design time, whereas the progress control
  // always forwards them.
  SetLinked(fBaseControlL, Value, !(ComponentState() & csDesigning));
}
void TSarnTracker::SetBaseControlH(TControl* Value) {
  SetLinked(fBaseControlH, Value, !(ComponentState() & csDesigning));
}
void TSarnTracker::SetBaseControlM(TControl* Value) {
  SetLinked(fBaseControlM, Value, !(ComponentState() & csDesigning));
}
void TSarnTracker::SetProgressControl(TControl* Value) { SetLinked(fProgressControl, Value, true); }

void TSarnTracker::Notification(TComponent* AComponent, TOperation Operation) {
  TSarnImageButton::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  // Clearing a freed control's pointer keeps placement and the destructor from touching it. The
  // same control may sit in several slots, so every slot is checked.
  for (TControl** field : {&fBaseControlL, &fBaseControlH, &fBaseControlM, &fProgressControl})
    if (*field == AComponent) *field = nullptr;
}

// The span runs from L's start to H's end when H is set, otherwise it is L alone; the extension is
// added, and the knob and both borders are taken off. For example, horizontal L at left 0 and
// width 20 with H at left 180 and width 20 spans 200; with a 16-px knob and border 2 this gives
// 200 - 16 - 4 = 180.
int TSarnTracker::TrackLength() const {
  const TControl* L = fBaseControlL;
  if (!L) return 0;
  const TControl* H = fBaseControlH;
  if (fTrackType == TTrackType::ttVertical) {
    const int length = H ? L->Top() + L->Height() - H->Top() : L->Height();
    return length + fExtension.y() - Height() - 2 * fTrackBorder;
  }
  const int length = H ? H->Left() + H->Width() - L->Left() : L->Width();
  return length + fExtension.x() - Width() - 2 * fTrackBorder;
}

void TSarnTracker::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl* L = fBaseControlL;
  if (!L) {
    TSarnImageButton::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // Once L is set, the arguments are ignored: the position always comes from Position, Min and
  // Max, and the size from the picture.
  const int W = Width(), H = Height(), range = fMax - fMin;
  int x = 0, y = 0;
  switch (fTrackType) {
  case TTrackType::ttCircle: {
    // The angle grows counter-clockwise because the y term is subtracted below. On a 100×100 L
    // with a 20×20 knob, border 0 and range 100, a position of 25 gives angle π/2 and r = 80, so x
    // = (80 + 0) / 2 = 40 and y = (80 - 80) / 2 = 0: top centre.
    const double angle = range == 0 ? 0.0 : fPosition * 2 * std::numbers::pi / range;
    const int r = std::min(L->Width() - W, L->Height() - H) - 2 * fTrackBorder;
    x = ((L->Width() - W) + static_cast<int>(std::trunc(r * std::cos(angle)))) / 2;
    y = ((L->Height() - H) - static_cast<int>(std::trunc(r * std::sin(angle)))) / 2;
    break;
  }
  case TTrackType::ttVertical:
    x = (L->Width() - W) / 2;
    // Vertical placement truncates the division, while horizontal placement rounds it up. With
    // length 180, range 100 and position 1, vertical gives 1 and horizontal gives (180 + 99) / 100
    // = 2, before the border is added.
    y = (range == 0 ? 0 : TrackLength() * fPosition / range) + fTrackBorder;
    break;
  case TTrackType::ttHorizontal:
    y = (L->Height() - H) / 2;
    x = (range == 0 ? 0 : (TrackLength() * fPosition + range - 1) / range) + fTrackBorder;
    break;
  }
  // The computed point is relative to L, so L's left and top are added to express it in L's
  // parent's coordinates.
  x += fOffset.x() + L->Left();
  y += fOffset.y() + L->Top();
  // The knob takes its picture's size when the picture holds a graphic; otherwise it keeps its
  // current size.
  const QSize knob = Picture()->Graphic() ? QSize(Picture()->Width(), Picture()->Height()) : QSize(W, H);
  if (fProgressControl) {
    const int left = L->Left() + L->Width() - 1;
    // The bar starts at L's last pixel column and stretches to the knob's horizontal centre,
    // keeping its own top and height.
    fProgressControl->SetBounds(left, fProgressControl->Top(), x + knob.width() / 2 - left,
                                fProgressControl->Height());
  }
  if (Parent()) TSarnImageButton::SetBounds(x, y, knob.width(), knob.height());
}

// ---- dragging ----

void TSarnTracker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Enabled() && !(ComponentState() & csDesigning)) {
    SetMouseCapture(true);
    fTracking = true;
    int gx = X, gy = Y;
    // The grab point is kept inside the knob, so MouseMove can subtract it and the knob does not
    // jump under the cursor. Presses outside the knob, such as those forwarded from a track
    // control, land at fixed spots: x at 3/4 or 1/4 of the width, y at the last row or row 1. For
    // example, X = 25 on a 20-px knob becomes 15.
    if (gx >= Width()) gx = Width() * 3 / 4;
    if (gx < 0) gx = Width() / 4;
    if (gy >= Height()) gy = Height() - 1;
    if (gy < 0) gy = 1;
    fCaptureOffset = QPoint(gx, gy);
    TrackChange(this);
  }
  TSarnImageButton::MouseDown(Button, Shift, X, Y);
}

void TSarnTracker::MouseMove(TShiftState Shift, int X, int Y) {
  TControl* L = fBaseControlL;
  if (Enabled() && !(ComponentState() & csDesigning) && L && fTracking) {
    // The mouse point is converted from the knob's coordinates into L's coordinates through screen
    // space.
    const QPoint p = L->ScreenToClient(ClientToScreen(QPoint(X, Y)));
    const int range = fMax - fMin;
    if (fTrackType == TTrackType::ttCircle) {
      // On a circular track the angle is measured from L's centre, with y flipped so that up is
      // positive. Adding π for left-hand points and 2π for negative angles maps the angle onto
      // 0..2π. For example, x = -10, y = 0 gives atan(0) + π = π, which is half the range.
      const double x = p.x() - L->Width() / 2, y = p.y() - L->Height() / 2;
      double angle = x == 0 ? (y < 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2) : std::atan(-y / x);
      if (x < 0) angle += std::numbers::pi;
      if (angle < 0) angle += 2 * std::numbers::pi;
      // The circular position is written directly, without going through SetPosition's clamp or
      // its program-change notification.
      fPosition = static_cast<int>(std::trunc(range * angle / (2 * std::numbers::pi)));
    } else {
      const QPoint q = p - fCaptureOffset;
      const int coordinate = fTrackType == TTrackType::ttVertical ? q.y() : q.x();
      const int length = TrackLength();
      // A track no longer than the knob has no positions to drag through.
      if (length > 0) {
        // On a linear track the position is the knob's offset along the track scaled to the range
        // and rounded up. With border 2, length 180, range 100 and coordinate 92, this gives
        // (90·100 + 179) / 180 = 50.
        SetPosition(((coordinate - fTrackBorder) * range + length - 1) / length);
        SetPosition(std::max(std::min(fPosition, fMax), fMin));
      }
    }
    Place();
    TrackChange(this);
    Repaint();
  }
  TSarnImageButton::MouseMove(Shift, X, Y);
}

void TSarnTracker::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetMouseCapture(false);
  fTracking = false;
  fCaptureOffset = QPoint(0, 0);
  TrackChange(this);
  TSarnImageButton::MouseUp(Button, Shift, X, Y);
  DoEndDrag(Button == TMouseButton::mbLeft ? nullptr : reinterpret_cast<TObject*>(static_cast<intptr_t>(Button)),
            X, Y);
}

// Only settings and the handler are copied. The drag state, the capture offset and the linked
// controls stay as they are in this tracker.
void TSarnTracker::CopyFrom(const TComponent* Source) {
  TSarnImageButton::CopyFrom(Source);
  auto* s = dynamic_cast<const TSarnTracker*>(Source);
  if (!s) return;
  fTrackBorder = s->fTrackBorder;
  fMin = s->fMin;
  fMax = s->fMax;
  fTrackType = s->fTrackType;
  fPosition = s->fPosition;
  fOffset = s->fOffset;
  fExtension = s->fExtension;
  OnTrackChange = s->OnTrackChange;
}
