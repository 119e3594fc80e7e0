// How often a socket's lines about one peer go to the log: once per peer and second. A flood of bad connections
// from one process then costs a line a second, not one a connection, and every peer is still named.
#pragma once

#include <QSet>
#include <QtGlobal>
#include <climits>
#include <cstdint>

class TPeerLogRate {
public:
  // A line about the peer may be logged in this second (of a clock that never goes back): it is the peer's first in
  // that second.
  bool Allow(qint64 Peer, int64_t Second) {
    if (Second != fSecond) {
      fSecond = Second;
      fLogged.clear();
    }
    if (fLogged.contains(Peer)) return false;
    fLogged.insert(Peer);
    return true;
  }

private:
  int64_t fSecond = INT64_MIN;
  QSet<qint64> fLogged; // the peers logged in fSecond
};
