/*
 * Holds registry notices until a receiver is set, then hands them over. Queueing only appends
 * under the mutex. Delivery takes the waiting list and a copy of the receiver under the mutex,
 * then calls the receiver outside it, so the receiver may queue notices without deadlock.
 */
#include "platform/sys/RegistryNotices.h"

#include <QMutex>
#include <QVector>
#include <utility>

namespace {

struct TNotice {
  QString title, text;
};

struct TNotices {
  QMutex mutex;
  TRegistryNoticeReceiver receiver;
  QVector<TNotice> waiting;
};

TNotices& notices() {
  static TNotices n;
  return n;
}

} // namespace

void SetRegistryNoticeReceiver(TRegistryNoticeReceiver receiver) {
  {
    QMutexLocker lock(&notices().mutex);
    notices().receiver = std::move(receiver);
  }
  // Setting a receiver at once delivers the notices that were waiting.
  DeliverRegistryNotices();
}

void QueueRegistryNotice(const QString& title, const QString& text) {
  QMutexLocker lock(&notices().mutex);
  notices().waiting.append({title, text});
}

void DeliverRegistryNotices() {
  QVector<TNotice> due;
  TRegistryNoticeReceiver receiver;
  {
    QMutexLocker lock(&notices().mutex);
    // Without a receiver the notices keep waiting and none are dropped.
    if (!notices().receiver || notices().waiting.isEmpty()) return;
    due = std::exchange(notices().waiting, {});
    receiver = notices().receiver;
  }
  for (const TNotice& n : due)
    receiver(n.title, n.text);
}
