// A small report for the report tests: a title with a logo, a coloured page header, one data band per
// row (name, stretching notes, rich notes), a summary and a footer "Page n of m", on a page of
// 100 x 120 mm with 10 mm margins. The first page has room for six plain rows, the others for eight.
#pragma once

#include "platform/report/Design.h"
#include "platform/report/Layout.h"
#include "tests/platform/MemoryDataSet.h"

#include <QBuffer>
#include <map>
#include <QImage>

inline const char* kReportDesignText = R"(<ReportDesign title="Test Report">
 <Page name="Page1" width="100" height="120" left="10" top="10" right="10" bottom="10">
  <Band kind="ReportTitle" height="15" stretch="1">
   <Text name="memoTitle" left="0" top="0" width="58" height="8" size="14" bold="1">[Heading."TITLE"]</Text>
   <Picture name="pictureLogo" left="60" top="0" width="20" height="12" field="Heading.LOGO"/>
  </Band>
  <Band kind="PageHeader" height="8">
   <Shape name="shapeHeaderLine" left="0" top="7" width="80" height="1" fill="#000000"/>
   <Shape name="shapeHeader" left="0" top="0" width="80" height="7" fill="#E2F5FF"/>
   <Text name="memoHead" left="1" top="1" width="78" height="6" bold="1">Item</Text>
  </Band>
  <Band kind="MasterData" dataset="Data" height="10" keeptogether="1" allowsplit="1" stretch="1">
   <Text name="memoName" left="0" top="0" width="30" height="10">[Data."NAME"]</Text>
   <Text name="memoNotes" left="30" top="0" width="50" height="10" stretch="1">[Data."NOTES"]</Text>
   <Rich name="richNotes" left="30" top="10" width="50" height="0" stretch="1" field="Data.RICH"/>
  </Band>
  <Band kind="ReportSummary" height="10">
   <Text name="memoEnd" left="0" top="1" width="80" height="8">End of [Heading."TITLE"]</Text>
  </Band>
  <Band kind="PageFooter" height="8">
   <Text name="memoFoot" left="0" top="1" width="80" height="6" align="center">Page [Page#] of [TotalPages#]</Text>
  </Band>
 </Page>
</ReportDesign>)";

// Where the page body ends: above the footer.
constexpr double kReportBodyBottom = 120 - 10 - 8;

inline QByteArray ReportLogoPng() {
  QImage logo(40, 24, QImage::Format_RGB32);
  logo.fill(QColor(30, 90, 160));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  return png;
}

// Rich text of n numbered lines.
inline QString RichLines(int n) {
  QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  for (int i = 1; i <= n; ++i)
    rtf += QString("Rich line %1\\par ").arg(i);
  return rtf + "}";
}

struct TReportFixture {
  TMemoryDataSet Heading{{{"TITLE"}, {"LOGO", ftBlob}}, {{QString("Test Report"), ReportLogoPng()}}};
  TMemoryDataSet Data;
  TReportDataSets Sets;
  TReportDesign Design;

  // Rows "Row 01", "Row 02", ... with the notes and rich texts given (missing ones empty).
  explicit TReportFixture(int rows, std::map<int, QString> notes = {}, std::map<int, QString> rich = {})
      : Data({{"NAME"}, {"NOTES"}, {"RICH"}}, makeRows(rows, notes, rich)) {
    Heading.Open();
    Data.Open();
    Sets.Add("Heading", &Heading);
    Sets.Add("Data", &Data);
    Design.LoadFromText(kReportDesignText);
  }

  TPreparedReport Prepare() const { return PrepareReport(Design, Sets); }
  // One page of a new layout, as a value: a reference into Prepare()'s result would end with that result.
  TPreparedPage PreparePage(size_t index) const { return Prepare().Pages.at(index); }

private:
  static std::vector<QVariantList> makeRows(int n, std::map<int, QString>& notes, std::map<int, QString>& rich) {
    std::vector<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back({QString("Row %1").arg(i, 2, 10, QChar('0')), notes[i], rich[i]});
    return rows;
  }
};

// The items of a page drawn for an object.
inline std::vector<const TDisplayItem*> ItemsOf(const TPreparedPage& page, const QString& objectName) {
  std::vector<const TDisplayItem*> found;
  for (const TDisplayItem& item : page.Items)
    if (item.ObjectName == objectName) found.push_back(&item);
  return found;
}
