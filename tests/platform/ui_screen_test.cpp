// The screen: the sizes of the toolkit's standard parts, which a test may pin.
#include "UiTestEnvironment.h"

#include "platform/ui/SystemMetrics.h"

#include <QStyle>

TEST(SystemMetrics, ComeFromTheStyleUnlessPinned) {
  const int styleBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), styleBar);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), styleBar);
  EXPECT_EQ(GetSystemMetrics(1), 0) << "a number that is not served";

  OverrideSystemMetric(SM_CXVSCROLL, 23);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 23);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), styleBar) << "pinning one number leaves its neighbour alone";
  OverrideSystemMetric(SM_CXVSCROLL, std::nullopt);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), styleBar);
}
