/*
 * Checks how a TWinControl lays out its child controls. It covers how top, bottom, left, right and
 * client children share the parent's area, and how padding, margins, constraints and anchors
 * change their bounds. It also checks when alignment runs. A table of layouts worked out by hand
 * is built into a fresh parent for each case. Separate tests resize a parent, hold alignment back
 * with DisableAlign, hide and show a child, and build a form while it is loading. Every rect is
 * left, top, width and height in the parent's client coordinates.
 */
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

namespace {

// One child of a table case. bounds is what it gets before alignment, and its Top decides the
// order among children with the same alignment. withMargins keeps its margins clear around it.
struct Child {
  TAlign align;
  QRect bounds;
  bool visible = true;
  bool withMargins = false;
};

// want holds one expected rect per child, in the same order as children. The loop reads both lists
// with one index, so they must be the same length.
struct Case {
  const char* name;
  QSize parent;
  QMargins padding;
  std::vector<Child> children;
  std::vector<QRect> want;
};

} // namespace

// Layouts computed by hand: tops stack downwards in order of Top, bottoms upwards, lefts and rights
// take what is left between them, the client control fills the rest.
TEST(Align, Table) {
  const Case cases[] = {
      {"top stack ordered by Top",
       {200, 100},
       {},
       {{TAlign::alTop, {0, 50, 10, 20}}, {TAlign::alTop, {0, 0, 10, 10}}},
       {{0, 10, 200, 20}, {0, 0, 200, 10}}},
      {"mixed",
       {200, 100},
       {},
       {{TAlign::alClient, {0, 0, 1, 1}},
        {TAlign::alBottom, {0, 0, 5, 15}},
        {TAlign::alTop, {0, 0, 5, 10}},
        {TAlign::alRight, {0, 0, 30, 5}},
        {TAlign::alLeft, {0, 0, 20, 5}}},
       {{20, 10, 150, 75}, {0, 85, 200, 15}, {0, 0, 200, 10}, {170, 10, 30, 75}, {0, 10, 20, 75}}},
      {"bottoms: the lowest first",
       {100, 100},
       {},
       {{TAlign::alBottom, {0, 10, 5, 10}}, {TAlign::alBottom, {0, 80, 5, 10}}},
       {{0, 80, 100, 10}, {0, 90, 100, 10}}},
      {"padding and margins",
       {100, 100},
       {1, 2, 3, 4},
       {{TAlign::alTop, {0, 0, 5, 10}, true, true}, {TAlign::alClient, {0, 0, 5, 5}}},
       {{4, 5, 90, 10}, {1, 18, 96, 78}}},
      {"invisible skipped",
       {100, 100},
       {},
       {{TAlign::alLeft, {0, 0, 30, 5}, false}, {TAlign::alClient, {0, 0, 5, 5}}},
       {{0, 0, 30, 5}, {0, 0, 100, 100}}},
  };
  for (const Case& c : cases) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, c.parent.width(), c.parent.height());
    // SetBounds takes left, top, right and bottom, in that order. In the padding case this leaves
    // x 1..97 and y 2..96. The top child loses 3 more on each side to its unset margins, which
    // gives (4, 5, 90, 10). The client then starts at 5 + 10 + 3 = 18.
    parent.Padding()->SetBounds(c.padding.left(), c.padding.top(), c.padding.right(), c.padding.bottom());
    // With alignment held off, the children are laid out together at EnableAlign, from their given
    // bounds. The top stack case depends on this, since its order comes from Top and not from the
    // order of insertion.
    parent.DisableAlign();
    std::vector<TControl*> kids;
    for (const Child& ch : c.children) {
      // The parent owns each child, so it frees them when it leaves scope at the end of the
      // iteration.
      auto* k = new TControl(&parent);
      k->SetBoundsRect(ch.bounds);
      k->SetVisible(ch.visible);
      k->SetAlignWithMargins(ch.withMargins);
      k->SetAlign(ch.align);
      k->SetParent(&parent);
      kids.push_back(k);
    }
    parent.EnableAlign();
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->BoundsRect(), c.want[i]) << c.name << " child " << i;
  }
}

