// One painter renderer for every output of a prepared report: page pictures for the preview, PDF files
// (PdfExport.h) and printers.
#pragma once

#include "platform/report/Layout.h"

#include <QImage>

class QPainter;
class QPrinter;

// Draws the page with its top left corner at the painter's origin, scale device pixels to a millimetre. An
// output that draws many pages decodes their pictures through one decoder.
void RenderPage(const TPreparedPage& page, QPainter& painter, double scale, TPictureDecoder* decoder = nullptr);
// The page on white at 96 dots per inch times zoom.
QImage PageImage(const TPreparedPage& page, double zoom);
// Prints every page, each fitted to the printer's paper.
void PrintReport(const TPreparedReport& report, QPrinter& printer);
