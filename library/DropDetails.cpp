/*
 * Drop rules for dragged tiles and presentation panels: the click-versus-drag distance, pointer
 * snapping, which element names may drop where, auto-scroll steps, and the search from the control
 * under the pointer up to the target and across to its reference child.
 */
#include "library/DropDetails.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "library/lists/ControlLookup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Controls.h"

#include <cstdlib>

bool PointsWithinDistance(QPoint a, QPoint b, int d) {
  return std::abs(a.x() - b.x()) < d && std::abs(a.y() - b.y()) < d;
}

int SnapDropY(int y, int thumbnailSize) {
  const int half = thumbnailSize / 2;
  // A thumbnail size under 2 has no half, so y is returned as it is.
  if (half <= 0) return y;
  // Rounds up even from an exact multiple: with thumbnail 64 (half 32), y 40 and y 32 both give
  // 64, and y -5 gives 32.
  return (std::max(0, y) / half + 1) * half;
}

bool CheckDropCompatibility(const TXMLElement* source, const TXMLElement* target, const QString& tagSequence,
                            const QString& tagSequences) {
  if (!source || !target) return false;
  const QString& s = source->Name();
  const QString& t = target->Name();
  auto any = [](const QString& name, std::initializer_list<QString> names) {
    for (const QString& n : names)
      if (SameText(name, n)) return true;
    return false;
  };
  if (any(s, {cv::Image, cv::MOVIE}))
    return any(t, {tagSequence, tagSequences, cv::PRESENTATION, cv::PRESENTATIONS, cv::IMAGEGROUP, cv::MOVIEGROUP});
  if (any(s, {tagSequence, cv::PRESENTATION})) return SameText(t, tagSequences);
  return false;
}

int TAutoScrollRule::Direction(int y, int height, bool canScrollUp, bool canScrollDown) {
  if (y < Zone && canScrollUp) return -1;
  if (y > height - Zone && canScrollDown) return 1;
  return 0;
}

unsigned TAutoScrollRule::Next(unsigned interval) {
  // From FirstInterval 200 the steps run 150, then 100, and then stay at 100.
  return interval > LeastInterval ? interval - Speedup : interval;
}

namespace {
// The point of the screen in a control's client area.
QPoint In(const TControl* c, QPoint screen) {
  return c->ScreenToClient(screen);
}

// The visible child holding the point (screen), or nil.
TControl* ChildAt(const TWinControl* parent, QPoint screen) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c->Visible() && ElementOf(c) && c->ClientRect().contains(In(c, screen))) return c;
  }
  return nullptr;
}
} // namespace

TDropDetails GetDropDetails(TControl* control, int X, int Y, TVelmoraDragType dragType, int thumbnailSize,
                            const TXMLElement* presentationList, const TControl* noTarget) {
  TDropDetails d;
  if (!control) return d;
  QPoint screen = control->ClientToScreen(QPoint(X, SnapDropY(Y, thumbnailSize)));
  TControl* c = control;
  while (c && !ElementOf(c))
    c = c->Parent();
  if (!c) return d;
  // The control met just below the target on the way up: the reorder moves by half its height.
  TControl* below = nullptr;
  while (c->Parent() && ElementOf(c->Parent())) {
    // A tile drag stops at a presentation, the control whose parent holds the presentation list,
    // instead of climbing on to the list.
    if (dragType == dtEditSequence && ElementOf(c->Parent()) == presentationList) break;
    below = c;
    c = c->Parent();
  }
  auto* target = dynamic_cast<TWinControl*>(c);
  if (!target || target == noTarget) return d;
  d.target = ElementOf(target);
  d.targetControl = target;
  QPoint p = In(target, screen);
  if (dragType == dtOrderSequences) {
    const TControl* row = below ? below : ChildAt(target, screen);
    // The point moves half a row lower, at X 5, so the next panel becomes the reference once the
    // pointer passes a panel's middle.
    p = QPoint(5, p.y() + (row ? row->Height() / 2 : 0));
  } else
    p.rx() -= thumbnailSize * 2 / 3;
  screen = target->ClientToScreen(p);
  TControl* reference = ChildAt(target, screen);
  // With no child under the point, the last child in control order whose top is at or above it
  // (and, for a tile, whose left edge is at or left of it) is taken.
  if (!reference)
    for (int i = 0; i < target->ControlCount(); ++i) {
      TControl* child = target->Controls(i);
      if (!child->Visible() || !ElementOf(child)) continue;
      const QPoint q = In(child, screen);
      if (q.y() >= 0 && (dragType == dtOrderSequences || q.x() >= 0)) reference = child;
    }
  d.referenceControl = reference;
  d.reference = reference ? ElementOf(reference) : d.target;
  return d;
}
