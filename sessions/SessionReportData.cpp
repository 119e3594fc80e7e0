/*
 * Turns a session's log children and its SESSIONCONFIG into two dataset trees for the report. The
 * heading tree holds one ROW carrying the title, the date text, every config attribute, the logo
 * file, the introduction, the conclusion and the contact; the rows tree holds one ROW per item
 * shown between the start and end markers. Pictures are kept out of the trees: BuildReportData
 * keeps one maker per row in pictures, in the same order as the rows. FindSessionMarkers gives the
 * bounds, and SessionTimeText gives the date text the caller passes in.
 */
#include "sessions/SessionReportData.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionReportNames.h"
#include "sessions/SessionReportSettings.h"
#include "sessions/SessionRows.h"
#include "sessions/SessionTimeStamps.h"
#include "content/ContentVocabulary.h"

namespace {

// The schemas of the two datasets; the attribute names written on their ROW elements match these
// field names.
const char* kHeadingFields = "<FIELDS>"
                             "<FIELD NAME=\"SESSIONNAME\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"SESSIONDATE\" TYPE=\"WideString\" SIZE=\"60\"/>"
                             "<FIELD NAME=\"INTRODUCTION\" TYPE=\"WideString\" SIZE=\"4000\"/>"
                             "<FIELD NAME=\"CONCLUSION\" TYPE=\"WideString\" SIZE=\"4000\"/>"
                             "<FIELD NAME=\"CONTACT\" TYPE=\"WideString\" SIZE=\"4000\"/>"
                             "<FIELD NAME=\"CFG_TITLE\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_INTRODUCTION\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_CONCLUSION\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_PICTURE\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_ANIMATION\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_ITEMSHOWN\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_DESCRIPTION\" TYPE=\"WideString\" SIZE=\"80\"/>"
                             "<FIELD NAME=\"CFG_LOGOFILE\" TYPE=\"WideString\" SIZE=\"400\"/>"
                             "<FIELD NAME=\"CFG_LOGO\" TYPE=\"Blob\"/>"
                             "<FIELD NAME=\"CFG_HEADERCOLOR\" TYPE=\"WideString\" SIZE=\"20\"/>"
                             "<FIELD NAME=\"CFG_HEADERTEXTCOLOR\" TYPE=\"WideString\" SIZE=\"20\"/>"
                             "</FIELDS>";

const char* kRowsFields = "<FIELDS>"
                          "<FIELD NAME=\"ITEMNAME\" TYPE=\"WideString\" SIZE=\"60\"/>"
                          "<FIELD NAME=\"ITEMTYPE\" TYPE=\"WideString\" SIZE=\"20\"/>"
                          "<FIELD NAME=\"IMAGEFILE\" TYPE=\"WideString\" SIZE=\"250\"/>"
                          "<FIELD NAME=\"IMAGE\" TYPE=\"Blob\"/>"
                          "<FIELD NAME=\"NOTES\" TYPE=\"WideString\" SIZE=\"8192\"/>"
                          "</FIELDS>";

// Wraps the schema in DATASET with an empty DATA element that the ROWs go into; dataOf finds that
// DATA under the tree's first element.
std::unique_ptr<TXML> datasetTree(const char* fields) {
  auto xml = std::make_unique<TXML>();
  xml->XMLFromString(QStringLiteral("<DATASET>") + QString::fromLatin1(fields) + QStringLiteral("<DATA/></DATASET>"));
  return xml;
}

TXMLElement* dataOf(TXML& tree) {
  return tree.GetElement(0)->GetFirstElementByName(QStringLiteral("DATA"));
}

// The marker's notes, or nothing when it is left out of the report; a heading without text goes.
void markerText(TXMLElement* row, const TXMLElement* marker, const QString& text, const QString& heading,
                const TXMLValueLookup& lookup) {
  // A missing marker leaves both attributes as they are.
  if (!marker) return;
  const QString exclude = marker->GetAttribute(cv::EXCLUDEFROMREPORT);
  // The lookup takes a non-const element, hence the cast.
  if (exclude.isEmpty()) row->SetAttribute(text, lookup(const_cast<TXMLElement*>(marker), cv::NOTES));
  // For example, EXCLUDEFROMREPORT "Y" writes no text and drops the heading; a marker with empty
  // notes also drops it, so the report shows neither.
  if (exclude == cv::Y || row->GetAttribute(text).isEmpty()) row->clearAttribute(heading);
}

QString itemName(TXMLElement* item, const TXMLValueLookup& lookup) {
  const QString name = lookup(item, cv::DISPLAYNAME);
  if (!name.isEmpty()) return name;
  // Falls back to the file name without its folder or last extension, so "pics\\a.b.png" gives
  // "a.b"; without a separator the search gives -1 and the whole name is kept.
  const QString file = lookup(item, cv::FILENAME);
  // Names in content may use either separator.
  const QString base = file.mid(std::max(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/')) + 1);
  const qsizetype dot = base.lastIndexOf(u'.');
  return dot < 0 ? base : base.left(dot);
}

} // namespace

TSessionMarkers FindSessionMarkers(const TXMLElement* session) {
  TSessionMarkers m;
  for (int i = 0; i < session->ElementCount(); ++i) {
    TXMLElement* child = session->GetElement(i);
    if (child->Name() != cv::SESSIONMARKER) continue;
    const QString type = child->GetAttribute(cv::MARKTYPE);
    // A later marker of the same kind replaces an earlier one, so the last wins.
    if (type == cv::START) m.start = child;
    if (type == cv::END) m.end = child;
  }
  return m;
}

QString SessionTimeText(const TXMLElement* start, const TXMLElement* config, const QString& dateFormat,
                        const QString& timeFormat) {
  if (!start) return {};
  const QString stamp = start->GetAttribute(cv::TIMESTAMP);
  // A stamp of "0" counts as no time stamp.
  if (stamp.isEmpty() || stamp == QLatin1String("0")) return {};
  QString format =
      config->GetAttribute(QStringLiteral("CFG_INCLUDEDATE")) == QLatin1String("N") ? QString() : dateFormat;
  // With the date left out, the time keeps its leading space: CFG_INCLUDEDATE "N" gives " " plus
  // timeFormat, and both "N" give empty text.
  if (config->GetAttribute(QStringLiteral("CFG_INCLUDETIME")) != QLatin1String("N"))
    format += QLatin1Char(' ') + timeFormat;
  return format.isEmpty() ? QString() : FormatDateTime(format, SessionStampMoment(stamp, Now()));
}

TSessionReportTrees BuildReportData(const TSessionReportSource& s) {
  LogLine(QStringLiteral("Initializing Data"));
  TSessionReportTrees trees{datasetTree(kHeadingFields), datasetTree(kRowsFields), {}};
  LogLine(QStringLiteral("Initializing Header"));
  TXMLElement* heading = dataOf(*trees.heading)->NewElement(QStringLiteral("ROW"));
  heading->SetAttribute(QStringLiteral("SESSIONNAME"), IsolatedTitle(s.title));
  heading->SetAttribute(QStringLiteral("SESSIONDATE"), s.timeText);
  for (int i = 0; i < s.config->AttributeCount(); ++i) {
    // Each raw attribute line is split at its first '=', so a value may itself hold '=':
    // "CFG_TITLE=A=B" gives CFG_TITLE "A=B".
    const QStringView line = s.config->AttributeLine(i);
    const qsizetype eq = line.indexOf(u'=');
    heading->SetAttribute(line.left(eq).toString(), line.mid(eq + 1).toString());
  }
  ApplyConfigDefaults(heading, true);

  const QString logoFile = QStringLiteral("CFG_LOGOFILE");
  bool numeric = false;
  const int logoType = heading->GetAttribute(QStringLiteral("CFG_LOGOTYPE")).toInt(&numeric);
  // A non-numeric type or No Logo removes the file, the third type puts in its fixed file, and any
  // other type keeps the stored path.
  if (!numeric || logoType == rltNoLogo)
    heading->clearAttribute(logoFile);
  else if (logoType == rltVelmoraLogo)
    heading->SetAttribute(logoFile, kVelmoraLogoFile);
  // Only a file name that is still present is expanded against baseDir.
  if (heading->hasAttribute(logoFile))
    heading->SetAttribute(logoFile, ExpandBaseDir(heading->GetAttribute(logoFile), s.baseDir));

  LogLine(QStringLiteral("Initializing Introduction"));
  const TSessionMarkers markers = FindSessionMarkers(s.session);
  markerText(heading, markers.start, QStringLiteral("INTRODUCTION"), QStringLiteral("CFG_INTRODUCTION"),
             s.lookupFunction);
  markerText(heading, markers.end, QStringLiteral("CONCLUSION"), QStringLiteral("CFG_CONCLUSION"), s.lookupFunction);
  heading->SetAttribute(QStringLiteral("CONTACT"), s.contactRtf);

  TXMLElement* rows = dataOf(*trees.rows);
  // Items lie strictly between the markers, and without a marker the range runs to that end of the
  // children; for example, [start, a, b, end, c] gives indices 1 to 2, so a and b.
  const int first = markers.start ? s.session->IndexOfElement(markers.start) + 1 : 0;
  const int last = markers.end ? s.session->IndexOfElement(markers.end) - 1 : s.session->ElementCount() - 1;
  for (int i = first; i <= last; ++i) {
    TXMLElement* item = s.session->GetElement(i);
    // Markers, and items with any EXCLUDEFROMREPORT value, are skipped before a row is made.
    if (IsSessionMarker(item) || !item->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty()) continue;
    TXMLElement* row = rows->NewElement(QStringLiteral("ROW"));
    // ITEMTYPE takes the configured word for MOVIE or Image children, with names compared without
    // regard to case; other kinds get none.
    if (SameText(item->Name(), cv::MOVIE))
      row->SetAttribute(QStringLiteral("ITEMTYPE"), heading->GetAttribute(QStringLiteral("CFG_ANIMATION")));
    else if (SameText(item->Name(), cv::Image))
      row->SetAttribute(QStringLiteral("ITEMTYPE"), heading->GetAttribute(QStringLiteral("CFG_PICTURE")));
    row->SetAttribute(QStringLiteral("ITEMNAME"), itemName(item, s.lookupFunction));
    // One maker is pushed per row, even an empty one, which keeps pictures[n] aligned with the
    // n-th ROW.
    trees.pictures.push_back(s.lookupImage(item, kReportImageSize, false));
    row->SetAttribute(QStringLiteral("NOTES"), s.lookupNotes(item, cv::NOTES));
  }
  return trees;
}

QSize FitReportImageSize(QSize size, QSize max) {
  // Products are taken in 64 bits so large sides cannot overflow int. For example, 2400x1200 into
  // 1200x900 is cut to 1200x600 by width and already fits by height, and 1000x2000 gives 450x900.
  if (max.width() < size.width()) size = QSize(max.width(), int(int64_t(max.width()) * size.height() / size.width()));
  if (max.height() < size.height())
    size = QSize(int(int64_t(max.height()) * size.width() / size.height()), max.height());
  return size;
}
