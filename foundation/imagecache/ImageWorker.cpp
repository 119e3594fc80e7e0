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

void TImageWorker::AddAction(TImageItem* ii, QSize size, TPicture* target) {
  std::lock_guard lock(Actions);
  for (TImageWorkerAction* a : fActions)
    if (a->target == target && !a->inAction) {
      a->ii = ii;
      a->size = size;
      return;
    }
  // A request in hand for the same target is superseded: its result goes nowhere.
  for (TImageWorkerAction* a : fActions)
    if (a->target == target) a->target = nullptr;
  fActions.append(new TImageWorkerAction{ii, size, target});
}

bool TImageWorker::DelAction(TPicture* target) {
  std::lock_guard lock(Actions);
  bool result = true;
  for (int i = fActions.size() - 1; i >= 0; --i) {
    TImageWorkerAction* a = fActions[i];
    if (a->target != target) continue;
    if (a->inAction) {
      if (a->ii) a->ii->flags |= iifToDelete;
      a->target = nullptr;
      result = false;
    } else {
      delete fActions.takeAt(i);
    }
  }
  // A finished thumbnail still on its way to this target is dropped too.
  std::erase_if(fDeliveries, [&](const auto& d) { return d.second.target == target; });
  return result;
}

void TImageWorker::DelAction(TImageItem* ii) {
  std::lock_guard lock(Actions);
  for (int i = fActions.size() - 1; i >= 0; --i) {
    TImageWorkerAction* a = fActions[i];
    if (a->ii != ii) continue;
    if (a->inAction) {
      a->ii = nullptr;
      a->target = nullptr;
    } else {
      delete fActions.takeAt(i);
    }
  }
}

void TImageWorker::ClearActions() {
  std::lock_guard lock(Actions);
  for (int i = fActions.size() - 1; i >= 0; --i) {
    if (fActions[i]->inAction) {
      fActions[i]->target = nullptr;
      continue;
    }
    delete fActions.takeAt(i);
  }
  fDeliveries.clear();
}

int TImageWorker::outstandingActions() {
  std::lock_guard lock(Actions);
  return fActions.size();
}

bool TImageWorker::hasRequestFor(const TImageItem* ii) {
  std::lock_guard lock(Actions);
  for (const TImageWorkerAction* a : fActions)
    if (a->ii == ii) return true;
  return false;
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
  }
  delivery.target->SetGraphic(delivery.graphic.get());
}

bool TImageWorker::handleOne(TImageWorkerThread& thread) {
  TImageWorkerAction* action = nullptr;
  TImageItem* ii;
  QSize size;
  {
    // The oldest request whose picture no other thread has in hand: that one's thumbnail is ready soon.
    std::lock_guard lock(Actions);
    for (TImageWorkerAction* a : fActions)
      if (!a->inAction && !(a->ii->flags & iifInAction)) {
        action = a;
        break;
      }
    if (!action) return false;
    action->inAction = true;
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
      const int id = ++fNextDelivery;
      fDeliveries[id] = Delivery{action->target, std::move(made)};
      TThread::Queue(&thread, [this, id] { deliver(id); });
    }
  } catch (const std::exception&) {
    // the request counts as done; its target keeps what it had
  }
  std::lock_guard lock(Actions);
  if (action->ii) action->ii->flags &= ~(iifInAction | iifToDelete);
  fActions.removeOne(action);
  delete action;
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
    bool handled = false;
    try {
      handled = !thread.Terminated() && handleOne(thread);
    } catch (...) {
      PauseLock.Leave();
      throw;
    }
    PauseLock.Leave();
    if (!handled && !thread.Terminated()) {
      // Idle until a request comes (unless one came meanwhile), or for a second.
      std::lock_guard lock(StartStop);
      if (fPulses == seen) StartStop.Wait(1000);
    }
  }
}
