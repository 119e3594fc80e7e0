#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "platform/ui/graphics/Picture.h"

#include <algorithm>
#include <mutex>

void TImageWorkerThread::Execute() {
  fWorker.Run(*this);
}

void TImageWorkerThread::TerminatedSet() {
  fWorker.PulseThread();
}

TImageWorker::TImageWorker(TImageCache* cache, int threads) : fCache(cache) {
  for (int i = 0; i < std::max(1, threads); ++i)
    fThreads.emplace_back(TThread::Create<TImageWorkerThread>(*this));
}

TImageWorker::~TImageWorker() {
  Stop();
}

void TImageWorker::Start() {
  for (auto& t : fThreads)
    t->Start();
}

void TImageWorker::Stop() {
  ClearActions();
  for (auto& t : fThreads)
    t->Terminate();
  for (auto& t : fThreads)
    t->ShutdownThread();
}

void TImageWorker::countRequest(const TImageItem* ii, int change) {
  if (!ii) return;
  int& count = fRequestsOf[ii];
  count += change;
  if (count <= 0) fRequestsOf.remove(ii);
}

void TImageWorker::dropWaiting(TActionList::iterator a) {
  countRequest(a->ii, -1);
  fWaitingFor.remove(a->target);
  fWaiting.erase(a);
}

void TImageWorker::AddAction(TImageItem* ii, QSize size, TPicture* target) {
  std::lock_guard lock(Actions);
  if (auto waiting = fWaitingFor.constFind(target); waiting != fWaitingFor.cend()) {
    TImageWorkerAction& a = *waiting.value();
    countRequest(a.ii, -1);
    countRequest(ii, +1);
    a.ii = ii;
    a.size = size;
    return;
  }
  // A request in hand for the same target is superseded: its result goes nowhere.
  for (TImageWorkerAction& a : fInHand)
    if (a.target == target) a.target = nullptr;
  fWaiting.push_back({ii, size, target});
  fWaitingFor.insert(target, std::prev(fWaiting.end()));
  countRequest(ii, +1);
}

bool TImageWorker::DelAction(TPicture* target) {
  std::lock_guard lock(Actions);
  bool result = true;
  if (auto waiting = fWaitingFor.constFind(target); waiting != fWaitingFor.cend()) dropWaiting(waiting.value());
  for (TImageWorkerAction& a : fInHand) {
    if (a.target != target) continue;
    if (a.ii) a.ii->flags |= iifToDelete;
    a.target = nullptr;
    result = false;
  }
  // A finished thumbnail still on its way to this target is dropped too.
  if (auto delivery = fDeliveryTo.constFind(target); delivery != fDeliveryTo.cend()) {
    fDeliveries.erase(delivery.value());
    fDeliveryTo.erase(delivery);
  }
  return result;
}

void TImageWorker::DelAction(TImageItem* ii) {
  std::lock_guard lock(Actions);
  if (!fRequestsOf.contains(ii)) return;
  for (TImageWorkerAction& a : fInHand)
    if (a.ii == ii) {
      countRequest(ii, -1);
      a.ii = nullptr;
      a.target = nullptr;
    }
  for (auto a = fWaiting.begin(); a != fWaiting.end();)
    if (a->ii == ii)
      dropWaiting(a++);
    else
      ++a;
}

void TImageWorker::ClearActions() {
  std::lock_guard lock(Actions);
  fWaiting.clear();
  fWaitingFor.clear();
  fRequestsOf.clear();
  for (TImageWorkerAction& a : fInHand) {
    a.target = nullptr;
    countRequest(a.ii, +1);
  }
  fDeliveries.clear();
  fDeliveryTo.clear();
}

int TImageWorker::outstandingActions() {
  std::lock_guard lock(Actions);
  return int(fWaiting.size() + fInHand.size());
}

bool TImageWorker::hasRequestFor(const TImageItem* ii) {
  std::lock_guard lock(Actions);
  return fRequestsOf.contains(ii);
}

void TImageWorker::PulseThread() {
  std::lock_guard lock(StartStop);
  ++fPulses;
  StartStop.PulseAll();
}

