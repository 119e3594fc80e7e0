/*
 * Answers metric queries first from a table of overrides kept under a mutex, then from the current
 * widget style. Fixed defaults are used when no widget application runs, and indexes with no
 * mapping give 0.
 */
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QStyle>

#include <map>
#include <mutex>

namespace {

std::mutex overridesLock;
std::map<int, int>& Overrides() {
  static std::map<int, int> overrides;
  return overrides;
}

struct TMetric {
  QStyle::PixelMetric Style;
  int Default; // used when no widget application runs
};

std::optional<TMetric> MetricOf(int index) {
  switch (index) {
  case SM_CXVSCROLL:
  case SM_CYHSCROLL:
    return TMetric{QStyle::PM_ScrollBarExtent, 17};
  case SM_CXEDGE:
    return TMetric{QStyle::PM_DefaultFrameWidth, 2};
  case SM_CXMENUCHECK:
    return TMetric{QStyle::PM_IndicatorWidth, 15};
  case SM_CXFOCUSBORDER:
    return TMetric{QStyle::PM_FocusFrameHMargin, 1};
  default:
    return std::nullopt;
  }
}

} // namespace

int GetSystemMetrics(int index) {
  {
    std::lock_guard guard(overridesLock);
    if (auto it = Overrides().find(index); it != Overrides().end()) return it->second;
  }
  const auto metric = MetricOf(index);
  if (!metric) return 0;
  // qobject_cast gives null when no application exists or when it is not a QApplication, and then
  // the style cannot be asked.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return metric->Default;
  return QApplication::style()->pixelMetric(metric->Style);
}

void OverrideSystemMetric(int index, std::optional<int> value) {
  std::lock_guard guard(overridesLock);
  // An empty value removes the override, so the metric falls back to the style or the default
  // again.
  if (value)
    Overrides()[index] = *value;
  else
    Overrides().erase(index);
}
