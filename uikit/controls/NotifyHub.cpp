/*
 * Keeps one process-wide list of condition entries, each an owner and its callback. RegisterNotify
 * adds or drops an entry, and Notify calls the entries matching a condition in registration order.
 * The hub is itself a component so that it can take free notifications. It subscribes to an owner
 * on each add and drops an owner's entries when that owner is freed.
 */
#include "uikit/controls/NotifyHub.h"

#include <QList>
#include <algorithm>

namespace {

struct TNotifyEntry {
  quint64 Id;
  QString Condition;
  TComponent* Owner;
  TNotifyProc Notifier;
};

// Holds the entries and hears when an owner is freed.
class TNotifyHub : public TComponent {
public:
  TNotifyHub() : TComponent(nullptr) {}

  void Register(const QString& Condition, bool Add, TComponent* Owner, TNotifyProc Notifier) {
    const qsizetype at = IndexOf(Condition, Owner);
    if (Add) {
      if (at >= 0) return;
      // Ids only grow, so Notify can tell a removed entry from one re-added later with the same
      // condition and owner.
      fEntries.append({++fLastId, Condition, Owner, std::move(Notifier)});
      FreeNotification(Owner);
    } else if (at >= 0) {
      fEntries.removeAt(at);
      // The free notification stays while the owner still has entries for other conditions.
      if (!Watches(Owner)) RemoveFreeNotification(Owner);
    }
  }

  void Notify(const QString& Condition, bool TorF) {
    // A call may register, unregister or free owners: the calls run from a copy, each only while its
    // entry is still there.
    const QList<TNotifyEntry> calls = fEntries;
    for (const TNotifyEntry& call : calls) {
      // Holds looks up the id in the live list, so an entry removed by an earlier callback is
      // skipped. Entries added during this loop are not in the copy and are not called this time.
      if (call.Condition != Condition || !Holds(call.Id)) continue;
      if (call.Notifier) call.Notifier(TorF);
    }
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
      fEntries.removeIf([AComponent](const TNotifyEntry& e) { return e.Owner == AComponent; });
  }

private:
  qsizetype IndexOf(const QString& Condition, TComponent* Owner) const {
    for (qsizetype i = fEntries.size() - 1; i >= 0; --i)
      if (fEntries[i].Condition == Condition && fEntries[i].Owner == Owner) return i;
    return -1;
  }
  bool Watches(TComponent* Owner) const {
    return std::any_of(fEntries.begin(), fEntries.end(), [Owner](const TNotifyEntry& e) { return e.Owner == Owner; });
  }
  bool Holds(quint64 Id) const {
    return std::any_of(fEntries.begin(), fEntries.end(), [Id](const TNotifyEntry& e) { return e.Id == Id; });
  }

  QList<TNotifyEntry> fEntries;
  quint64 fLastId = 0;
};

TNotifyHub& Hub() {
  static TNotifyHub hub;
  return hub;
}

} // namespace

void RegisterNotify(const QString& Condition, bool Add, TComponent* Owner, TNotifyProc Notifier) {
  if (!Owner) throw EComponentError("A notification needs an owner");
  Hub().Register(Condition, Add, Owner, std::move(Notifier));
}

void Notify(const QString& Condition, bool TorF) {
  Hub().Notify(Condition, TorF);
}
