// The rows of the session report as the report reads them: an XML dataset whose IMAGE is the row's picture as the
// report's picture maker hands it over (made in memory, or a file read through the program's file tree). So a
// picture goes to the report without passing through the tree as text. A design that names the picture's file
// (IMAGEFILE) gets a file of its own, written when the design first asks for it into a private folder (mode 0700)
// that goes with the output.
#pragma once

#include "sessions/SessionReportData.h"
#include "sessions/XMLDataset.h"

#include <map>
#include <memory>
#include <mutex>

class QTemporaryDir;
class TSessionReportPictures;

class TSessionReportRows : public TXMLDataset {
public:
  TSessionReportRows();
  ~TSessionReportRows() override;

  // Opens a picture file; may run on any thread.
  TReportFileOpener OpenFile;

  // The pictures of the output being made, by row; nullptr: none. The picture files of the output before go.
  void SetPictures(TSessionReportPictures* pictures);

  // The pages are counted before the pictures are made: a row that has a picture maker counts as showing a
  // picture, and a picture that cannot be made after all keeps its place, empty, so that the pages stay as
  // counted. Each row's picture is taken once, when its page is laid out (or its file first asked for).
  std::shared_ptr<const TReportPicture> Picture(TField* field, bool sizeOnly) override;

protected:
  bool GetFieldData(const TField& field, QVariant* value) const override;

private:
  // The file written for the row's picture; empty when it has none or it cannot be made. Raises when the file
  // cannot be written.
  QString pictureFile(int row) const;

  TSessionReportPictures* fPictures = nullptr;
  mutable std::mutex fLock; // guards what follows
  mutable std::unique_ptr<QTemporaryDir> fFolder;
  mutable std::map<int, QString> fFiles;
};
