// The session report's data, without a window: the session's markers, the date text, and the two dataset
// trees the report reads (one heading row; one row per item shown).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TStream;
class TXML;
class TXMLElement;

// An item's attribute or notes, through its user notes and content.
using TXMLValueLookup = std::function<QString(TXMLElement* xml, const QString& tag)>;
// A row's picture as its maker answers it: the picture made in memory, or the bytes of a picture file made in
// memory, or else the name of a file that holds it (none: the picture could not be made).
struct TReportImage {
  QString file;
  QByteArray bytes;
  QImage image;
};
// Makes a row's picture. Runs on any thread.
using TReportImageMaker = std::function<TReportImage()>;
// The picture shown for an item, fitted into size: what it needs of the item is read at once, on the main thread,
// and an item without a picture answers no maker; the picture is made when the maker is called, so that the
// pictures of many rows are made side by side.
using TXMLImageLookup = std::function<TReportImageMaker(TXMLElement* xml, QSize size, bool usePredefinedThumbnail)>;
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

// The rows carry no picture: each row's IMAGE is made by its maker while the report is laid out
// (TSessionReportRows), so that no picture passes through the trees as text.
struct TSessionReportTrees {
  std::unique_ptr<TXML> heading, rows;
  // The makers of the rows' pictures, in row order (empty: the row has none).
  std::vector<TReportImageMaker> pictures;
};

TSessionReportTrees BuildReportData(const TSessionReportSource& source);

// (w, h) fitted into max: first to its width, then to its height, each truncating the other side.
QSize FitReportImageSize(QSize size, QSize max);
