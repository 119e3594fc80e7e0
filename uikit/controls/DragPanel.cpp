/*
 * A flow panel that lays its children out in rows or columns with gaps, an optional hanging indent
 * and trailing slots, and edits the children of an information area set apart from its own
 * children. The colour setters and SetActive choose which of two stored colours the panel shows,
 * and the layout setters call Realign to lay the children out again. AlignControls moves one
 * shared cursor through its next lambda, first for the unslotted visible children and then for the
 * slots, whose corners it records in fSlotAt for SlotRect. The information area is watched by free
 * notification, so Notification drops the pointer when that panel is removed.
 */
#include "uikit/controls/DragPanel.h"

#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/TextLayout.h"

#include <algorithm>

TDragPanel::TDragPanel(TComponent* AOwner) : TFlowPanel(AOwner) {}

// Only the colour of the current state is applied at once; the other colour is kept for SetActive.
void TDragPanel::SetActiveColor(TColor Value) {
  fActiveColor = Value;
  if (fActive) SetColor(Value);
}

void TDragPanel::SetInactiveColor(TColor Value) {
  fInactiveColor = Value;
  if (!fActive) SetColor(Value);
}

void TDragPanel::SetActive(bool Value) {
  if (fActive == Value) return;
  fActive = Value;
  SetColor(Value ? fActiveColor : fInactiveColor);
}

// Moves the free notification from the old area to the new one, so that Notification can clear
// fInfoArea when the area it points to is removed.
void TDragPanel::SetInfoArea(TPanel* Value) {
  if (fInfoArea == Value) return;
  if (fInfoArea) fInfoArea->RemoveFreeNotification(this);
  fInfoArea = Value;
  if (Value) Value->FreeNotification(this);
}

void TDragPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TFlowPanel::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == fInfoArea) fInfoArea = nullptr;
}

// Realigns even when the value is unchanged, unlike the gap setters.
void TDragPanel::SetHangingIndent(bool Value) {
  fHangingIndent = Value;
  Realign();
}

void TDragPanel::SetControlXGap(int Value) {
  if (fControlXGap == Value) return;
  fControlXGap = Value;
  Realign();
}

void TDragPanel::SetControlYGap(int Value) {
  if (fControlYGap == Value) return;
  fControlYGap = Value;
  Realign();
}

