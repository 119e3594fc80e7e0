// The rows' pictures of one report output, made on a pool of threads in row order and no more than a window
// ahead of the row the report takes next, so that a report of many pictures holds only a few of them at once
// (the pages are written as they are laid out, and a page drops its pictures once written).
#pragma once

#include "sessions/SessionReportData.h"

#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class TSessionReportPictures {
public:
  // The makers in row order (empty: the row has no picture). At most `ahead` pictures are made or being made and
  // not yet taken; the first of them start at once. onMade runs on a pool thread after each picture is made, with
  // the number made so far.
  TSessionReportPictures(std::vector<TReportImageMaker> makers, int ahead, std::function<void(int made)> onMade);
  // Waits for the pictures being made.
  ~TSessionReportPictures();
  TSessionReportPictures(const TSessionReportPictures&) = delete;
  TSessionReportPictures& operator=(const TSessionReportPictures&) = delete;

  int Count() const { return int(fMakers.size()); }
  bool HasPicture(int row) const { return fMakers[size_t(row)] != nullptr; }
  // Waits for the row's picture and hands it over (a second time: none), then lets the next one in the window
  // start. A picture that could not be made is none.
  TReportImage Take(int row);
  // Waits until every picture in the window is made.
  void WaitForWindow();
  // The pictures not begun yet are left out (as none).
  void Cancel() { fCancelled = true; }

private:
  // Starts the rows up to (not including) end.
  void startUpTo(int end);
  void make(int row);

  std::vector<TReportImageMaker> fMakers;
  const int fAhead;
  const std::function<void(int made)> fOnMade;
  std::atomic<bool> fCancelled{false};
  std::mutex fLock; // guards what follows
  std::condition_variable fChanged;
  std::vector<TReportImage> fMade;
  std::vector<bool> fDone;
  int fStarted = 0, fMadeCount = 0;
  QThreadPool fPool; // last: freed first, so its threads have ended before the rest goes
};
