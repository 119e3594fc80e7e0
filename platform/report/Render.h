// One painter renderer for every output of a prepared report: page pictures for the preview, PDF files
// and printers.
#pragma once

#include "platform/report/Layout.h"

#include <QImage>

class QPainter;
class QPrinter;

// Draws the page with its top left corner at the painter's origin, scale device pixels to a millimetre.
void RenderPage(const TPreparedPage& page, QPainter& painter, double scale);
// The page on white at 96 dots per inch times zoom.
QImage PageImage(const TPreparedPage& page, double zoom);
// Writes the report as PDF 1.6 with its title and "Velmora" as creator, atomically. The PDF writer of
// the toolkit offers neither version 1.7 nor protection against changes, and names itself as producer.
// Raises EReportError when the file cannot be written.
void ExportPdf(const TPreparedReport& report, const QString& fileName);
// Prints every page, each fitted to the printer's paper.
void PrintReport(const TPreparedReport& report, QPrinter& printer);
