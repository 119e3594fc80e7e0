// Laying a design out over its data sets: bands repeat, stretch, keep together and split across pages;
// page headers and footers go on every page. The result is each page as a list of things to draw,
// positioned in millimetres.
#pragma once

#include "platform/report/Design.h"
#include "platform/report/ReportPicture.h"

#include <functional>
#include <memory>
#include <utility>

class TDataSet;
class QTextDocument;

VELMORA_EXCEPTION(EReportError, Exception)

constexpr int kMaxReportPages = 5000;

enum TDisplayKind { dkRect, dkText, dkImage, dkRich };

struct TDisplayItem {
  TDisplayKind Kind = dkRect;
  QString ObjectName;
  // Where the item is drawn, in millimetres from the page's top left corner.
  QRectF Rect;
  // When not empty, nothing of the item outside this rectangle is drawn.
  QRectF Clip;
  // Text.
  QString Text;
  TReportFont Font;
  TReportHAlign Align = rhaLeft;
  bool WordWrap = true;
  // Rectangle.
  QColor Fill = Qt::transparent;
  bool Frame = false;
  QColor FrameColor = Qt::black;
  // Picture, drawn into Rect.
  std::shared_ptr<const TReportPicture> Picture;
  // Rich text: the document's part from SliceTop to SliceBottom (in points of the document) drawn at Rect.
  std::shared_ptr<QTextDocument> Doc;
  double SliceTop = 0, SliceBottom = 0;
};

struct TPreparedPage {
  double Width = 210, Height = 297; // millimetres
  std::vector<TDisplayItem> Items;
};

struct TPreparedReport {
  QString Title;
  std::vector<TPreparedPage> Pages;
};

// The data sets a design addresses, by name without regard to case.
class TReportDataSets {
public:
  void Add(const QString& name, TDataSet* dataSet) { fSets.emplace_back(name, dataSet); }
  TDataSet* Find(const QString& name) const;

private:
  std::vector<std::pair<QString, TDataSet*>> fSets;
};

// Receives each page of a report as soon as it is laid out, with its number (from 1) and the number of pages;
// the page is dropped when the call returns (the receiver may move from it). An exception ends the layout.
using TPageSink = std::function<void(TPreparedPage& page, int number, int total)>;

// Two passes: the first counts the pages for [TotalPages#], the second hands the pages to pageDone one by one,
// so that no more than one page is held. Master data sets are walked from their first record; the others are
// read at their current record. Answers the number of pages; raises EReportError past kMaxReportPages.
int LayoutReport(const TReportDesign& design, const TReportDataSets& data, const TPageSink& pageDone);
// Every page at once (for the preview).
TPreparedReport PrepareReport(const TReportDesign& design, const TReportDataSets& data);

// The text a person sees of an item: a text's own, a rich slice's lines.
QString DisplayText(const TDisplayItem& item);
// The document's lines as (top, bottom) in points, in order.
std::vector<std::pair<double, double>> DocumentLines(const QTextDocument& doc);

// Millimetres per point.
constexpr double kMmPerPt = 25.4 / 72.0;
