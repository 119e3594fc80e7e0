#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "platform/ui/graphics/Picture.h"

#include <mutex>

TImageWorker::TImageWorker(TImageCache* cache) : TSarnThread(true), fCache(cache) {}

TImageWorker::~TImageWorker() {
  ShutdownThread();
  ClearActions();
}

void TImageWorker::AddAction(TImageItem* ii, QSize size, TPicture* target) {
  std::lock_guard lock(Actions);
  for (TImageWorkerAction* a : fActions)
    if (a->target == target && a != fInAction) {
      a->ii = ii;
      a->size = size;
      return;
    }
  // A request in hand for the same target is superseded: its result goes nowhere.
  if (fInAction && fInAction->target == target) fInAction->target = nullptr;
  fActions.append(new TImageWorkerAction{ii, size, target});
}

bool TImageWorker::DelAction(TPicture* target) {
  std::lock_guard lock(Actions);
  bool result = true;
  for (int i = fActions.size() - 1; i >= 0; --i) {
    TImageWorkerAction* a = fActions[i];
    if (a->target != target) continue;
    if (a == fInAction) {
      a->ii->flags |= iifToDelete;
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
    if (a == fInAction) {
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
    if (fActions[i] == fInAction) {
      fInAction->target = nullptr;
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
  fPulsed = true;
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

// One request, taken with the pause lock held. False when none was queued.
bool TImageWorker::handleOne() {
  TImageWorkerAction* action;
  TImageItem* ii;
  QSize size;
  {
    std::lock_guard lock(Actions);
    if (fActions.isEmpty()) return false;
    action = fInAction = fActions.first();
    ii = action->ii;
    size = action->size;
    ii->flags |= iifInAction;
  }
  try {
    TPicture* thumbnail = ii->Thumbnail(size);
    if (!thumbnail) {
      LogIf(llListRefresh, "Failed to load thumbnail: " + ii->realFilename());
      // A second attempt on the main thread, without the pause lock, so that a main thread waiting
      // for that lock can run it.
      PauseLock.Exit();
      try {
        Synchronize([this, ii, size] { fCache->SyncThumbnail(ii, size); });
      } catch (...) {
        PauseLock.Enter();
        throw;
      }
      PauseLock.Enter();
    }
    // The pause lock is held again, so items are not freed now; one freed during the hand-over is
    // no longer the request's item.
    std::shared_ptr<TGraphic> made;
    if (fCache->owns(ii)) {
      std::lock_guard itemLock(ii->tnLock);
      if (TPicture* thumb = ii->ThumbnailIfLoaded(size); thumb && thumb->Graphic()) made = thumb->Graphic()->Clone();
    }
    std::lock_guard lock(Actions);
    if (made && action->ii == ii && action->target && !(ii->flags & iifToDelete)) {
      const int id = ++fNextDelivery;
      fDeliveries[id] = Delivery{action->target, std::move(made)};
      Queue([this, id] { deliver(id); });
    }
  } catch (const std::exception&) {
    // the request counts as done; its target keeps what it had
  }
  std::lock_guard lock(Actions);
  if (action->ii) action->ii->flags &= ~(iifInAction | iifToDelete);
  fActions.removeOne(action);
  delete action;
  fInAction = nullptr;
  return true;
}

void TImageWorker::Execute() {
  NameThreadForDebugging("ImageCacheThread");
  LogIf(llStartup, "Executing ImageCacheThread");
  {
    std::lock_guard lock(StartStop);
    while (!fPulsed && !Terminated()) StartStop.Wait(1000);
  }
  while (!Terminated()) {
    bool idle;
    {
      std::lock_guard pause(PauseLock);
      idle = Terminated() || !handleOne();
    }
    if (idle && !Terminated()) {
      std::lock_guard lock(StartStop);
      if (!fPulsed) StartStop.Wait(1000);
      fPulsed = false;
    }
  }
}
