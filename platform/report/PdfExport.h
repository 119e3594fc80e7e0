// Reports as PDF 1.6 files with their title and "Velmora" as creator. The PDF writer of the toolkit offers
// neither version 1.7 nor protection against changes, and names itself as producer.
#pragma once

#include "platform/report/Layout.h"

#include <QPainter>
#include <memory>

class QPdfWriter;
class TPdfOutput;

// A PDF file written page by page, so that a long report never holds more than one page. Nothing is in place
// until Commit, which puts the whole file there at once; a file freed without Commit leaves the target as it was.
class TPdfReportFile {
public:
  // Raises EReportError when the file cannot be created.
  TPdfReportFile(const QString& fileName, const QString& title);
  ~TPdfReportFile();
  TPdfReportFile(const TPdfReportFile&) = delete;
  TPdfReportFile& operator=(const TPdfReportFile&) = delete;

  void AddPage(const TPreparedPage& page);
  // Raises EReportError, with the system's reason, when the file could not be written whole (a full disk).
  void Commit();

private:
  QString fFileName;
  std::unique_ptr<TPdfOutput> fOutput;
  std::unique_ptr<QPdfWriter> fPdf;
  QPainter fPainter;
  TPictureDecoder fPictures;
  int fPages = 0;
};

// Writes a prepared report; raises EReportError when the file cannot be written (the old file then stays).
void ExportPdf(const TPreparedReport& report, const QString& fileName);
