/*
 * Reads the wait factor from the environment once, on the first call, and multiplies each wait by
 * it.
 */
#include "JourneyWaits.h"

#include <QByteArray>
#include <QtGlobal>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

double Factor() {
  const QByteArray text = qgetenv("VELMORA_JOURNEY_WAIT_SCALE");
  if (text.isEmpty()) return 1;
  bool ok = false;
  const double factor = text.toDouble(&ok);
  // The negated range test also rejects NaN, which fails both comparisons.
  if (!ok || !(factor >= 1 && factor <= 100)) {
    std::fprintf(stderr, "journey: VELMORA_JOURNEY_WAIT_SCALE is \"%s\", not a factor from 1 to 100\n",
                 text.constData());
    std::fflush(stderr);
    std::_Exit(2);
  }
  return factor;
}

} // namespace

int ScaledWaitMs(int Ms) {
  static const double factor = Factor();
  return int(qMin(Ms * factor, double(INT_MAX)));
}
