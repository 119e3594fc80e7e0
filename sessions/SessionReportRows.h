// The rows of the session report as the report reads them: an XML dataset whose IMAGE is the row's picture as the
// report's picture maker hands it over (made in memory, or a file read through the program's file tree). So a
// picture goes to the report without passing through the tree as text.
#pragma once

#include "sessions/SessionReportData.h"
#include "sessions/XMLDataset.h"

class TSessionReportPictures;

class TSessionReportRows : public TXMLDataset {
public:
  // Opens a picture file; may run on any thread.
  TReportFileOpener OpenFile;
  // The pictures of the output being made, by row; nullptr: none.
  TSessionReportPictures* Pictures = nullptr;

  // The pages are counted before the pictures are made: a row that has a picture maker counts as showing a
  // picture, and a picture that cannot be made after all keeps its place, empty, so that the pages stay as
  // counted. Each row's picture is taken once, when its page is laid out.
  std::shared_ptr<const TReportPicture> Picture(TField* field, bool sizeOnly) override;
};
