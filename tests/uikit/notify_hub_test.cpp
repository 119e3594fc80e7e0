#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/NotifyHub.h"

#include <QStringList>

namespace {

// Each test uses conditions of its own: the hub lives as long as the program.
struct THeard {
  QStringList Calls;
  TNotifyProc As(const QString& Who) {
    return [this, Who](bool TorF) { Calls << Who + (TorF ? "+" : "-"); };
  }
};

} // namespace

TEST(NotifyHub, CallsEveryEntryOfTheConditionInOrder) {
  THeard heard;
  TComponent a(nullptr), b(nullptr), c(nullptr);
  RegisterNotify("Order", true, &a, heard.As("a"));
  RegisterNotify("Order", true, &b, heard.As("b"));
  RegisterNotify("order", true, &c, heard.As("decoy")); // another condition: the text is exact
  RegisterNotify("Order", true, &a, heard.As("again")); // the same owner again keeps its first entry
  Notify("Order", true);
  Notify("Order", false);
  EXPECT_EQ(heard.Calls, (QStringList{"a+", "b+", "a-", "b-"}));

  heard.Calls.clear();
  RegisterNotify("Order", false, &a);
  Notify("Order", true);
  EXPECT_EQ(heard.Calls, QStringList{"b+"});

  heard.Calls.clear();
  Notify("Nobody registered this", true);
  EXPECT_TRUE(heard.Calls.isEmpty());
}

TEST(NotifyHub, AFreedOwnerIsNeverCalledAgain) {
  THeard heard;
  TComponent stays(nullptr);
  auto* goes = new TComponent(nullptr);
  RegisterNotify("Freed", true, goes, heard.As("goes"));
  RegisterNotify("Freed", true, &stays, heard.As("stays"));
  Free(goes);
  Notify("Freed", true);
  EXPECT_EQ(heard.Calls, QStringList{"stays+"});
}

// A call that frees a later entry's owner, or removes its own entry, leaves the walk sound.
TEST(NotifyHub, ACallMayFreeAnotherOwner) {
  QStringList calls;
  auto* victim = new TComponent(nullptr);
  TComponent killer(nullptr);
  RegisterNotify("Chain", true, &killer, [&](bool) {
    calls << "killer";
    Free(victim);
    RegisterNotify("Chain", false, &killer);
  });
  RegisterNotify("Chain", true, victim, [&](bool) { calls << "victim"; });
  Notify("Chain", true);
  Notify("Chain", true);
  EXPECT_EQ(calls, QStringList{"killer"});
}
