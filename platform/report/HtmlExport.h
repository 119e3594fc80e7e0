// A prepared report as one HTML file: every page a block of fixed size whose items stand where the
// page shows them. Every text is escaped; rich text is converted from its document, never pasted;
// pictures are PNG files in the folder "<name>_files" beside the page.
#pragma once

#include "platform/report/Layout.h"

// Writes the page and its pictures atomically; raises EReportError when a file cannot be written.
void ExportHtml(const TPreparedReport& report, const QString& fileName);
