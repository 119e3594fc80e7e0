// The report design reader over arbitrary bytes: it either reads a design within its bounds or raises its
// own error, and a failed read leaves the design it had. A design it reads is laid out over a heading and a
// few rows (with a picture and rich text), every page drawn, and exported as PDF and HTML, or refused with
// the layout's own error; the fuzzer's time and memory limits bound all of it.
#include "platform/report/Design.h"
#include "platform/report/HtmlExport.h"
#include "platform/report/Layout.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Render.h"
#include "tests/platform/ReportFixture.h"
#include "fuzz/GuiApplication.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void checkBounds(const TReportDesign& design) {
  size_t objects = 0;
  for (const TReportPage& page : design.Pages) {
    if (page.Bands.size() > kMaxDesignBands || !(page.PaperHeight > page.TopMargin + page.BottomMargin)) std::abort();
    for (const TReportBand& band : page.Bands)
      objects += band.Objects.size();
  }
  if (design.Pages.size() > kMaxDesignPages || objects > kMaxDesignObjects) std::abort();
}

// Lays the design out, draws each page small, and exports it.
void produce(const TReportDesign& design) {
  static const QTemporaryDir folder;
  const QString fields[] = {"TITLE", "CFG_TITLE", "SESSIONNAME", "SESSIONDATE", "CFG_INTRODUCTION", "NAME"};
  std::vector<TMemoryDataSet::Column> headingColumns{{"LOGO", ftBlob}, {"CFG_LOGOFILE", ftBlob}};
  QVariantList headingRow{ReportLogoPng(), ReportLogoPng()};
  for (const QString& field : fields) {
    headingColumns.push_back({field});
    headingRow << field.toLower();
  }
  TMemoryDataSet heading(headingColumns, {headingRow});
  TMemoryDataSet data({{"NAME"}, {"ITEMNAME"}, {"NOTES"}, {"RICH"}, {"IMAGE", ftBlob}},
                      {{"a", "b", "notes", RichLines(3), ReportLogoPng()},
                       {"c", "d", "", "", QByteArray()},
                       {"e", "f", QString(300, u'x'), RichLines(40), QByteArray("not a picture")}});
  heading.Open();
  data.Open();
  TReportDataSets sets;
  sets.Add("Heading", &heading);
  sets.Add("Data", &data);
  try {
    const TPreparedReport report = PrepareReport(design, sets);
    if (report.Pages.size() > size_t(kMaxReportPages)) std::abort();
    for (const TPreparedPage& page : report.Pages)
      (void)PageImage(page, 0.1);
    ExportPdf(report, folder.filePath("report.pdf"));
    ExportHtml(report, folder.filePath("report.html"));
  } catch (const EReportError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureGuiApplication();
  TReportDesign design;
  design.Title = QStringLiteral("kept");
  try {
    design.LoadFromText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } catch (const EReportDesignError&) {
    if (design.Title != QLatin1String("kept") || !design.Pages.empty()) {
      std::fprintf(stderr, "a failed read changed the design\n");
      std::abort();
    }
    return 0;
  }
  checkBounds(design);
  produce(design);
  return 0;
}
