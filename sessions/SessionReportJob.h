// Making the session report without holding the window up: the report is laid out on a thread of its own and
// written page by page (PDF) or as one long page (HTML), while the rows' pictures are made side by side on worker
// threads a few pages ahead of the page being laid out. For the preview only the pictures are made: a laid-out
// page holds text laid out with the fonts of the thread that laid it out, so the pages the window shows are laid
// out on the main thread, which takes the pictures from the job while it lives. The data sets the job is given
// are its own until it has ended. Progress and the end reach the main thread as queued calls, which the main
// thread runs while it goes on handling events.
#pragma once

#include "platform/report/Design.h"
#include "platform/report/Layout.h"

#include "sessions/SessionReportData.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TSessionReportPictures;
class TSessionReportRows;

enum TSessionReportOutput { sroPreview, sroPdf, sroHtml };

class TSessionReportJob {
public:
  // The design is copied; rows and data must stay until the job is freed. The rows read their pictures from the
  // job while it lives; makers are the rows' picture makers in row order.
  TSessionReportJob(TSessionReportRows& rows, std::vector<TReportImageMaker> makers, TReportDesign design,
                    const TReportDataSets& data, TSessionReportOutput output, QString fileName);
  // Stops a job still running and waits for it.
  ~TSessionReportJob();
  TSessionReportJob(const TSessionReportJob&) = delete;
  TSessionReportJob& operator=(const TSessionReportJob&) = delete;

  // Runs on the main thread as the work goes on: done of total steps (the pages of a PDF written, else the rows'
  // pictures made).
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
  void progress(int done, int total);
  bool cancelled() const;

  TSessionReportRows& fRows;
  std::vector<TReportImageMaker> fMakers;
  TReportDesign fDesign;
  const TReportDataSets& fData;
  TSessionReportOutput fOutput;
  QString fFileName;
  std::unique_ptr<TWorker> fWorker;
  std::unique_ptr<TSessionReportPictures> fPictures;
  bool fFinished = false;
};
