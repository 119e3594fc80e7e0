#include "platform/report/PdfExport.h"

#include "platform/report/Render.h"
#include "platform/rtl/AtomicFile.h"

#include <QIODevice>
#include <QPdfWriter>
#include <exception>

// The PDF writer's device: its many small writes gathered into large ones to a file written atomically (a write of a
// chunk or more goes straight on). The writer does not look at what its writes answer, so the first failure is kept,
// and every later write refused, until the document is done and the failure can be raised.
class TPdfOutput : public QIODevice {
public:
  explicit TPdfOutput(const QString& fileName) : fFile(fileName) {
    // One buffer for the whole document: emptied after each write, never given back and grown again.
    fBuffer.reserve(kChunk);
    open(QIODevice::WriteOnly);
  }

  void Commit() {
    flushBuffer();
    if (fFailure) std::rethrow_exception(fFailure);
    fFile.Commit();
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override {
    if (fFailure) return -1;
    if (fBuffer.size() + len > kChunk) flushBuffer();
    if (len >= kChunk)
      writeThrough(data, len);
    else
      fBuffer.append(data, len);
    return fFailure ? -1 : len;
  }

private:
  static constexpr qsizetype kChunk = 1 << 20;

  void flushBuffer() {
    if (fBuffer.isEmpty()) return;
    writeThrough(fBuffer.constData(), fBuffer.size());
    fBuffer.resize(0); // keeps its memory
  }
  void writeThrough(const char* data, qint64 len) {
    if (fFailure) return;
    try {
      fFile.Write(data, len);
    } catch (...) {
      fFailure = std::current_exception();
    }
  }

  TAtomicFileStream fFile;
  QByteArray fBuffer;
  std::exception_ptr fFailure;
};

TPdfReportFile::TPdfReportFile(const QString& fileName, const QString& title) : fFileName(fileName) {
  try {
    fOutput = std::make_unique<TPdfOutput>(fileName);
  } catch (const EStreamError& e) {
    throw EReportError(e.Message());
  }
  fPdf = std::make_unique<QPdfWriter>(fOutput.get());
  fPdf->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
  fPdf->setTitle(title);
  fPdf->setCreator(QStringLiteral("Velmora"));
  fPdf->setResolution(600);
  fPdf->setPageMargins(QMarginsF());
}

TPdfReportFile::~TPdfReportFile() {
  // An unfinished document goes with its temporary file.
  if (fPainter.isActive()) fPainter.end();
}

void TPdfReportFile::AddPage(const TPreparedPage& page) {
  fPdf->setPageSize(QPageSize(QSizeF(page.Width, page.Height), QPageSize::Millimeter));
  if (fPages == 0) {
    if (!fPainter.begin(fPdf.get()))
      throw EReportError(Format(QStringLiteral("Cannot write file \"%s\"."), {fFileName}));
  } else
    fPdf->newPage();
  ++fPages;
  RenderPage(page, fPainter, fPdf->resolution() / 25.4, &fPictures);
}

void TPdfReportFile::Commit() {
  if (fPages == 0) throw EReportError(QStringLiteral("The report has no pages"));
  fPainter.end();
  try {
    fOutput->Commit();
  } catch (const EStreamError& e) {
    throw EReportError(e.Message());
  }
}

void ExportPdf(const TPreparedReport& report, const QString& fileName) {
  if (report.Pages.empty()) throw EReportError(QStringLiteral("The report has no pages"));
  TPdfReportFile file(fileName, report.Title);
  for (const TPreparedPage& page : report.Pages)
    file.AddPage(page);
  file.Commit();
}
