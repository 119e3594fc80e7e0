#include "platform/ui/Classes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records the notices it hears and counts its own destruction.
class TProbe : public TComponent {
public:
  TProbe(TComponent* owner, int* freed = nullptr) : TComponent(owner), fFreed(freed) {}
  ~TProbe() override {
    if (fFreed) ++*fFreed;
  }
  QStringList heard;

protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    heard << (op == TOperation::opInsert ? "+" : "-") + c->Name();
  }

private:
  int* fFreed;
};

} // namespace

TEST(Component, OwnerFreesNamesAndNotices) {
  int freed = 0;
  auto* form = new TProbe(nullptr, &freed);
  auto* a = new TProbe(form, &freed);
  a->SetName("Alpha");
  auto* b = new TProbe(form, &freed);
  b->SetName("beta");
  EXPECT_EQ(form->FindComponent("ALPHA"), a);
  EXPECT_EQ(form->FindComponent("Beta"), b);
  EXPECT_EQ(form->FindComponent(""), nullptr);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_THROW(b->SetName("alpha"), EComponentError);
  EXPECT_THROW(b->SetName("1x"), EComponentError);
  EXPECT_EQ(b->Name(), "beta");

  // The owner hears of an insert and of the end; of the others only one linked with the newcomer hears,
  // and only of its end.
  EXPECT_EQ(form->heard, (QStringList{"+", "+"})); // a and b, named after they came
  form->heard.clear();
  auto* c = new TProbe(nullptr, &freed);
  c->SetName("Gamma");
  form->InsertComponent(c);
  c->FreeNotification(b);
  EXPECT_EQ(form->heard, QStringList{"+Gamma"});
  EXPECT_EQ(c->FindComponent("Gamma"), nullptr);
  EXPECT_EQ(form->FindComponent("gamma"), c);
  delete c;
  EXPECT_EQ(form->heard, (QStringList{"+Gamma", "-Gamma"}));
  EXPECT_EQ(b->heard, QStringList{"-Gamma"});
  EXPECT_TRUE(a->heard.isEmpty());
  EXPECT_EQ(form->FindComponent("Gamma"), nullptr);
  EXPECT_EQ(form->ComponentCount(), 2);

  // A renamed component is found by its new name only; one that moved to another owner is found there.
  a->SetName("ALPHA");
  a->SetName("Delta");
  EXPECT_EQ(form->FindComponent("alpha"), nullptr);
  EXPECT_EQ(form->FindComponent("DELTA"), a);
  b->SetName("Alpha");
  EXPECT_EQ(form->FindComponent("alpha"), b);
  TProbe other(nullptr);
  other.InsertComponent(b);
  EXPECT_EQ(form->FindComponent("Alpha"), nullptr);
  EXPECT_EQ(other.FindComponent("ALPHA"), b);
  EXPECT_EQ(b->ComponentIndex(), 0);
  form->InsertComponent(b);
  EXPECT_EQ(other.ComponentCount(), 0);
  EXPECT_EQ(b->ComponentIndex(), 1);

  b->SetTag(static_cast<intptr_t>(reinterpret_cast<uintptr_t>(a)));
  EXPECT_EQ(reinterpret_cast<TProbe*>(b->Tag()), a);
  delete form;
  EXPECT_EQ(freed, 4);
}

TEST(Component, FreeNotificationAcrossOwners) {
  TProbe watcher(nullptr);
  auto* other = new TProbe(nullptr);
  other->SetName("Other");
  other->FreeNotification(&watcher);
  delete other;
  EXPECT_EQ(watcher.heard, QStringList{"-Other"});
  // Both sides forget each other: a watcher freed first leaves nothing dangling.
  auto* target = new TProbe(nullptr);
  {
    TProbe shortLived(nullptr);
    target->FreeNotification(&shortLived);
  }
  delete target;
}

// One component linked with many (a pop-up menu with every tile that shows it): each end is heard once, in
// whatever order they go, and a link taken back is not heard.
TEST(Component, ManyFreeNotificationsEachHeardOnce) {
  auto* menu = new TProbe(nullptr);
  menu->SetName("Menu");
  std::vector<TProbe*> tiles;
  for (int i = 0; i < 100; ++i) {
    tiles.push_back(new TProbe(nullptr));
    tiles.back()->SetName(QString("Tile%1").arg(i));
    tiles.back()->FreeNotification(menu);
    menu->FreeNotification(tiles.back()); // linking twice is one link
  }
  QStringList expected;
  for (int i = 0; i < 100; ++i) // three of every four, from the front: the rest keep their links
    if (i % 4 != 3) {
      delete tiles[i];
      expected << QString("-Tile%1").arg(i);
    }
  tiles[3]->RemoveFreeNotification(menu);
  EXPECT_EQ(menu->heard, expected);
  delete menu;
  EXPECT_TRUE(tiles[3]->heard.isEmpty());
  for (int i = 7; i < 100; i += 4)
    EXPECT_EQ(tiles[i]->heard, QStringList{"-Menu"}) << i;
  for (int i = 3; i < 100; i += 4)
    delete tiles[i];
}

TEST(Component, LoadedClearsLoadingDownTheTree) {
  TComponent form(nullptr);
  auto* child = new TComponent(&form);
  form.BeginLoading();
  EXPECT_TRUE(child->IsLoading());
  form.Loaded();
  EXPECT_FALSE(form.IsLoading());
  EXPECT_FALSE(child->IsLoading());
  EXPECT_EQ(form.ClassName(), "TComponent");
}
