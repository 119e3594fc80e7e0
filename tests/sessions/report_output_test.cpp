// The session report's files: the PDF with every item and the page footer, the HTML with the hostile title
// escaped, a PDF after the HTML on A4 pages again, a picture of the first page, and pictures of both
// dialogs. The files stay in build/Testing/report to be looked at.
#include "tests/ChildProgram.h"
#include "tests/platform/UiTestEnvironment.h"
#include "tests/sessions/SessionReportFixture.h"

#include "platform/report/Preview.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "sessions/SessionReportConfig.h"

#include "platform/ui/Timers.h"

#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

const QString kOut = QStringLiteral(VELMORA_BINARY_DIR "/Testing/report");

QString run(const QString& program, const QStringList& args) {
  TChildProgram p;
  if (!p.Start(program, args, {}, true) || !p.WaitForEnd(60000)) return QStringLiteral("(did not finish)");
  return QString::fromUtf8(p.Output());
}

bool haveTools() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() && !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

struct ReportOutput : ::testing::Test {
  TSessionReportFixture f;
  TfSessionReport dialog{nullptr};

  void SetUp() override {
    QDir().mkpath(kOut);
    f.fill(dialog);
    dialog.FormShow(nullptr);
  }
};

} // namespace

TEST_F(ReportOutput, PdfHtmlAndPdfAgain) {
  if (!haveTools()) GTEST_SKIP() << "poppler-utils are not installed";
  const QString pdf = kOut + "/session.pdf";
  ASSERT_TRUE(dialog.GenerateReport(pdf, false));
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* expected :
       {"Velmora Session Report", "Smith <script>alert(1)</script>", "Open and close", "Molar Detail", "Lost picture",
        "Opening words", "Closing words", "Dr. Example", "Page 1 of"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_FALSE(text.contains("Left out"));
  EXPECT_TRUE(run("pdfinfo", {pdf}).contains("(A4)"));

  const QString html = kOut + "/session.html";
  ASSERT_TRUE(dialog.GenerateReport(html, false));
  QFile page(html);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString markup = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(markup.contains("Smith &lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_FALSE(markup.contains("<script"));
  EXPECT_EQ(markup.count("class=\"page\""), 1);
  // The one long page is cut to what it holds.
  EXPECT_FALSE(markup.contains("10000000"));

  const QString again = kOut + "/session-after-html.pdf";
  ASSERT_TRUE(dialog.GenerateReport(again, false));
  EXPECT_TRUE(run("pdfinfo", {again}).contains("(A4)"));
  if (!QStandardPaths::findExecutable("pdftoppm").isEmpty())
    run("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-png", pdf, kOut + "/session-page"});
}

TEST_F(ReportOutput, UpperCaseHtmlIsPdfAndAFailedWriteSaysSo) {
  const QString file = kOut + "/upper.HTML";
  ASSERT_TRUE(dialog.GenerateReport(file, false));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(5) == "%PDF-");
  QStringList boxes;
  dialog.ShowMessage = [&boxes](const QString& text, const QString&) { boxes << text; };
  EXPECT_FALSE(dialog.GenerateReport(kOut + "/no/such/folder/x.pdf", false));
  EXPECT_EQ(boxes.size(), 1);
}

// The save runs beside the window: a timer of the window keeps firing while it lasts, with the progress bar shown
// and the dialog's actions waiting; afterwards the dialog is as before. Each picture is made only after the timer
// has fired again, so the save cannot end unless the window goes on (a held window fails after a long bound).
TEST_F(ReportOutput, TheWindowKeepsRunningWhileTheReportIsSaved) {
  std::mutex m;
  std::condition_variable ticked;
  int ticks = 0, ticksWhileSaving = 0;
  bool barShown = false, actionsWaited = true;
  TTimer timer(nullptr);
  timer.SetInterval(1);
  timer.OnTimer = [&](TObject*) {
    if (dialog.Generating()) {
      ++ticksWhileSaving;
      barShown = barShown || dialog.pbReport->Visible();
      actionsWaited = actionsWaited && !dialog.aSave->Enabled() && !dialog.aClose->Enabled();
    }
    std::lock_guard lock(m);
    ++ticks;
    ticked.notify_all();
  };
  bool windowHeld = false;
  dialog.LookupImage = [&](TXMLElement* xml, QSize, bool) -> TReportImageMaker {
    const QString picture = xml->GetAttribute("PIC");
    return [&, picture] {
      std::unique_lock lock(m);
      const int seen = ticks;
      if (!ticked.wait_for(lock, std::chrono::seconds(30), [&] { return ticks >= seen + 2; })) windowHeld = true;
      return TReportImage{picture, QByteArray(), QImage()};
    };
  };
  ASSERT_TRUE(dialog.GenerateReport(kOut + "/beside-the-window.pdf", false));
  EXPECT_FALSE(windowHeld);
  EXPECT_GE(ticksWhileSaving, 2);
  EXPECT_TRUE(barShown);
  EXPECT_TRUE(actionsWaited);
  EXPECT_FALSE(dialog.Generating());
  EXPECT_FALSE(dialog.pbReport->Visible());
  EXPECT_TRUE(dialog.aSave->Enabled());
}

// A picture shown in several rows is stored in the PDF once.
TEST_F(ReportOutput, ARepeatedPictureIsStoredOnce) {
  for (int i = 0; i < 3; ++i)
    f.add("Image", {{"DISPLAYNAME", QString("Again %1").arg(i)}, {"PIC", f.file("molar.png")}});
  f.session->Move(f.session->ElementCount() - 4, f.session->ElementCount() - 1); // the end marker last
  const QString pdf = kOut + "/repeated.pdf";
  ASSERT_TRUE(dialog.GenerateReport(pdf, false));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("/Subtype /Image"), 1);
}

