/*
 * Window-level helpers built on the platform's control, form and bitmap classes: message pumping,
 * deep cloning of a control tree, visibility checks, placing a form on a monitor, and colour masks
 * and regions built pixel by pixel. The functions share no state. CloneComponent checks for nil
 * and hands the work to a recursive worker, which builds each copy between BeginLoading and
 * Loaded.
 */
#include "foundation/winhelpers/WindowHelpers.h"

#include "platform/ui/Actions.h"

#include <QCoreApplication>
#include <QBitmap>

void PumpMessages(HWND Window) {
  DispatchQueuedMessages(Window);
  // Only the whole-thread case also runs the toolkit's pending events once, after the window
  // messages are dispatched.
  if (Window == 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

TComponent* CloneTree(TComponent* Source, const QString& NewName, const QString& FormatArg, TWinControl* Parent) {
  // The copy gets Source's owner, not Parent; Parent only decides where a control is placed.
  TComponent* clone = Source->NewInstance(Source->Owner());
  if (!clone) return nullptr;
  try {
    clone->BeginLoading();
    auto* control = dynamic_cast<TControl*>(clone);
    if (control && Parent) control->SetParent(Parent);
    clone->CopyFrom(Source);
    clone->SetName(NewName);
    if (control && control->Text().contains('%')) control->SetText(Format(control->Text(), {FormatArg}));
    if (auto* source = dynamic_cast<TWinControl*>(Source)) {
      // The clone came from Source's own NewInstance, so when Source is windowed this cast holds.
      auto* target = static_cast<TWinControl*>(clone);
      for (int i = 0; i < source->ControlCount(); ++i) {
        TControl* child = source->Controls(i);
        // Names grow with depth: NewName "Panel2" and child "Edit1" give "Panel2Edit1", and its
        // child "Label1" becomes "Panel2Edit1Label1". A failed child throws, so the whole partial
        // copy is discarded instead of a tree with gaps being returned.
        if (!CloneTree(child, NewName + child->Name(), FormatArg, target))
          throw EComponentError(Format("Cannot clone %s", {child->Name()}));
      }
    }
    clone->Loaded();
  } catch (const std::exception&) {
    Free(clone);
    return nullptr;
  }
  return clone;
}

} // namespace

TComponent* CloneComponent(TComponent* Component, const QString& NewName, const QString& FormatArg,
                           TWinControl* Parent) {
  return Component ? CloneTree(Component, NewName, FormatArg, Parent) : nullptr;
}

bool IsControlShowing(TControl* Control) {
  if (!Control) return false;
  for (TControl* c = Control; c; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

bool ActionVisible(const TControl* Control) {
  // Control must not be nil, since it is dereferenced unchecked; an action of a class other than
  // TAction counts as no action.
  const auto* action = dynamic_cast<const TAction*>(Control->Action());
  return !action || action->Visible();
}

void KeepFormOnMonitor(TForm* Form) {
  // Example: on a 1920 by 1080 monitor at 0,0, a form 400 wide at left 1800 moves to left 1520.
  // The top-left clamps run last, so they win over the right and bottom ones.
  const QRect m = Screen()->MonitorFromRect(Form->BoundsRect()).BoundsRect;
  int left = Form->Left(), top = Form->Top();
  const int right = m.left() + m.width(), bottom = m.top() + m.height();
  if (left + Form->Width() > right) left = right - Form->Width();
  if (top + Form->Height() > bottom) top = bottom - Form->Height();
  if (left < m.left()) left = m.left();
  if (top < m.top()) top = m.top();
  Form->SetBounds(left, top, Form->Width(), Form->Height());
}

void MakeBitmapMask(TBitmap* Bitmap, TColor Color, int Mode) {
  QImage image = Bitmap->Image().convertToFormat(QImage::Format_ARGB32);
  // Only the RGB parts are compared, so alpha is ignored.
  const QRgb key = ToQColor(Color).rgb() & 0xFFFFFF;
  const QRgb black = 0xFF000000, white = 0xFFFFFFFF;
  // Mode 1 turns matches black and keeps the rest; Mode 3 gives black on white; Mode 2 gives white
  // on black.
  const QRgb match = (Mode & 1) ? black : white;
  const QRgb other = (Mode & 1) ? white : black;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == key)
        row[x] = match;
      else if (Mode >= 2)
        row[x] = other;
    }
  }
  Bitmap->SetImage(image.convertToFormat(Bitmap->Image().format()));
}

QRegion BitmapToRegion(const TBitmap* Bitmap) {
  // The same set of pixels as the column runs, through the toolkit's mask conversion.
  const QImage image = Bitmap->Image().convertToFormat(QImage::Format_RGB32);
  // Index 1 is set for each pixel whose RGB is zero. A QRegion built from a QBitmap covers the set
  // pixels. fill(0) clears the image first, because a new QImage holds undefined data.
  QImage mask(image.size(), QImage::Format_MonoLSB);
  mask.setColor(0, qRgb(255, 255, 255));
  mask.setColor(1, qRgb(0, 0, 0));
  mask.fill(0);
  bool any = false;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == 0) {
        mask.setPixel(x, y, 1);
        any = true;
      }
  }
  return any ? QRegion(QBitmap::fromImage(mask)) : QRegion();
}
