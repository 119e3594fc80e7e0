#include "sessions/SessionReportJob.h"

#include "foundation/log/Log.h"
#include "platform/report/HtmlExport.h"
#include "platform/report/PdfExport.h"
#include "platform/rtl/Threads.h"
#include "sessions/SessionReportData.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// An HTML report is laid out on one page this long, then cut to what it holds.
constexpr double kLongPage = 10000000;

// The long page cut to its content: the footer follows the last band instead of standing at the page's end.
void fitLongPage(TPreparedPage& page, const TReportPage& design) {
  double footerHeight = 0;
  for (const TReportBand& band : design.Bands)
    if (band.Kind == rbkPageFooter) footerHeight = band.Height;
  const double footerTop = design.PaperHeight - design.BottomMargin - footerHeight;
  double bodyBottom = design.TopMargin;
  for (const TDisplayItem& item : page.Items)
    if (item.Rect.top() < footerTop - 1e-6) bodyBottom = std::max(bodyBottom, item.Rect.bottom());
  for (TDisplayItem& item : page.Items)
    if (item.Rect.top() >= footerTop - 1e-6) {
      item.Rect.translate(0, bodyBottom - footerTop);
      if (!item.Clip.isEmpty()) item.Clip.translate(0, bodyBottom - footerTop);
    }
  page.Height = bodyBottom + footerHeight + design.BottomMargin;
}

} // namespace

class TSessionReportJob::TWorker : public TThread {
public:
  explicit TWorker(TSessionReportJob* job) : TThread(true), fJob(job) {}

protected:
  void Execute() override {
    NameThreadForDebugging(QStringLiteral("SessionReport"));
    fJob->run();
  }

private:
  TSessionReportJob* fJob;
};

TSessionReportJob::TSessionReportJob(TSessionReportTrees& trees, TReportDesign design, const TReportDataSets& data,
                                     TSessionReportOutput output, QString fileName)
    : fTrees(trees), fDesign(std::move(design)), fData(data), fOutput(output), fFileName(std::move(fileName)),
      fSteps(std::max<int>(1, int(trees.pictures.size()))) {}

TSessionReportJob::~TSessionReportJob() {
  if (!fWorker) return;
  Cancel();
  WaitFor();
  TThread::RemoveQueuedEvents(fWorker.get());
}

void TSessionReportJob::Start() {
  fWorker.reset(TThread::Create<TWorker>(this));
  fWorker->OnTerminate = [this](TObject*) { fFinished = true; };
  fWorker->Start();
}

void TSessionReportJob::Cancel() {
  if (fWorker) fWorker->Terminate();
}

bool TSessionReportJob::cancelled() const {
  return fWorker->Terminated();
}

void TSessionReportJob::WaitFor() {
  if (fWorker) fWorker->WaitFor();
}

void TSessionReportJob::CheckResult() const {
  if (fWorker && fWorker->FatalException()) std::rethrow_exception(fWorker->FatalException());
}

void TSessionReportJob::progress(int done) {
  TThread::Queue(fWorker.get(), [this, done] {
    if (OnProgress) OnProgress(done, 2 * fSteps);
  });
}

// Each row's maker runs on a thread of the pool; a picture that cannot be made leaves its row without one.
void TSessionReportJob::makePictures() {
  const std::vector<TReportImageFile>& makers = fTrees.pictures;
  std::vector<QString> files(makers.size());
  std::atomic<int> made{0};
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  for (size_t i = 0; i < makers.size(); ++i)
    pool.start([this, &makers, &files, &made, i] {
      if (cancelled()) return;
      try {
        if (makers[i]) files[i] = makers[i]();
      } catch (const std::exception& e) {
        LogLine(QStringLiteral("Session report: picture not made: ") + QString::fromUtf8(e.what()));
      }
      progress(++made);
    });
  pool.waitForDone();
  if (cancelled()) throw EAbort();
  SetRowImageFiles(fTrees, QStringList(files.begin(), files.end()));
}

void TSessionReportJob::run() {
  makePictures();
  const auto pageDone = [this](int number, int total) {
    progress(fSteps + fSteps * number / std::max(1, total));
    if (cancelled()) throw EAbort();
  };
  switch (fOutput) {
  case sroPdf: {
    TPdfReportFile file(fFileName, fDesign.Title);
    LayoutReport(fDesign, fData, [&](TPreparedPage& page, int number, int total) {
      file.AddPage(page);
      pageDone(number, total);
    });
    file.Commit();
    break;
  }
  case sroHtml: {
    // One long page, then cut to what it holds.
    TReportPage& design = fDesign.Pages.back();
    design.SetPaperHeight(kLongPage);
    TPreparedReport report;
    report.Title = fDesign.Title;
    LayoutReport(fDesign, fData, [&](TPreparedPage& page, int number, int total) {
      fitLongPage(page, design);
      report.Pages.push_back(std::move(page));
      pageDone(number, total);
    });
    ExportHtml(report, fFileName);
    break;
  }
  case sroPreview:
    break;
  }
}
