// The report's outputs: PDF with its text, title and creator; HTML with every value escaped and its
// pictures beside it; printing to a PDF printer gives the pages the preview shows.
#include "tests/platform/FullDisk.h"
#include "tests/platform/ReportFixture.h"
#include "tests/platform/UiTestEnvironment.h"

#include "platform/report/HtmlExport.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Render.h"
#include "platform/rtl/Streams.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// Runs a tool of the PDF utilities and answers its output; skips the test when the tool is missing.
QString run(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

bool havePdfTools() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString infoField(const QString& info, const QString& name) {
  for (const QString& line : info.split('\n'))
    if (line.startsWith(name + ":")) return line.mid(name.size() + 1).trimmed();
  return QString();
}

} // namespace

TEST(ReportExport, PdfHoldsTheTextsTitleAndCreator) {
  if (!havePdfTools()) GTEST_SKIP() << "pdftotext is not installed (scripts/install-deps.sh installs it)";
  TReportFixture f(16, {{3, "Notes of the third row"}}, {{2, RichLines(3)}});
  const TPreparedReport report = f.Prepare();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  ExportPdf(report, pdf);
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* expected : {"Test Report", "Row 01", "Row 16", "Notes of the third row", "Rich line 3", "Item",
                               "Page 1 of 3", "Page 3 of 3", "End of Test Report"})
    EXPECT_TRUE(text.contains(expected)) << expected;
  const QString info = run("pdfinfo", {pdf});
  EXPECT_EQ(infoField(info, "Title"), "Test Report");
  EXPECT_EQ(infoField(info, "Creator"), "Velmora");
  EXPECT_EQ(infoField(info, "Pages"), "3");
  EXPECT_EQ(infoField(info, "PDF version"), "1.6");
  // The first page as a picture, for a person to look at.
  const QString out = VELMORA_BINARY_DIR "/tests/platform/output";
  ASSERT_TRUE(QDir().mkpath(out));
  run("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, out + "/report_page1"});
  EXPECT_TRUE(QFile::exists(out + "/report_page1.png"));
  // Nothing is left beside the file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

// Pictures made in memory are stored once when their pixels are the same, whichever image holds them; one that
// differs in a single pixel is stored beside them.
TEST(ReportExport, PicturesMadeInMemoryWithTheSamePixelsAreStoredOnce) {
  QImage first(40, 30, QImage::Format_RGB32);
  first.fill(QColor(10, 120, 200));
  QImage decoy = first.copy();
  decoy.setPixel(39, 29, qRgb(0, 0, 0));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("made.pdf");
  TPdfReportFile file(pdf, QStringLiteral("Made"));
  for (const QImage& image : {first, first.copy(), decoy, first.copy()}) {
    TDisplayItem item;
    item.Kind = dkImage;
    item.Rect = QRectF(10, 10, 40, 30);
    item.Picture = TReportPicture::FromImage(image);
    TPreparedPage page;
    page.Items.push_back(item);
    file.AddPage(page);
  }
  file.Commit();
  QFile written(pdf);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().count("/Subtype /Image"), 2);
}

// A place kept empty (a picture that could not be made) draws nothing, also right after a picture made in memory.
TEST(ReportExport, AnEmptyPlaceDrawsNothingAfterAPictureMadeInMemory) {
  QImage made(40, 30, QImage::Format_RGB32);
  made.fill(QColor(10, 120, 200));
  TPictureDecoder decoder;
  EXPECT_EQ(decoder.Image(*TReportPicture::FromImage(made)), made);
  EXPECT_TRUE(decoder.Image(TReportPicture(QByteArray(), made.size())).isNull());
}

