#include "library/search/SearchRunner.h"

#include "foundation/threads/SarnThread.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "library/search/SearchPattern.h"
#include "library/search/SearchWalk.h"
#include "platform/rtl/SysUtils.h"

class TSearchThread : public TSarnThread {
public:
  TSearchThread(TSearchRunner& runner, const QString& text, const QString& locale, TSearchSnapshot snapshot,
                int changeCount)
      : TSarnThread(true), text(text), locale(locale), changeCount(changeCount), fRunner(runner),
        fSnapshot(std::move(snapshot)) {}

  const QString text, locale;
  const int changeCount;

protected:
  void Execute() override {
    NameThreadForDebugging(QStringLiteral("SearchThread"));
    const TSearchPattern pattern(text);
    const std::vector<TXMLElement*> hits = MatchSearch(pattern, fSnapshot, [this] { return Terminated(); });
    if (!Terminated()) Synchronize([this, &hits] { fRunner.Complete(this, hits); });
  }

private:
  TSearchRunner& fRunner;
  const TSearchSnapshot fSnapshot;
};

TSearchRunner::TSearchRunner(TContentStore& store) : fStore(store) {}

TSearchRunner::~TSearchRunner() {
  Stop();
}

void TSearchRunner::Start(const QString& text, const QString& locale) {
  // The previous search ends; its hits, should they still come, are not current.
  if (fCurrent) fCurrent->Terminate();
  fCurrent = nullptr;
  Reap(false);
  // The pictures of the albums listed so far are all looked at, also those no tile has shown yet.
  fStore.Albums().MakeListedPictures();
  std::vector<TXMLElementHolder*> trees{fStore.mainXML.get()};
  if (fStore.AlbumsXML) trees.push_back(fStore.AlbumsXML);
  fThreads.push_back(
      std::make_unique<TSearchThread>(*this, text, locale, SnapshotSearch(trees, locale), fStore.changeCount));
  fCurrent = fThreads.back().get();
  fCurrent->OnTerminate = [this](TObject* Sender) {
    if (auto* thread = static_cast<TSearchThread*>(Sender); thread->FatalException()) Failed(thread);
  };
  fCurrent->AfterConstruction();
  fCurrent->Start();
}

void TSearchRunner::Stop() {
  fCurrent = nullptr;
  Reap(true);
}

// Frees the ended workers, or all of them after telling them to end and waiting; never the current one nor the
// one handing over its hits. Called with no current search, so a hand-over run while waiting is ignored and
// leaves the list alone.
void TSearchRunner::Reap(bool all) {
  std::erase_if(fThreads, [this, all](const std::unique_ptr<TSearchThread>& t) {
    if (t.get() == fCurrent || t.get() == fDelivering || (!all && !t->Finished())) return false;
    t->ShutdownThread();
    return true;
  });
}

// A worker that ended with an exception ends its search; the exception is raised again on the main thread.
void TSearchRunner::Failed(TSearchThread* thread) {
  if (thread == fCurrent) fCurrent = nullptr;
  try {
    std::rethrow_exception(thread->FatalException());
  } catch (const std::exception& e) {
    throw Exception(QStringLiteral("TSearchThread Exception: \r\n") + QString::fromUtf8(e.what()));
  }
}

void TSearchRunner::Complete(TSearchThread* thread, const std::vector<TXMLElement*>& hits) {
  if (thread != fCurrent) return;
  fCurrent = nullptr;
  fDelivering = thread;
  struct TDone {
    TSearchThread*& slot;
    ~TDone() { slot = nullptr; }
  } done{fDelivering};
  if (thread->changeCount != fStore.changeCount)
    Start(thread->text, thread->locale);
  else if (OnComplete)
    OnComplete(thread->text, hits);
}
