// Runs the library search on a worker: the main thread snapshots the searchable elements with their keyword
// texts, the worker matches the texts only, and the hits come back on the main thread. One search is current;
// starting another ends the previous one, whose hits are never delivered. Hits of a search begun before the
// content changed (an album added, refreshed or removed) are dropped and the search starts again, so no hit
// names an element that is gone. A worker that fails raises its exception on the main thread.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TContentStore;
class TSearchThread;
class TXMLElement;

class TSearchRunner {
public:
  explicit TSearchRunner(TContentStore& store);
  // Stops and waits for every worker.
  ~TSearchRunner();
  TSearchRunner(const TSearchRunner&) = delete;
  TSearchRunner& operator=(const TSearchRunner&) = delete;

  // On the main thread, with the text searched and its hits in content order.
  std::function<void(const QString& text, const std::vector<TXMLElement*>& hits)> OnComplete;

  // Searches the content document and the albums for text, macros expanded with locale.
  void Start(const QString& text, const QString& locale);
  // Ends the current search without delivering it and waits for every worker.
  void Stop();
  bool Running() const { return fCurrent != nullptr; }

private:
  friend class TSearchThread;
  void Complete(TSearchThread* thread, const std::vector<TXMLElement*>& hits);
  void Failed(TSearchThread* thread);
  void Reap(bool all);

  TContentStore& fStore;
  TSearchThread* fCurrent = nullptr;
  // The worker whose hits are being handed over: it waits for that call, so it is not waited for meanwhile.
  TSearchThread* fDelivering = nullptr;
  // Every worker not yet freed, the current one included; ended ones are freed at the next start or stop.
  std::vector<std::unique_ptr<TSearchThread>> fThreads;
};
