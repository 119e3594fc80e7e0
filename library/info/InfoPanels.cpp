/*
 * Computes from plain numbers and strings, without controls. AdjustInfoHeights shrinks the panels
 * that stand above or below the page, and LatestUserGuide picks one guide name.
 */
#include "library/info/InfoPanels.h"

#include <algorithm>

TInfoHeights AdjustInfoHeights(int pageHeight, int areaHeight, TInfoHeights panels) {
  // Integer percentages: an area 1000 high wants a page of 400 and keeps each panel at least 100.
  const int wanted = areaHeight * 40 / 100, least = areaHeight * 10 / 100;
  if (pageHeight >= wanted) return panels;
  const int n = wanted - pageHeight;
  auto give = [least](int height, int amount) { return std::max(least, height - amount); };
  if (panels.info && panels.pres) {
    const int info = *panels.info, pres = *panels.pres;
    // With both heights at 0, the loss is split evenly. For example, info 300, pres 100, page 200
    // and area 1000 give n = 200 and x = 0.75. That yields newInfo 150 and newPres 50; pres is
    // raised to 100, and info drops to 100.
    const float x = info + pres > 0 ? float(info) / float(info + pres) : 0.5f;
    int newInfo = info - int(float(n) * x), newPres = pres - int((1 - x) * float(n));
    // A panel that would end below the least height stops there; the other gives up the rest.
    if (newInfo < least) {
      newPres -= least - newInfo;
      newInfo = least;
    } else if (newPres < least) {
      newInfo -= least - newPres;
      newPres = least;
    }
    // The clamp is still needed, because the panel that absorbs the rest can also fall below the
    // least height.
    panels.info = std::max(least, newInfo);
    panels.pres = std::max(least, newPres);
  } else if (panels.pres) {
    panels.pres = give(*panels.pres, n);
  } else if (panels.info) {
    panels.info = give(*panels.info, n);
  }
  return panels;
}

QString LatestUserGuide(const QStringList& names) {
  if (names.isEmpty()) return QString();
  // When names are equal apart from case, max_element keeps the first one in the list.
  return *std::max_element(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
}
