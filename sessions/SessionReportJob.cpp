#include "sessions/SessionReportJob.h"

#include "foundation/log/Log.h"
#include "platform/report/HtmlExport.h"
#include "platform/report/PdfExport.h"
#include "platform/rtl/Threads.h"
#include "sessions/SessionReportPictures.h"
#include "sessions/SessionReportRows.h"

#include <QThread>
#include <algorithm>

namespace {

// How many pictures are made ahead of the row being laid out, per thread making them: enough to keep every thread
// busy while the page before is written.
constexpr int kPicturesAheadPerThread = 2;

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

TSessionReportJob::TSessionReportJob(TSessionReportRows& rows, std::vector<TReportImageMaker> makers,
                                     TReportDesign design, const TReportDataSets& data, TSessionReportOutput output,
                                     QString fileName)
    : fRows(rows), fMakers(std::move(makers)), fDesign(std::move(design)), fData(data), fOutput(output),
      fFileName(std::move(fileName)) {}

TSessionReportJob::~TSessionReportJob() {
  if (!fWorker) return;
  Cancel();
  WaitFor();
  fRows.SetPictures(nullptr);
  // The pictures' threads hand their progress to the main thread too.
  fPictures.reset();
  TThread::RemoveQueuedEvents(fWorker.get());
}

void TSessionReportJob::Start() {
  fWorker.reset(TThread::Create<TWorker>(this));
  fWorker->OnTerminate = [this](TObject*) { fFinished = true; };
  // The preview's pages are laid out once the job has ended: every picture is made first.
  const int count = int(fMakers.size());
  const int ahead = fOutput == sroPreview ? count : kPicturesAheadPerThread * std::max(1, QThread::idealThreadCount());
  // A PDF shows its progress by the pages written; the preview and the one long page of HTML by the pictures made.
  std::function<void(int)> onMade;
  if (fOutput != sroPdf) onMade = [this, count](int made) { progress(made, count); };
  fPictures = std::make_unique<TSessionReportPictures>(std::move(fMakers), ahead, std::move(onMade));
  fRows.SetPictures(fPictures.get());
  fWorker->Start();
}

void TSessionReportJob::Cancel() {
  if (fWorker) fWorker->Terminate();
  if (fPictures) fPictures->Cancel();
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

void TSessionReportJob::progress(int done, int total) {
  TThread::Queue(fWorker.get(), [this, done, total] {
    if (OnProgress) OnProgress(done, total);
  });
}

void TSessionReportJob::run() {
  const auto pageDone = [this](int number, int total) {
    if (fOutput == sroPdf) progress(number, total);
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
    fPictures->WaitForWindow();
    if (cancelled()) throw EAbort();
    break;
  }
}