// The styles in two directions: "along" is the way a row (or column) fills, "across" the way the rows
// (columns) follow each other. A style going backwards along places each child ahead of the cursor and
// leaves no gap there; the gap between rows (columns) is kept in every style.
void TDragPanel::AlignControls(TControl*, QRect& Rect) {
  const TFlowStyle style = FlowStyle();
  // The styles at or after fsTopBottomLeftRight in the enum fill columns; the rest fill rows.
  const bool columns = style >= TFlowStyle::fsTopBottomLeftRight;
  const bool rightToLeft = style == TFlowStyle::fsRightLeftTopBottom || style == TFlowStyle::fsRightLeftBottomTop ||
                           style == TFlowStyle::fsTopBottomRightLeft || style == TFlowStyle::fsBottomTopRightLeft;
  const bool bottomToTop = style == TFlowStyle::fsLeftRightBottomTop || style == TFlowStyle::fsRightLeftBottomTop ||
                           style == TFlowStyle::fsBottomTopLeftRight || style == TFlowStyle::fsBottomTopRightLeft;
  // In a row style along is horizontal, so forward means left to right; in a column style along is
  // vertical, so forward means top to bottom. E.g. fsRightLeftBottomTop starts at Rect's right
  // edge along and at its bottom across.
  const bool alongForward = columns ? !bottomToTop : !rightToLeft;
  const bool acrossForward = columns ? !rightToLeft : !bottomToTop;
  const int alongBegin = columns ? Rect.top() : Rect.left();
  const int alongEnd = alongBegin + (columns ? Rect.height() : Rect.width());
  const int acrossBegin = columns ? Rect.left() : Rect.top();
  const int acrossEnd = acrossBegin + (columns ? Rect.width() : Rect.height());
  const int alongGap = columns ? fControlYGap : fControlXGap;
  const int acrossGap = columns ? fControlXGap : fControlYGap;

  struct TOuter {
    int Left, Top, Right, Bottom, Along, Across;
  };
  // A child's outer box: its size plus its margins when AlignWithMargins is set, split into along
  // and across extents for the current direction.
  const auto outer = [columns](TControl* c) {
    TMargins* m = c->Margins();
    const bool wm = c->AlignWithMargins();
    TOuter o{wm ? m->Left() : 0, wm ? m->Top() : 0, wm ? m->Right() : 0, wm ? m->Bottom() : 0, 0, 0};
    const int w = c->Width() + o.Left + o.Right, h = c->Height() + o.Top + o.Bottom;
    o.Along = columns ? h : w;
    o.Across = columns ? w : h;
    return o;
  };

  // The lead stands in for a first child still to come.
  const bool lead = !fSlotLead.isEmpty();
  const TOuter leadOuter{0, 0, 0, 0, columns ? fSlotLead.height() : fSlotLead.width(),
                         columns ? fSlotLead.width() : fSlotLead.height()};
  // The lead's along size, else the first child's outer along size, plus the gap; zero when child
  // 0 is hidden. E.g. a first child 80 wide with a gap of 4 indents later rows by 84.
  int indent = 0;
  if (fHangingIndent && lead)
    indent = leadOuter.Along + alongGap;
  else if (fHangingIndent && ControlCount() > 0 && Controls(0)->Visible())
    indent = outer(Controls(0)).Along + alongGap;

  int along = alongForward ? alongBegin : alongEnd;
  int across = acrossForward ? acrossBegin : acrossEnd;
  int lineThick = 0;
  bool lineHasControl = false;
  // The next place in the flow for a child (or slot) of that outer size.
  const auto next = [&](const TOuter& o, bool first) {
    int pos = alongForward ? along : along - o.Along;
    // Forward, an item that ends exactly at alongEnd already counts as past. A line wraps only
    // once it holds an item, so an item longer than the whole line still gets a line of its own.
    const bool past = alongForward ? pos + o.Along >= alongEnd : pos <= alongBegin;
    if (AutoWrap() && lineHasControl && past) {
      // The new line lies beyond the thickest item of the old one plus the across gap.
      across += (acrossForward ? 1 : -1) * (lineThick + acrossGap);
      pos = alongForward ? alongBegin : alongEnd - o.Along;
      lineThick = 0;
    }
    lineThick = std::max(lineThick, o.Across);
    // Every item but the first flowed one is pushed clear of the indent from the line's start, so
    // wrapped lines begin level with the second item.
    if (indent > 0 && !first) {
      if (alongForward && pos - alongBegin <= indent) pos = alongBegin + indent;
      if (!alongForward && alongEnd - (pos + o.Along) <= indent) pos = alongEnd - indent - o.Along;
    }
    const int acrossPos = acrossForward ? across : across - o.Across;
    along = alongForward ? pos + o.Along + alongGap : pos;
    lineHasControl = true;
    return columns ? QPoint(acrossPos, pos) : QPoint(pos, acrossPos);
  };
  // The lead moves the cursor as a first child would, but nothing is placed there.
  if (lead) next(leadOuter, true);
  QList<TControl*> slotted;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    // Slotted children are held back and placed only after the slots are laid out, so they take up
    // no room in the flow.
    if (fSlotOf.contains(c)) {
      slotted << c;
      continue;
    }
    const TOuter o = outer(c);
    // Only child 0 counts as first, and only with no lead; when child 0 is hidden or slotted, no
    // child is exempt from the indent.
    const QPoint at = next(o, i == 0 && !lead);
    PlaceChild(c, at.x() + o.Left, at.y() + o.Top, c->Width(), c->Height());
  }
  const TOuter slot{0, 0, 0, 0, columns ? fSlotSize.height() : fSlotSize.width(),
                    columns ? fSlotSize.width() : fSlotSize.height()};
  // The slots go on from where the unslotted children ended, none of them counting as first.
  fSlotAt.resize(fSlotCount);
  for (int k = 0; k < fSlotCount; ++k)
    fSlotAt[k] = next(slot, false);
  for (TControl* c : slotted)
    if (const int k = fSlotOf.value(c); k < fSlotCount) PlaceChild(c, fSlotAt[k].x(), fSlotAt[k].y(), c->Width(), c->Height());
}