void TImageWorker::deliver(int id) {
  Delivery delivery;
  {
    std::lock_guard lock(Actions);
    auto it = fDeliveries.find(id);
    if (it == fDeliveries.end()) return;
    delivery = it->second;
    fDeliveries.erase(it);
    fDeliveryTo.remove(delivery.target);
  }
  delivery.target->SetGraphic(delivery.graphic.get());
}

bool TImageWorker::handleOne(TImageWorkerThread& thread, bool& heldBack) {
  TActionList::iterator action;
  TImageItem* ii;
  QSize size;
  {
    // The oldest request whose picture no other thread has in hand: that one's thumbnail is ready soon.
    std::lock_guard lock(Actions);
    // None while the main thread holds the workers: a hold need not wait for a request begun after it.
    heldBack = PauseLock.Held();
    if (heldBack) return false;
    action = std::find_if(fWaiting.begin(), fWaiting.end(),
                          [](const TImageWorkerAction& a) { return !(a.ii->flags & iifInAction); });
    if (action == fWaiting.end()) return false;
    fWaitingFor.remove(action->target);
    fInHand.splice(fInHand.end(), fWaiting, action);
    ii = action->ii;
    size = action->size;
    ii->flags |= iifInAction;
  }
  try {
    TPicture* thumbnail = ii->Thumbnail(size);
    if (!thumbnail) {
      LogIf(llListRefresh, "Failed to load thumbnail: " + ii->realFilename());
      // A second attempt on the main thread, outside the pause gate, so that a main thread waiting to hold it
      // can run it.
      PauseLock.Leave();
      try {
        TThread::Synchronize(&thread, [this, ii, size] { fCache->SyncThumbnail(ii, size); });
      } catch (...) {
        PauseLock.Enter();
        throw;
      }
      PauseLock.Enter();
    }
    // Inside the gate again, so items are not freed now; one freed during the hand-over is no longer the
    // request's item.
    std::shared_ptr<TGraphic> made;
    if (fCache->owns(ii)) {
      std::lock_guard itemLock(ii->tnLock);
      if (TPicture* thumb = ii->ThumbnailIfLoaded(size); thumb && thumb->Graphic()) made = thumb->Graphic()->Clone();
    }
    std::lock_guard lock(Actions);
    if (made && action->ii == ii && action->target && !(ii->flags & iifToDelete)) {
      // A delivery still on its way to the target would be overwritten by this one: it goes.
      if (auto earlier = fDeliveryTo.constFind(action->target); earlier != fDeliveryTo.cend())
        fDeliveries.erase(earlier.value());
      const int id = ++fNextDelivery;
      fDeliveries[id] = Delivery{action->target, std::move(made)};
      fDeliveryTo.insert(action->target, id);
      TThread::Queue(&thread, [this, id] { deliver(id); });
    }
  } catch (const std::exception&) {
    // the request counts as done; its target keeps what it had
  }
  std::lock_guard lock(Actions);
  if (action->ii) {
    action->ii->flags &= ~(iifInAction | iifToDelete);
    countRequest(action->ii, -1);
  }
  fInHand.erase(action);
  return true;
}

void TImageWorker::Run(TImageWorkerThread& thread) {
  TThread::NameThreadForDebugging("ImageCacheThread");
  LogIf(llStartup, "Executing ImageCacheThread");
  {
    std::lock_guard lock(StartStop);
    while (fPulses == 0 && !thread.Terminated())
      StartStop.Wait(1000);
  }
  while (!thread.Terminated()) {
    uint64_t seen;
    {
      std::lock_guard lock(StartStop);
      seen = fPulses;
    }
    PauseLock.Enter();
    bool handled = false, heldBack = false;
    try {
      handled = !thread.Terminated() && handleOne(thread, heldBack);
    } catch (...) {
      PauseLock.Leave();
      throw;
    }
    PauseLock.Leave();
    // A worker turned back by a hold waits at the gate instead, and goes on as soon as the hold ends: the request
    // it left may have woken it before.
    if (!handled && !heldBack && !thread.Terminated()) {
      // Idle until a request comes (unless one came meanwhile), or for a second.
      std::lock_guard lock(StartStop);
      if (fPulses == seen) StartStop.Wait(1000);
    }
  }
}
