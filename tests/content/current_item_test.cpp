// The current item's intents: each tells exactly what it changed and nothing when nothing changed; the
// removals' safety net tells nothing; the keys the settings keep follow the elements unless restored keys are
// given; a listener may end while a notice is heard.
#include "content/CurrentItem.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>
#include <memory>

namespace {

QString Heard(const TItemChange& c) {
  QStringList parts;
  if (c.list) parts << "list";
  if (c.item) parts << "item";
  if (c.shown) parts << (c.show ? "shown" : "shown next");
  if (c.userLists) parts << "user lists";
  return parts.join(' ');
}

// The fixture builds a SEQUENCES root holding lists A (items a1, a2) and B (item b1), plus nilList
// and nilItem, which sit outside the tree and serve as the placeholders handed to LetGo and
// Select.
class CurrentItem : public ::testing::Test {
protected:
  CurrentItem() {
    for (TXMLElement* list : {a, b})
      root.AddElement(list);
    a->SetAttribute("Name", "A");
    b->SetAttribute("Name", "B");
    // Each tuple names the list, the item and its Name; a1 and a2 go into A in that order, and b1
    // goes into B.
    for (auto [list, item, name] : {std::tuple{a, a1, "a1"}, {a, a2, "a2"}, {b, b1, "b1"}}) {
      item->SetAttribute("Name", name);
      list->AddElement(item);
    }
  }
  // What the notices told during the step, one line each.
  QStringList During(const std::function<void()>& step) {
    // Clearing first makes the returned lines the step's own, not those left by an earlier step.
    heard.clear();
    step();
    return heard;
  }

  TXMLElement root{nullptr, "SEQUENCES"};
  TXMLElement *a = new TXMLElement(nullptr, "SEQUENCE"), *b = new TXMLElement(nullptr, "SEQUENCE");
  TXMLElement *a1 = new TXMLElement(nullptr, "MOVIE"), *a2 = new TXMLElement(nullptr, "MOVIE"),
              *b1 = new TXMLElement(nullptr, "MOVIE");
  TXMLElement nilList{nullptr, "SEQUENCE"}, nilItem{nullptr, "MOVIE"};
  TCurrentItem current;
  QStringList heard;
  // Members are built in order and destroyed in reverse, so ear joins after current exists and
  // ends before current goes.
  TCurrentItem::TListener ear{current.Changed(), [this](const TItemChange& c) { heard << Heard(c); }};
};

TEST_F(CurrentItem, EachIntentTellsWhatItChangedAndNothingWhenNothingDid) {
  // a2 is in list A while a1 is the selected item; showing a2 tells only "shown", so the selection
  // stays on a1.
  const TItemShown inList{.item = a2, .use = "MOVIE:a2", .switchTo = true};

  const struct {
    const char* step;
    std::function<void()> run;
    QStringList told;
  } steps[] = {
      {"a list and its item", [&] { current.Select(a, a1); }, {"list item"}},
      {"the same again", [&] { current.Select(a, a1); }, {}},
      {"another item of the list", [&] { current.Select(a, a2); }, {"item"}},
      {"shown, staying out of the list", [&] { current.Show(inList); }, {"shown"}},
      {"the item shown, shown again", [&] { current.Show(inList); }, {"shown"}},
      {"another list, its item shown",
       [&] {
         current.Select(b, b1);
         // Selecting a new list and then showing its item gives two notices in this order: "list
         // item", then "shown".
         current.Show({.item = b1, .use = "MOVIE:b1", .switchTo = true, .highlight = b1});
       },
       {"list item", "shown"}},
      {"the item shown next is the one shown", [&] { current.ShowNext(b1); }, {}},
      {"nothing shown next", [&] { current.ShowNext(nullptr); }, {"shown next"}},
      {"the user's lists the presentations", [&] { current.EditPresentations(true); }, {"user lists"}},
      {"the same again", [&] { current.EditPresentations(true); }, {}},
      {"what is current goes", [&] { current.LetGo(TXMLGoing(b), &nilList, &nilItem); }, {}},
  };
  // The steps run in order, each on the state the earlier ones left; the told lines must match
  // exactly, so an extra notice fails as surely as a missing one.
  for (const auto& s : steps)
    EXPECT_EQ(During(s.run), s.told) << s.step;
  // LetGo of B, the current list, moves list and item to the given placeholders and clears what is
  // shown, yet tells nothing; the earlier EditPresentations(true) still holds.
  EXPECT_EQ(current.List(), &nilList);
  EXPECT_EQ(current.Item(), &nilItem);
  EXPECT_EQ(current.Shown(), nullptr);
  EXPECT_TRUE(current.SequenceIsPresentation());
}

TEST_F(CurrentItem, TheKeysFollowTheElementsUnlessRestoredKeysAreGiven) {
  current.Select(a, a1);
  // A key is the element name, a backslash, then the Name attribute.
  EXPECT_EQ(current.ListName(), "SEQUENCE\\A");
  // The item's key is the entry shown's.
  current.Select(b, b1);
  EXPECT_EQ(current.ListName(), "SEQUENCE\\B");
  // With entry set to b1, the item key comes from b1: "MOVIE\b1".
  current.Show({.item = b1, .use = {}, .switchTo = false, .highlight = nullptr, .entry = b1});
  EXPECT_EQ(current.ItemName(), "MOVIE\\b1");
  // Restored keys that matched nothing but the placeholders stay, to be written back as they were.
  current.Select(&nilList, &nilItem, "SEQUENCE\\Gone", "MOVIE\\Gone");
  current.Show({.item = &nilItem, .use = {}});
  // Neither a real item under the placeholder list nor a selection of nulls replaces the restored
  // keys.
  current.Select(&nilList, a1);
  current.Select(nullptr, nullptr);
  EXPECT_EQ(current.ListName(), "SEQUENCE\\Gone");
  EXPECT_EQ(current.ItemName(), "MOVIE\\Gone");
}

TEST_F(CurrentItem, AListenerThatEndsWhileANoticeIsHeardHearsNoMore) {
  std::unique_ptr<TCurrentItem::TListener> later;
  // Ending resets later while the first notice is being heard; neither Select leaves "later" in
  // heard.
  TCurrentItem::TListener ending(current.Changed(), [&](const TItemChange&) { later.reset(); });
  later =
      std::make_unique<TCurrentItem::TListener>(current.Changed(), [this](const TItemChange&) { heard << "later"; });
  EXPECT_EQ(During([&] { current.Select(a, a1); }), QStringList({"list item"}));
  EXPECT_EQ(During([&] { current.Select(b, b1); }), QStringList({"list item"}));
}

} // namespace
