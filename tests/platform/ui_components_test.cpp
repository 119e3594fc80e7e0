#include "platform/ui/Classes.h"

#include <gtest/gtest.h>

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

  // The owner and its other components hear of an insert; the newcomer itself does not.
  auto* c = new TProbe(nullptr, &freed);
  c->SetName("Gamma");
  form->InsertComponent(c);
  EXPECT_TRUE(form->heard.contains("+Gamma"));
  EXPECT_TRUE(a->heard.contains("+Gamma"));
  EXPECT_FALSE(c->heard.contains("+Gamma"));
  delete c;
  EXPECT_TRUE(a->heard.contains("-Gamma"));
  EXPECT_EQ(form->ComponentCount(), 2);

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
