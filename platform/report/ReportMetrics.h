// Measuring for the layout: every text and rich document is measured on one device of 72 dots per
// inch, so that a point is a unit and the layout does not depend on the screen.
#pragma once

#include "platform/report/Design.h"

#include <QFont>

class QPaintDevice;
class QTextDocument;

QPaintDevice& PointDevice();
QFont ReportQFont(const TReportFont& font);
int ReportTextFlags(TReportHAlign align, bool wordWrap);
// The height in millimetres that text takes at a width in millimetres.
double TextHeightMm(const QString& text, const TReportFont& font, double widthMm, bool wordWrap);
// Lays the document out on the point device at a width in millimetres.
void LayoutDocument(QTextDocument& doc, double widthMm);