// A picture is drawn at the size its pages were laid out at, read alone from the start of its file. A GIF whose
// screen is much taller than its one-pixel frame reads as the frame and decodes as the screen: drawn at the frame's
// size, its white pixel in the corner; the same GIF with the frame's screen is drawn as it is.
TEST(ReportPicture, IsDrawnAtTheSizeItWasLaidOutAt) {
  const struct {
    const char* name;
    const char* base64;
    bool white;
  } cases[] = {
      {"a screen taller than its frame", "R0lGODlhAQABKoAAAAAAAP///ywAAAAAAQABAAACAkwBADs=", true},
      {"the frame's screen", "R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAkwBADs=", true},
      {"a screen taller than its frame, no pixels", "R0lGODlhAQABKoAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIAAAA7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = QByteArray::fromBase64(c.base64);
    TMemoryStream stream(bytes);
    const auto laidOut = TReportPicture::Read(stream, true);
    const auto drawn = TReportPicture::FromBytes(bytes);
    ASSERT_TRUE(laidOut && drawn);
    EXPECT_EQ(laidOut->Size(), QSize(1, 1));
    EXPECT_EQ(drawn->Size(), QSize(1, 1));
    const QImage image = TPictureDecoder().Image(*drawn);
    ASSERT_EQ(image.size(), QSize(1, 1));
    if (c.white) {
      EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
  }
}

TEST(ReportExport, PdfToAFolderThatCannotBeWrittenRaises) {
  TReportFixture f(1);
  EXPECT_THROW(ExportPdf(f.Prepare(), "/nonexistent-folder/report.pdf"), EReportError);
}

// A write that runs out of room raises and leaves the file it would have replaced as it was, with nothing beside it.
TEST(ReportExport, AFullDiskRaisesAndKeepsTheOldFile) {
  TReportFixture f(16, {}, {{2, RichLines(40)}});
  const TPreparedReport report = f.Prepare();
  struct TCase {
    const char* file;
    std::function<void(const QString&)> write;
  };
  const TCase cases[] = {
      {"report.pdf", [&report](const QString& name) { ExportPdf(report, name); }},
      {"report.html", [&report](const QString& name) { ExportHtml(report, name); }},
  };
  for (const TCase& c : cases) {
    TFullDisk disk;
    disk.Put(c.file, "old report");
    disk.Fill();
    EXPECT_THROW(c.write(disk.File(c.file)), EReportError) << c.file;
    disk.Lift();
    QFile old(disk.File(c.file));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old report") << c.file;
    EXPECT_EQ(disk.Files(), QStringList{c.file}) << c.file;
  }
}

TEST(ReportExport, HtmlEscapesValuesAndWritesPictures) {
  TReportFixture f(2, {{1, "<script>alert('x')</script> & more"}}, {{2, "{\\rtf1\\ansi {\\b <b>bold</b>}\\par}"}});
  QTemporaryDir dir;
  const QString html = dir.filePath("report.html");
  ExportHtml(f.Prepare(), html);
  QFile file(html);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt; &amp; more") ||
              text.contains("&lt;script&gt;alert('x')&lt;/script&gt; &amp; more"));
  EXPECT_FALSE(text.contains("<script"));
  EXPECT_TRUE(text.contains("&lt;b&gt;bold&lt;/b&gt;")) << "rich text is converted, its text escaped";
  EXPECT_TRUE(text.contains("font-weight:bold"));
  EXPECT_TRUE(text.contains("Page 1 of 1"));
  EXPECT_TRUE(text.contains("src=\"report_files/picture1.png\""));
  QImage picture(dir.filePath("report_files/picture1.png"));
  EXPECT_EQ(picture.size(), QSize(40, 24));
  // The page is well-formed: every element closed where it opened, every entity known.
  QXmlStreamReader xml(text);
  int elements = 0;
  while (!xml.atEnd())
    elements += xml.readNext() == QXmlStreamReader::StartElement;
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
  EXPECT_GT(elements, 10);
}

TEST(ReportExport, PrintingToAPdfPrinterGivesThePreviewsPages) {
  if (!havePdfTools()) GTEST_SKIP() << "pdfinfo is not installed";
  TReportFixture f(16);
  const TPreparedReport report = f.Prepare();
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  PrintReport(report, printer);
  const QString info = run("pdfinfo", {dir.filePath("printed.pdf")});
  EXPECT_EQ(infoField(info, "Pages").toInt(), static_cast<int>(report.Pages.size()));
  EXPECT_TRUE(run("pdftotext", {dir.filePath("printed.pdf"), "-"}).contains("Page 2 of 3"));
}