TEST(Align, ConstraintsAndAnchorsOnResize) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto* right = new TControl(&parent);
  right->Constraints()->SetMaxWidth(40);
  // The 60 asked for is held to MaxWidth 40, both here and after every resize.
  right->SetBounds(0, 0, 60, 10);
  right->SetParent(&parent);
  right->SetAlign(TAlign::alRight);
  EXPECT_EQ(right->BoundsRect(), QRect(160, 0, 40, 100)); // flush right at its largest width

  auto* stretch = new TControl(&parent);
  stretch->SetParent(&parent);
  stretch->SetBounds(10, 10, 50, 20);
  // Anchored on all four sides, it keeps its gap to each edge. Growing the parent by 100 across
  // and 50 down gives (10, 10, 150, 70).
  stretch->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* corner = new TControl(&parent);
  corner->SetParent(&parent);
  corner->SetBounds(100, 60, 30, 30);
  corner->SetAnchors(akRight | akBottom);
  auto* floating = new TControl(&parent);
  floating->SetParent(&parent);
  floating->SetBounds(90, 40, 20, 20); // centre at 100, 50
  // With no anchors, the centre keeps its place as a fraction of the parent. (100, 50) of 200x100
  // becomes (150, 75) of 300x150, so left is 140 and top is 65.
  floating->SetAnchors(0);

  parent.SetBounds(0, 0, 300, 150);
  EXPECT_EQ(stretch->BoundsRect(), QRect(10, 10, 150, 70));
  EXPECT_EQ(corner->BoundsRect(), QRect(200, 110, 30, 30));
  EXPECT_EQ(floating->BoundsRect(), QRect(140, 65, 20, 20));
  EXPECT_EQ(right->BoundsRect(), QRect(260, 0, 40, 150));
  // Back to the old size: everything where it was.
  parent.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(stretch->BoundsRect(), QRect(10, 10, 50, 20));
  EXPECT_EQ(corner->BoundsRect(), QRect(100, 60, 30, 30));
}

TEST(Align, DisableAlignDefersAndHiddenControlGivesBackItsSpace) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* top = new TControl(&parent);
  top->SetBounds(0, 0, 10, 30);
  top->SetParent(&parent);
  auto* client = new TControl(&parent);
  client->SetParent(&parent);
  parent.DisableAlign();
  top->SetAlign(TAlign::alTop);
  client->SetAlign(TAlign::alClient);
  // While alignment is disabled, the client keeps the empty bounds a new control starts with.
  EXPECT_EQ(client->BoundsRect(), QRect(0, 0, 0, 0));
  parent.EnableAlign();
  EXPECT_EQ(client->BoundsRect(), QRect(0, 30, 100, 70));
  top->Hide();
  EXPECT_EQ(client->BoundsRect(), QRect(0, 0, 100, 100));
  int resized = 0;
  client->OnResize = [&](TObject*) { ++resized; };
  top->Show();
  // Showing the top control again moves the client back to its old place with exactly one resize.
  EXPECT_EQ(resized, 1);
}

// A form builder creates everything with its designed bounds while loading; alignment waits for Loaded.
TEST(Align, BuiltWhileLoadingAlignsOnLoaded) {
  TWinControl form(nullptr);
  form.BeginLoading();
  form.SetBounds(0, 0, 300, 200);
  auto* title = new TWinControl(&form);
  title->SetParent(&form);
  title->SetBounds(0, 0, 300, 30);
  title->SetAlign(TAlign::alTop);
  auto* area = new TWinControl(&form);
  area->SetParent(&form);
  area->SetBounds(0, 0, 300, 170); // designed bounds, before alignment placed it
  area->SetAlign(TAlign::alClient);
  auto* corner = new TControl(&form);
  corner->SetParent(area);
  corner->SetBounds(270, 140, 20, 20);
  corner->SetAnchors(akRight | akBottom);
  // Each child is marked loading on its own. Corner is owned by the form but parented to area, and
  // Loaded still clears it.
  area->BeginLoading();
  title->BeginLoading();
  corner->BeginLoading();
  EXPECT_EQ(area->BoundsRect(), QRect(0, 0, 300, 170));
  form.Loaded();
  EXPECT_FALSE(corner->IsLoading());
  EXPECT_EQ(area->BoundsRect(), QRect(0, 30, 300, 170));
  // Area's designed size 300x170 equals its aligned size, so the corner stays put with 10 px to
  // area's right and bottom edges.
  EXPECT_EQ(corner->BoundsRect(), QRect(270, 140, 20, 20));
  form.SetBounds(0, 0, 400, 250);
  EXPECT_EQ(area->BoundsRect(), QRect(0, 30, 400, 220));
  // Area grows to 400x220 and the corner keeps its gaps: 400 - 10 - 20 = 370 and 220 - 10 - 20 =
  // 190.
  EXPECT_EQ(corner->BoundsRect(), QRect(370, 190, 20, 20));
}