void TDragPanel::SetSlots(int Count, QSize Size, QSize Lead) {
  if (fSlotCount == Count && fSlotSize == Size && fSlotLead == Lead) return;
  fSlotCount = Count;
  fSlotSize = Size;
  fSlotLead = Lead;
  Realign();
}

void TDragPanel::PlaceInSlot(TControl* Child, int Slot) {
  // A negative slot returns the child to the flow; a child given a new slot replaces its old
  // entry.
  if (Slot < 0)
    fSlotOf.remove(Child);
  else
    fSlotOf.insert(Child, Slot);
  Realign();
}

QRect TDragPanel::SlotRect(int Slot) const {
  // Answers only for slots the last layout recorded; any other index gives a null QRect.
  return Slot >= 0 && Slot < fSlotAt.size() ? QRect(fSlotAt[Slot], fSlotSize) : QRect();
}

namespace {

bool EndsWith(const QString& Text, const QString& Tail) {
  return Text.endsWith(Tail, Qt::CaseInsensitive);
}

// The last child of Area whose name contains Part (without regard to case).
TControl* LastNamed(TWinControl* Area, const QString& Part) {
  for (int i = Area->ControlCount() - 1; i >= 0; --i)
    if (Area->Controls(i)->Name().contains(Part, Qt::CaseInsensitive)) return Area->Controls(i);
  return nullptr;
}

} // namespace

// Changes each area child whose name ends with "Visible" followed by Indicator, ignoring case;
// nothing happens without an information area.
void TDragPanel::SetVisibility(bool TorF, const QString& Indicator, bool AlwaysVisible) {
  if (!fInfoArea) return;
  const QString tail = QStringLiteral("Visible") + Indicator;
  for (int i = 0; i < fInfoArea->ControlCount(); ++i) {
    TControl* c = fInfoArea->Controls(i);
    if (!EndsWith(c->Name(), tail)) continue;
    if (AlwaysVisible) {
      c->SetVisible(true);
      c->SetEnabled(TorF);
    } else {
      c->SetVisible(TorF);
    }
  }
}

void TDragPanel::SetTitle(const QString& Value, const TAdjustColor& AdjustColor) {
  if (!fInfoArea) return;
  TLabel* label = nullptr;
  // Searches from the last child back; a child named with lCaption or lTitle that is not a TLabel
  // is passed over and the search goes on.
  for (int i = fInfoArea->ControlCount() - 1; i >= 0 && !label; --i) {
    TControl* c = fInfoArea->Controls(i);
    if (c->Name().contains(QLatin1String("lCaption"), Qt::CaseInsensitive) ||
        c->Name().contains(QLatin1String("lTitle"), Qt::CaseInsensitive))
      label = dynamic_cast<TLabel*>(c);
  }
  if (!label) return;
  // kTitleKeep passes both branches and leaves text and hint as they are, going straight on to the
  // recolouring.
  if (Value == QString(kTitleClear)) {
    label->SetCaption(QString());
    label->SetShowHint(false);
  } else if (Value != QString(kTitleKeep)) {
    QString text = Value;
    // Text holding a backslash is laid out by LayoutText at the label's width with the
    // path-ellipsis flag, and its lines are joined with CR LF.
    if (Value.contains(QLatin1Char('\\'))) {
      const unsigned format = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_PATH_ELLIPSIS;
      QStringList lines;
      for (const TTextLine& line :
           LayoutText(Value, label->Width(), format, QFontMetrics(label->Font()->ToQFont())).Lines)
        lines << line.Text;
      text = lines.join(QLatin1String("\r\n"));
    }
    label->SetEllipsisPosition(TEllipsisPosition::epEndEllipsis);
    label->SetCaption(text);
    label->SetShowHint(true);
  }
  if (!AdjustColor) return;
  // An opaque label is judged on its own colour. A transparent one is judged on the last child
  // named with Back when that child is visible (a shape's brush colour, else the control's
  // colour), otherwise on the information area's colour.
  TColor background = fInfoArea->Color();
  if (!label->Transparent()) {
    background = label->Color();
  } else if (TControl* back = LastNamed(fInfoArea, QStringLiteral("Back")); back && back->Visible()) {
    auto* shape = dynamic_cast<TShape*>(back);
    background = shape ? shape->Brush()->Color() : back->Color();
  }
  label->Font()->SetColor(AdjustColor(background, false));
}

