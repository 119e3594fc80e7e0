// The alignment engine: top-aligned children stacked from the top in order of their Top, bottom
// ones from the bottom, then left and right ones by Left, then the client one in what remains;
// unaligned children follow their anchors when the parent's client area changes size.
#include "platform/ui/Controls.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <vector>

struct TAlignEngine {
  // The order in which the children of one alignment are placed: C1 goes before C2.
  static bool InsertBefore(const TControl* C1, const TControl* C2, TAlign Align) {
    switch (Align) {
    case TAlign::alTop: return C1->Top() < C2->Top();
    case TAlign::alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case TAlign::alLeft: return C1->Left() < C2->Left();
    case TAlign::alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    default: return false;
    }
  }

  static std::vector<TControl*> Ordered(const TWinControl* Parent, TControl* AControl, TAlign Align) {
    std::vector<TControl*> list;
    // The control that asked for the alignment keeps its place against equal rivals.
    if (AControl && AControl->Align() == Align && AControl->Visible()) list.push_back(AControl);
    for (int i = 0; i < Parent->ControlCount(); ++i) {
      TControl* c = Parent->Controls(i);
      if (c == AControl || c->Align() != Align || !c->Visible()) continue;
      // The list stays in order, so the first child c goes before is found by halving: a box of thousands of
      // children is aligned without comparing each with every other.
      const auto at = std::partition_point(list.begin(), list.end(),
                                           [&](const TControl* placed) { return !InsertBefore(c, placed, Align); });
      list.insert(at, c);
    }
    return list;
  }

  static void Place(TControl* C, int L, int T, int W, int H) {
    const QScopedValueRollback aligning(C->fAligning, true);
    C->SetBounds(L, T, W, H);
  }

  static void Position(TControl* C, TAlign Align, QRect& Rect) {
    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (C->AlignWithMargins()) {
      TMargins* m = C->Margins();
      ml = m->Left();
      mt = m->Top();
      mr = m->Right();
      mb = m->Bottom();
    }
    // Rect is kept as left/top/right/bottom with right and bottom exclusive.
    int left = Rect.left(), top = Rect.top(), right = Rect.left() + Rect.width(), bottom = Rect.top() + Rect.height();
    int w = C->Width(), h = C->Height();
    switch (Align) {
    case TAlign::alTop:
    case TAlign::alBottom: w = right - left - ml - mr; break;
    case TAlign::alLeft:
    case TAlign::alRight: h = bottom - top - mt - mb; break;
    case TAlign::alClient:
      w = right - left - ml - mr;
      h = bottom - top - mt - mb;
      break;
    default: break;
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    C->Constraints()->Apply(w, h);
    switch (Align) {
    case TAlign::alTop:
      Place(C, left + ml, top + mt, w, h);
      top += h + mt + mb;
      break;
    case TAlign::alBottom:
      Place(C, left + ml, bottom - mb - h, w, h);
      bottom -= h + mt + mb;
      break;
    case TAlign::alLeft:
      Place(C, left + ml, top + mt, w, h);
      left += w + ml + mr;
      break;
    case TAlign::alRight:
      Place(C, right - mr - w, top + mt, w, h);
      right -= w + ml + mr;
      break;
    case TAlign::alClient: Place(C, left + ml, top + mt, w, h); break;
    default: break;
    }
    Rect = QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
  }

  // An unaligned child follows its anchors: an edge anchored on one side keeps its distance to
  // that side; anchored on both sides it stretches; anchored on neither its centre keeps its
  // relative place.
  static void Anchor(TControl* C, const QSize& Client) {
    const QSize base = C->fAnchorParentSize;
    if (!base.isValid() || base.isEmpty()) return;
    const QRect b = C->fAnchorBounds;
    const TAnchors a = C->Anchors();
    auto axis = [](bool lo, bool hi, int pos, int size, int oldSpan, int newSpan, int& outPos, int& outSize) {
      outPos = pos;
      outSize = size;
      if (lo && hi)
        outSize = size + newSpan - oldSpan;
      else if (hi)
        outPos = pos + newSpan - oldSpan;
      else if (!lo && oldSpan > 0)
        outPos = static_cast<int>(static_cast<int64_t>(pos + size / 2) * newSpan / oldSpan) - size / 2;
    };
    int l, t, w, h;
    axis(a & akLeft, a & akRight, b.left(), b.width(), base.width(), Client.width(), l, w);
    axis(a & akTop, a & akBottom, b.top(), b.height(), base.height(), Client.height(), t, h);
    Place(C, l, t, w, h);
  }
};

void TWinControl::PlaceChild(TControl* Child, int Left, int Top, int Width, int Height) {
  TAlignEngine::Place(Child, Left, Top, Width, Height);
}

void TWinControl::AlignControls(TControl* AControl, QRect& Rect) {
  for (TAlign a : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
    for (TControl* c : TAlignEngine::Ordered(this, AControl, a)) TAlignEngine::Position(c, a, Rect);
  const QSize client = ClientRect().size();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == TAlign::alNone) TAlignEngine::Anchor(c, client);
  }
}
