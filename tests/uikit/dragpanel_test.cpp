/*
 * Checks how TDragPanel places its children and looks after its info area: flow in each of the
 * eight styles with gaps, wrapping at the edge, a hanging indent, DisOverlap moving anchored
 * markers beside a title, SetTitle filling and colouring the title label, SetVisibility hiding or
 * disabling indicators, and the active and inactive colours. TTile owns a form that owns the panel
 * and each added child, and Places reads their positions back in child order. TInfo adds an info
 * area, and Put drops named, anchored, tagged children into it.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "platform/ui/StdCtrls.h"
#include "uikit/controls/DragPanel.h"

#include <vector>

namespace {

struct TTile {
  TForm owner{nullptr};
  // Declared after owner, so the form already exists when the panel is created with it as owner,
  // and the form frees the panel.
  TDragPanel* panel = new TDragPanel(&owner);

  explicit TTile(int Width, int Height = 100) {
    panel->SetBevelOuter(TPanelBevel::bvNone);
    panel->SetBounds(0, 0, Width, Height);
  }
  TControl* Add(int Width, int Height) {
    auto* c = new TPanel(&owner);
    c->SetBounds(0, 0, Width, Height);
    c->SetParent(panel);
    return c;
  }
  std::vector<QPoint> Places() const {
    std::vector<QPoint> out;
    for (int i = 0; i < panel->ControlCount(); ++i)
      out.emplace_back(panel->Controls(i)->Left(), panel->Controls(i)->Top());
    return out;
  }
};

} // namespace

// Three children 40 x 35 in a 100 x 100 panel, 4 apart across and 6 apart down: two fit on the first row
// (column), the third wraps. Going backwards along a row (column) leaves no gap there.
TEST(DragPanel, FlowsInEveryStyleWithGaps) {
  using S = TFlowStyle;
  // Worked for left-right-top-bottom: 0, then 40 + 4 = 44; a third at 88 would end at 128 > 100,
  // so it wraps to 35 + 6 = 41. Right to left: 100 − 40 = 60, then 60 − 40 = 20, while a row
  // wrapped upwards keeps its gap: 65 − 35 − 6 = 24.
  const struct {
    TFlowStyle Style;
    std::vector<QPoint> Places;
  } cases[] = {
      {S::fsLeftRightTopBottom, {{0, 0}, {44, 0}, {0, 41}}},
      {S::fsRightLeftTopBottom, {{60, 0}, {20, 0}, {60, 41}}},
      {S::fsLeftRightBottomTop, {{0, 65}, {44, 65}, {0, 24}}},
      {S::fsRightLeftBottomTop, {{60, 65}, {20, 65}, {60, 24}}},
      {S::fsTopBottomLeftRight, {{0, 0}, {0, 41}, {44, 0}}},
      {S::fsBottomTopLeftRight, {{0, 65}, {0, 30}, {44, 65}}},
      {S::fsTopBottomRightLeft, {{60, 0}, {60, 41}, {16, 0}}},
      {S::fsBottomTopRightLeft, {{60, 65}, {60, 30}, {16, 65}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Style));
    TTile t(100);
    for (int i = 0; i < 3; ++i)
      t.Add(40, 35);
    t.panel->SetControlXGap(4);
    t.panel->SetControlYGap(6);
    t.panel->SetFlowStyle(c.Style);
    EXPECT_EQ(t.Places(), c.Places);
  }
}

// A child that reaches the right edge exactly already wraps; one pixel more room keeps it on the row.
TEST(DragPanel, WrapsWhenAChildReachesTheEdge) {
  // The second child starts at 40 + 4 = 44 and ends at 84: an 84 wide panel wraps it to 20 below
  // (no Y gap set), and an 85 wide one keeps it on the row.
  for (const auto& [width, wraps] : {std::pair{84, true}, std::pair{85, false}}) {
    TTile t(width);
    t.Add(40, 20);
    t.Add(40, 20);
    t.panel->SetControlXGap(4);
    EXPECT_EQ(t.Places()[1], wraps ? QPoint(0, 20) : QPoint(44, 0)) << width;
  }
}

TEST(DragPanel, HangingIndentStartsWrappedRowsAfterTheFirstChild) {
  TTile t(150);
  TControl* first = t.Add(60, 20);
  for (int i = 0; i < 5; ++i)
    t.Add(30, 20);
  t.panel->SetControlXGap(4);
  t.panel->SetControlYGap(2);
  t.panel->SetHangingIndent(true);
  // A fourth child at 132 would end at 162 > 150, so it wraps to 20 + 2 = 22 and starts at 64,
  // after the 60 wide first child and its gap, not at 0.
  EXPECT_EQ(t.Places(), (std::vector<QPoint>{{0, 0}, {64, 0}, {98, 0}, {64, 22}, {98, 22}, {64, 44}}));

  first->Hide(); // no indent: the wrapped row starts at the left again
  // Lays the children out again with the first hidden: 0, 34, 68 and 102 fill the row, and the
  // fifth, ending at 166, wraps to 0.
  t.panel->Realign();
  const std::vector<QPoint> places = t.Places();
  EXPECT_EQ(places[1], QPoint(0, 0));
  EXPECT_EQ(places[5], QPoint(0, 22));
}

namespace {

struct TInfo : TTile {
  // A 200 × 40 panel inside the tile, registered with SetInfoArea; Put parents every child to it.
  TPanel* area = new TPanel(&owner);
  TInfo() : TTile(300) {
    area->SetBounds(0, 0, 200, 40);
    area->SetParent(panel);
    panel->SetInfoArea(area);
  }
  template <class C> C* Put(const char* Name, int Left, int Width, TAnchors Anchors = akLeft | akTop, int Tag = 0) {
    auto* c = new C(&owner);
    c->SetName(Name);
    c->SetBounds(Left, 5, Width, 20);
    c->SetAnchors(Anchors);
    c->SetTag(Tag);
    c->SetParent(area);
    return c;
  }
};

} // namespace

TEST(DragPanel, DisOverlapMovesMarkersBesideThePinnedTitle) {
  TInfo i;
  TControl* title = i.Put<TPanel>("pTitle", 95, 100);
  TControl* second = i.Put<TPanel>("iMarker2", 140, 10, akRight | akTop, 2);
  TControl* first = i.Put<TPanel>("iMarker1", 120, 10, akRight | akTop, 1);
  TControl* untagged = i.Put<TPanel>("iMinus", 130, 10, akRight | akTop, -1);
  TControl* leftAnchored = i.Put<TPanel>("iLeft", 150, 10, akLeft | akTop, 3);
  TControl* hidden = i.Put<TPanel>("iHidden", 160, 10, akRight | akTop, 4);
  hidden->Hide();
  // Only the visible right-anchored markers with tags 1 and 2 move, in Tag order: 169 + 10 + 3 =
  // 182 for tag 2, and the title's right edge ends at 169 − 3 = 166 while its left stays at 95;
  // the Tag −1, left-anchored and hidden ones stay.
  i.panel->DisOverlap("title", akRight, 5, 3);
  EXPECT_EQ(first->Left(), 169);
  EXPECT_EQ(second->Left(), 182);
  EXPECT_EQ(title->Left(), 95);
  EXPECT_EQ(title->Left() + title->Width(), 166);
  EXPECT_EQ(untagged->Left(), 130);
  EXPECT_EQ(leftAnchored->Left(), 150);
  EXPECT_EQ(hidden->Left(), 160);

  // On the left the highest Tag ends leftmost and the title starts after the marker it still covers.
  TInfo l;
  TControl* ltitle = l.Put<TPanel>("pTitle", 50, 100);
  TControl* one = l.Put<TPanel>("iOne", 0, 10, akLeft | akTop, 1);
  TControl* two = l.Put<TPanel>("iTwo", 2, 10, akLeft | akTop, 2);
  // "TITLE" still finds pTitle, so the name part is matched regardless of case.
  l.panel->DisOverlap("TITLE", akLeft, 5, 3);
  EXPECT_EQ(two->Left(), 5);
  EXPECT_EQ(one->Left(), 18);
  EXPECT_EQ(ltitle->Left(), 31);
  EXPECT_EQ(ltitle->Left() + ltitle->Width(), 105); // pinned at 5, then clear of the marker

  TInfo none; // no child of that name: nothing moves
  TControl* alone = none.Put<TPanel>("iMarker", 120, 10, akRight | akTop, 1);
  none.panel->DisOverlap("title", akRight, 5, 3);
  EXPECT_EQ(alone->Left(), 120);
}

TEST(DragPanel, SetTitleSetsKeepsOrClearsTheLastTitleLabel) {
  const QString path = QStringLiteral("C:\\Practice\\Presentations\\Very long folder name\\Molars.qvn");
  const QString plain = QStringLiteral("A long plain title that is wider than the label");
  const struct {
    QString Value;
    QString Caption; // empty: a shortened path
    bool ShowHint;
  } cases[] = {
      {QString(kTitleClear), "", false}, {QString(kTitleKeep), "Old", false}, {plain, plain, true}, {path, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value.toStdString());
    TInfo i;
    // A second label whose caption must stay "Old", so only the lTitle label is changed.
    auto* decoy = i.Put<TLabel>("lCaptionFirst", 0, 60);
    auto* label = i.Put<TLabel>("lTitle", 0, 120);
    for (TLabel* l : {decoy, label}) {
      l->SetAutoSize(false);
      l->SetCaption("Old");
    }
    label->SetWidth(120);
    TColor seen = clNone;
    // The callback gets the background behind the label, and its return value becomes the label's
    // font colour.
    i.panel->SetTitle(c.Value, [&](TColor Background, bool) {
      seen = Background;
      return clLime;
    });
    EXPECT_EQ(decoy->Caption(), "Old");
    // The path is shortened with an ellipsis but keeps its file name at the end.
    if (c.Value == path) {
      EXPECT_TRUE(label->Caption().contains("...")) << label->Caption().toStdString();
      EXPECT_TRUE(label->Caption().endsWith("\\Molars.qvn"));
    } else {
      EXPECT_EQ(label->Caption(), c.Caption);
    }
    EXPECT_EQ(label->ShowHint(), c.ShowHint);
    EXPECT_EQ(label->Font()->Color(), clLime); // recoloured in every case
    EXPECT_EQ(seen, label->Color());           // an opaque label is its own background
  }
}

TEST(DragPanel, SetTitleColoursForTheBackgroundBehindTheLabel) {
  for (const bool backVisible : {true, false}) {
    TInfo i;
    // With the shape hidden, the area's colour is the background of the transparent label; a
    // visible shape gives its brush colour instead.
    i.area->SetColor(clNavy);
    auto* back = i.Put<TShape>("shBack", 0, 200);
    back->Brush()->SetColor(clMaroon);
    back->SetVisible(backVisible);
    auto* label = i.Put<TLabel>("lTitle", 0, 120);
    label->SetTransparent(true);
    TColor seen = clNone;
    i.panel->SetTitle(QString(kTitleKeep), [&](TColor Background, bool) { return seen = Background; });
    EXPECT_EQ(seen, backVisible ? clMaroon : clNavy);
  }
  TInfo none; // without a title label nothing is asked
  bool asked = false;
  none.panel->SetTitle("Title", [&](TColor, bool) {
    asked = true;
    return clBlack;
  });
  EXPECT_FALSE(asked);
}

TEST(DragPanel, SetVisibilityShowsOrEnablesTheIndicatorsChildren) {
  for (const bool always : {false, true}) {
    TInfo i;
    TControl* a = i.Put<TPanel>("iStarVisibleA", 0, 10);
    TControl* lower = i.Put<TPanel>("iflagvisiblea", 20, 10);
    TControl* decoy = i.Put<TPanel>("iStarVisibleAB", 40, 10);
    // iStarVisibleA and iflagvisiblea match "A" whatever the case, iStarVisibleAB does not. Hiding
    // with always set keeps them visible but disables them; without it they are hidden and stay
    // enabled.
    i.panel->SetVisibility(false, "A", always);
    for (TControl* c : {a, lower}) {
      EXPECT_EQ(c->Visible(), always) << c->Name().toStdString();
      EXPECT_EQ(c->Enabled(), !always) << c->Name().toStdString();
    }
    EXPECT_TRUE(decoy->Visible() && decoy->Enabled());
    i.panel->SetVisibility(true, "A", always);
    EXPECT_TRUE(a->Visible() && a->Enabled() && lower->Visible() && lower->Enabled());
  }
}

TEST(DragPanel, ActiveSwitchesBetweenItsColours) {
  TTile t(100);
  t.panel->SetActiveColor(clRed);
  t.panel->SetInactiveColor(clBlue);
  EXPECT_EQ(t.panel->Color(), clBlue);
  t.panel->SetActive(true);
  EXPECT_EQ(t.panel->Color(), clRed);
  t.panel->SetInactiveColor(clGreen); // not the current state: stored only
  EXPECT_EQ(t.panel->Color(), clRed);
  t.panel->SetActive(false);
  EXPECT_EQ(t.panel->Color(), clGreen);
}
