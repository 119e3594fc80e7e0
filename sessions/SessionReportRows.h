// The rows of the session report as the report reads them: an XML dataset whose IMAGE, when the row carries no
// text for it, is the bytes of the row's picture file (IMAGEFILE), read through the program's file tree. So a
// picture goes from its file to the report without passing through the tree as text.
#pragma once

#include "sessions/SessionReportData.h"
#include "sessions/XMLDataset.h"

class TSessionReportRows : public TXMLDataset {
public:
  // Opens a picture file; may run on any thread.
  TReportFileOpener OpenFile;

  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
};
