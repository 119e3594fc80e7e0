// The notice with arguments of its own: each listener hears every argument as told, in the order the listeners
// subscribed; one that leaves hears no more. (Ending while a notice is heard is shown with the removals.)
#include "foundation/notice/Notice.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

TEST(Notice, ListenersHearEveryArgumentInTheOrderTheySubscribed) {
  TNotice<int, const QString&> notice;
  QStringList heard;
  TNotice<int, const QString&>::TListener first(
      notice, [&](int n, const QString& s) { heard << QString("first %1 %2").arg(n).arg(s); });
  auto second = std::make_unique<TNotice<int, const QString&>::TListener>(
      notice, [&](int n, const QString& s) { heard << QString("second %1 %2").arg(n).arg(s); });
  notice.Tell(3, "shown");
  second.reset();
  notice.Tell(4, "list");
  EXPECT_EQ(heard, QStringList({"first 3 shown", "second 3 shown", "first 4 list"}));
}
