// The session report's data, without a window: the session's markers, the date text, and the two dataset
// trees the report reads (one heading row; one row per item shown).
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TStream;
class TXML;
class TXMLElement;

// An item's attribute or notes, through its user notes and content.
using TXMLValueLookup = std::function<QString(TXMLElement* xml, const QString& tag)>;
// Makes a picture file when it is not there yet and answers its name (empty: no picture). Runs on any thread.
using TReportImageFile = std::function<QString()>;
// The picture file shown for an item, fitted into size: what it needs of the item is read at once, on the main
// thread; the file is made when the answer is called, so that the pictures of many rows are made side by side.
using TXMLImageLookup = std::function<TReportImageFile(TXMLElement* xml, QSize size, bool usePredefinedThumbnail)>;
// A file of the program's file tree, or nullptr.
using TReportFileOpener = std::function<std::unique_ptr<TStream>(const QString& fileName)>;

// The size the report asks pictures for.
inline constexpr QSize kReportImageSize{1200, 900};

struct TSessionMarkers {
  TXMLElement* start = nullptr;
  TXMLElement* end = nullptr;
};
// The START and END markers among the session's children (MARKTYPE exactly; the last of each kind).
TSessionMarkers FindSessionMarkers(const TXMLElement* session);

// The start marker's moment in the date format (unless CFG_INCLUDEDATE is "N") followed by " " and the time
// format (unless CFG_INCLUDETIME is "N"); empty without a start marker or its TIMESTAMP.
QString SessionTimeText(const TXMLElement* start, const TXMLElement* config, const QString& dateFormat,
                        const QString& timeFormat);

struct TSessionReportSource {
  TXMLElement* session = nullptr; // clones of the session's log children
  TXMLElement* config = nullptr;  // SESSIONCONFIG
  QString title, timeText;
  QString baseDir; // with its trailing separator
  QString contactRtf;
  TXMLValueLookup lookupFunction, lookupNotes;
  TXMLImageLookup lookupImage;
};

// The rows carry no picture: each row's IMAGEFILE is named once its maker has run, and its IMAGE is read from
// that file (TSessionReportRows), so that no picture passes through the trees as text.
struct TSessionReportTrees {
  std::unique_ptr<TXML> heading, rows;
  // The makers of the rows' picture files, in row order (empty: the row has none).
  std::vector<TReportImageFile> pictures;
};

TSessionReportTrees BuildReportData(const TSessionReportSource& source);
// Names the rows' picture files, in row order, as their makers answered.
void SetRowImageFiles(TSessionReportTrees& trees, const QStringList& files);

// (w, h) fitted into max: first to its width, then to its height, each truncating the other side.
QSize FitReportImageSize(QSize size, QSize max);