void TDragPanel::DisOverlap(const QString& Name, TAnchors Side, int Margin, int Gap) {
  if (!fInfoArea) return;
  TControl* target = nullptr;
  for (int i = 0; i < fInfoArea->ControlCount() && !target; ++i)
    if (EndsWith(fInfoArea->Controls(i)->Name(), Name)) target = fInfoArea->Controls(i);
  if (!target) return;
  const bool right = Side == akRight;
  // The target first moves to its side: on the right its right edge lands Margin inside the area,
  // e.g. width 300 and Margin 5 put it at 294.
  QRect r = target->BoundsRect();
  if (right)
    r.moveRight(fInfoArea->Width() - Margin - 1);
  else
    r.moveLeft(Margin);

  QList<TControl*> movers;
  for (int i = 0; i < fInfoArea->ControlCount(); ++i) {
    TControl* c = fInfoArea->Controls(i);
    // Movers are the other visible children that are anchored on Side and overlap the moved
    // rectangle. On the right they start at or right of its left edge, on the left at or left of
    // it. A Tag of -1 keeps a child out.
    if (c == target || !c->Visible() || c->Tag() == -1 || !c->BoundsRect().intersects(r)) continue;
    if (!(c->Anchors() & Side)) continue;
    if (right ? c->Left() >= r.left() : c->Left() <= r.left()) movers << c;
  }
  // Being stable, the sort keeps the child order among equal Tags.
  std::stable_sort(movers.begin(), movers.end(), [](TControl* a, TControl* b) { return a->Tag() < b->Tag(); });

  // From the highest Tag down: on the right each ends Gap left of the last, the lowest Tag leftmost;
  // on the left each starts where the last ended plus Gap, the highest Tag leftmost.
  int x = right ? r.left() + r.width() : r.left();
  for (auto it = movers.rbegin(); it != movers.rend(); ++it) {
    TControl* c = *it;
    if (right) {
      c->SetLeft(x - Gap - c->Width());
      x = c->Left();
    } else {
      c->SetLeft(x);
      x += Gap + c->Width();
    }
  }
  // The target then shrinks clear of each mover still overlapping it: on the right its right edge
  // stops Gap before the mover, on the left its left edge starts Gap after it.
  for (TControl* c : movers) {
    const QRect m = c->BoundsRect();
    if (!m.intersects(r)) continue;
    if (right && m.left() >= r.left())
      r.setRight(m.left() - Gap - 1);
    else if (!right && m.left() >= r.left() && m.left() < r.left() + r.width())
      r.setLeft(m.left() + m.width() + Gap);
  }
  // Bounds are set only when they changed.
  if (r != target->BoundsRect()) target->SetBoundsRect(r);
}

// After the base copy, the colours, state, indent and gaps come only from another TDragPanel; the
// information area and the slots are not copied.
void TDragPanel::CopyFrom(const TComponent* Source) {
  TFlowPanel::CopyFrom(Source);
  auto* s = dynamic_cast<const TDragPanel*>(Source);
  if (!s) return;
  fActiveColor = s->fActiveColor;
  fInactiveColor = s->fInactiveColor;
  fActive = s->fActive;
  fInfoAreaPosition = s->fInfoAreaPosition;
  fHangingIndent = s->fHangingIndent;
  fControlXGap = s->fControlXGap;
  fControlYGap = s->fControlYGap;
}
