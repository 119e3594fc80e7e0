// Making the session report without holding the window up: the rows' pictures are made side by side on worker
// threads, then the report is laid out on a thread of its own and written page by page (PDF) or as one long page
// (HTML). For the preview only the pictures are made: a laid-out page holds text laid out with the fonts of the
// thread that laid it out, so the pages the window shows are laid out on the main thread. The data sets and trees
// the job is given are its own until it has ended. Progress and the end reach the main thread as queued calls,
// which the main thread runs while it goes on handling events.
#pragma once

#include "platform/report/Design.h"
#include "platform/report/Layout.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>

struct TSessionReportTrees;

enum TSessionReportOutput { sroPreview, sroPdf, sroHtml };

class TSessionReportJob {
public:
  // The design is copied; trees and data must stay until the job has ended.
  TSessionReportJob(TSessionReportTrees& trees, TReportDesign design, const TReportDataSets& data,
                    TSessionReportOutput output, QString fileName);
  // Stops a job still running and waits for it.
  ~TSessionReportJob();
  TSessionReportJob(const TSessionReportJob&) = delete;
  TSessionReportJob& operator=(const TSessionReportJob&) = delete;

  // Runs on the main thread as the work goes on: done of total steps (the rows' pictures, then the pages).
  std::function<void(int done, int total)> OnProgress;

  void Start();
  // The end has reached the main thread.
  bool Finished() const { return fFinished; }
  // The work stops at the next picture or page; no file is written.
  void Cancel();
  // Waits for the end (running the calls the job hands to the main thread).
  void WaitFor();
  // After the end: raises what stopped the work.
  void CheckResult() const;

private:
  class TWorker;
  void run();
  void makePictures();
  void progress(int done);
  bool cancelled() const;

  TSessionReportTrees& fTrees;
  TReportDesign fDesign;
  const TReportDataSets& fData;
  TSessionReportOutput fOutput;
  QString fFileName;
  std::unique_ptr<TWorker> fWorker;
  bool fFinished = false;
  // Steps: one per row for its picture and as many again for the pages.
  int fSteps = 1;
};