// A session of many more pictures than are made ahead of the page being written: every row comes out once, in
// order, on pages numbered of the pages there are, and a picture shown in many rows is stored once beside the other.
TEST_F(ReportOutput, ALongSessionComesOutInOrderWithARepeatedPictureStoredOnce) {
  if (!haveTools()) GTEST_SKIP() << "poppler-utils are not installed";
  QImage other(64, 48, QImage::Format_RGB32);
  other.fill(QColor(40, 60, 200));
  other.save(f.file("other.png"));
  const int count = 6 * std::max(1, QThread::idealThreadCount());
  for (int i = 0; i < count; ++i)
    f.add("Image", {{"DISPLAYNAME", QString("Row %1").arg(i, 3, 10, QChar('0'))},
                    {"PIC", f.file(i % 7 == 3 ? "other.png" : "molar.png")}});
  f.session->Move(f.session->ElementCount() - 1 - count, f.session->ElementCount() - 1); // the end marker last
  const QString pdf = kOut + "/long.pdf";
  ASSERT_TRUE(dialog.GenerateReport(pdf, false));
  const QString text = run("pdftotext", {pdf, "-"});
  qsizetype at = 0;
  for (int i = 0; i < count; ++i) {
    const QString name = QString("Row %1").arg(i, 3, 10, QChar('0'));
    const qsizetype found = text.indexOf(name, at);
    ASSERT_GE(found, 0) << name.toStdString();
    EXPECT_EQ(text.count(name), 1) << name.toStdString();
    at = found;
  }
  const QString pages = run("pdfinfo", {pdf}).section("Pages:", 1).trimmed().section('\n', 0, 0);
  EXPECT_GT(pages.toInt(), 2);
  EXPECT_TRUE(text.contains(QString("Page %1 of %1").arg(pages))) << pages.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("/Subtype /Image"), 2);
}

TEST_F(ReportOutput, HeadingColoursFromTheConfiguration) {
  // A colour text that is no colour leaves the design's colour; a valid one is applied.
  f.config->SetAttribute("CFG_HEADERCOLOR", "nonsense");
  f.config->SetAttribute("CFG_HEADERTEXTCOLOR", "clWhite");
  dialog.GenerateReport(kOut + "/colours.pdf", false);
  EXPECT_EQ(dialog.Design().FindObject("shapeItemShown")->Fill, QColor(0xE2, 0xF5, 0xFF));
  EXPECT_EQ(dialog.Design().FindObject("memoDescription")->Font.Color, QColor(Qt::white));
  f.config->SetAttribute("CFG_HEADERCOLOR", "$000000FF");
  dialog.GenerateReport(kOut + "/colours.pdf", false);
  EXPECT_EQ(dialog.Design().FindObject("shapeDescription")->Fill, QColor(Qt::red));
}

TEST_F(ReportOutput, TemplatesFromTheFileTree) {
  // The first template is used from the start; one that cannot be read keeps the design shown.
  QFile custom(f.file("Custom.fr3"));
  ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
  custom.write("<ReportDesign title=\"Custom\"><Page name=\"P\"/></ReportDesign>");
  custom.close();
  QFile broken(f.file("Broken.fr3"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("<ReportDesign><Page");
  broken.close();
  TfSessionReport d(nullptr);
  f.fill(d);
  d.FindFiles = [this](const QString& pattern) {
    EXPECT_EQ(pattern, f.source().baseDir + "*.fr3");
    return QStringList({"Custom.fr3", "Broken.fr3"});
  };
  d.FormShow(nullptr);
  EXPECT_TRUE(d.cbReportFormat->Visible());
  EXPECT_EQ(d.Design().Title, "Custom");
  d.cbReportFormat->SetItemIndex(1);
  d.cbReportFormatChange(nullptr);
  EXPECT_EQ(d.Design().Title, "Custom");
}

TEST_F(ReportOutput, PicturesOfTheDialogs) {
  dialog.eEmailAddress->SetText("doc@exam");
  dialog.Show();
  ASSERT_TRUE(ProcessUntil([&] { return dialog.Showing(); }));
  EXPECT_TRUE(WidgetOf(&dialog)->grab().save(kOut + "/report-dialog.png"));
  EXPECT_TRUE(dialog.lEmailIncomplete->Visible());
  dialog.Hide();
  TfSessionReportConfig config(nullptr);
  config.SessionConfigXML = f.config.get();
  config.BaseDir = f.source().baseDir;
  config.Contact = "{\\rtf1\\ansi Dr. Example\\par Main Street 1}";
  config.Show();
  ASSERT_TRUE(ProcessUntil([&] { return config.Showing(); }));
  EXPECT_TRUE(WidgetOf(&config)->grab().save(kOut + "/config-dialog.png"));
}

TEST_F(ReportOutput, PreviewReplacesTheEarlierOne) {
  // A window of the shown dialog's window, so that a modal dialog leaves it usable.
  dialog.Show();
  ASSERT_TRUE(dialog.GenerateReport(QString(), true));
  ASSERT_NE(dialog.Preview(), nullptr);
  EXPECT_TRUE(dialog.Preview()->Visible());
  EXPECT_GE(dialog.Preview()->Find("Molar Detail"), 0);
  f.session->GetElement(2)->SetAttribute("DISPLAYNAME", "Renamed molar");
  ASSERT_TRUE(dialog.GenerateReport(QString(), true));
  EXPECT_EQ(dialog.Preview()->Find("Molar Detail"), -1);
  EXPECT_GE(dialog.Preview()->Find("Renamed molar"), 0);
}
