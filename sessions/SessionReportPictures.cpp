/*
 * Makes row pictures on a thread pool within a sliding window: startUpTo queues rows in order,
 * make runs a maker and marks its row done, and Take waits on fChanged for one row, hands its
 * picture out and widens the window. fDone, fMade and fStarted are read and written only under
 * fLock.
 */
#include "sessions/SessionReportPictures.h"

#include "foundation/log/Log.h"

#include <QThread>
#include <algorithm>
#include <exception>

TSessionReportPictures::TSessionReportPictures(std::vector<TReportImageMaker> makers, int ahead,
                                               std::function<void(int made)> onMade)
    : fMakers(std::move(makers)), fAhead(std::max(1, ahead)), fOnMade(std::move(onMade)), fMade(fMakers.size()),
      fDone(fMakers.size(), false) {
  fPool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  // startUpTo expects fLock to be held, since pool threads may already be writing fDone.
  std::lock_guard lock(fLock);
  startUpTo(fAhead);
}

TSessionReportPictures::~TSessionReportPictures() {
  Cancel();
  fPool.waitForDone();
}

void TSessionReportPictures::startUpTo(int end) {
  end = std::min(end, Count());
  for (; fStarted < end; ++fStarted) {
    const int row = fStarted;
    // Rows without a maker are marked done at once, with no task.
    if (fMakers[size_t(row)])
      fPool.start([this, row] { make(row); });
    else
      fDone[size_t(row)] = true;
  }
}

// A picture that cannot be made leaves its row without one; the report goes on.
void TSessionReportPictures::make(int row) {
  TReportImage image;
  if (!fCancelled) try {
      image = fMakers[size_t(row)]();
    } catch (const std::exception& e) {
      LogLine(QStringLiteral("Session report: picture not made: ") + QString::fromUtf8(e.what()));
    }
  int made = 0;
  {
    std::lock_guard lock(fLock);
    fMade[size_t(row)] = std::move(image);
    fDone[size_t(row)] = true;
    made = ++fMadeCount;
  }
  fChanged.notify_all();
  if (fOnMade) fOnMade(made);
}

TReportImage TSessionReportPictures::Take(int row) {
  std::unique_lock lock(fLock);
  // The row itself is started even when it lies past the window; with ahead 3, taking row 0 then
  // starts row 3, keeping three untaken rows queued.
  startUpTo(row + 1);
  fChanged.wait(lock, [&] { return bool(fDone[size_t(row)]); });
  TReportImage image = std::exchange(fMade[size_t(row)], TReportImage());
  startUpTo(row + 1 + fAhead);
  return image;
}

void TSessionReportPictures::WaitForWindow() {
  std::unique_lock lock(fLock);
  fChanged.wait(lock, [&] { return std::all_of(fDone.begin(), fDone.begin() + fStarted, [](bool d) { return d; }); });
}
