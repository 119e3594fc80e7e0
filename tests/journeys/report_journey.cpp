// A practitioner saves the report of a session of many camera pictures as PDF: the report dialog opened from its
// button, Save, the file named in the file dialog; while the report is made the window goes on answering (an
// e-mail address typed shows as it is typed, a timer keeps firing), the progress bar shows and the dialog's
// buttons wait; afterwards the file holds the session's title.
#include "Journey.h"
#include "../ChildProgram.h"
#include "foundation/xml/XMLModel.h"
#include "content/SessionLogTrim.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "sessions/SessionReportDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPictures = 60;
constexpr int kContents = 6;
const QString kTitle = QStringLiteral("Crown fitting review");
const QString kAddress = QStringLiteral("dr.lee@example.org");

// A camera's picture: waves under a sensor's grain, 12 megapixels at quality 92.
void WriteCameraPicture(const QString& File, int Seed) {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QRandomGenerator random(Seed);
  std::vector<int> across(image.width()), down(image.height());
  for (int x = 0; x < image.width(); ++x)
    across[x] = int(50 * std::sin((x + Seed * 300) / 110.0));
  for (int y = 0; y < image.height(); ++y)
    down[y] = int(50 * std::cos(y / 90.0));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(random.bounded(14)), wave = across[x] * down[y] / 50;
      line[x] = qRgb(std::clamp(x / 20 + wave + grain, 0, 255), std::clamp(y / 15 - wave + grain + 30, 0, 255),
                     std::clamp((x + y) / 40 + wave + grain, 0, 255));
    }
  }
  ASSERT_TRUE(image.save(File, "JPEG", 92));
}

// The user file: one session of the pictures, recorded today.
void WriteSession(const QString& UserFile, const QString& Pictures) {
  QDir().mkpath(Pictures);
  for (int c = 0; c < kContents; ++c)
    WriteCameraPicture(Pictures + QString("/IMG_%1.JPG").arg(c, 4, 10, QChar('0')), c);
  // Further names of the same files: the program sees as many pictures, the disk holds a few.
  for (int i = kContents; i < kPictures; ++i) {
    const QString from = Pictures + QString("/IMG_%1.JPG").arg(i % kContents, 4, 10, QChar('0'));
    const QString to = Pictures + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) QFile::copy(from, to);
  }
  const QString stamp = QString::number(SessionTimeStamp(Now()));
  TXML doc;
  TXMLElement* log = doc.NewElement("VELMORA")->NewElement("RECORDING");
  TXMLElement* start = log->NewElement("SESSIONMARKER");
  start->SetAttribute("MARKTYPE", "START");
  start->SetAttribute("TITLE", kTitle);
  start->SetAttribute("TIMESTAMP", stamp);
  for (int i = 0; i < kPictures; ++i) {
    TXMLElement* item = log->NewElement("Image");
    item->SetAttribute("DISPLAYNAME", QString("Picture %1").arg(i + 1));
    item->SetAttribute("FILENAME", Pictures + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')));
    item->SetAttribute("TIMESTAMP", stamp);
  }
  TXMLElement* end = log->NewElement("SESSIONMARKER");
  end->SetAttribute("MARKTYPE", "END");
  end->SetAttribute("TIMESTAMP", stamp);
  doc.XMLToFile(UserFile);
}

TfSessionReport* ReportDialog() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* d = dynamic_cast<TfSessionReport*>(Screen()->Forms(i)); d && d->Visible()) return d;
  return nullptr;
}

QString State(TJourney& j) {
  TfSessionReport* d = ReportDialog();
  if (!d) return QStringLiteral("no report dialog, boxes %1").arg(j.Boxes.join(" | "));
  return QStringLiteral("saving %1, bar %2 at %3, address \"%4\", save button %5, boxes %6")
      .arg(d->Generating())
      .arg(d->pbReport->Showing())
      .arg(d->pbReport->Position())
      .arg(d->eEmailAddress->Text())
      .arg(d->bSave->Enabled())
      .arg(j.Boxes.join(" | "));
}

// The dialog's buttons that wait while the report is made.
std::vector<TButton*> WaitingButtons(TfSessionReport* d) {
  return {d->bPreview, d->bSave, d->bConfigure, d->bSendEmail, d->bClose};
}

TEST(ReportJourney, SaveManyCameraPicturesWhileTheWindowAnswers) {
  QTemporaryDir out;
  const QString pdf = out.filePath("reports/session.pdf");
  QDir().mkpath(out.filePath("reports"));
  // The user file where the program looks for it in the journey's home.
  TJourney j("report", {}, [&] {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/VelmoraV1";
    QDir().mkpath(folder);
    WriteSession(folder + "/Velmora.mvs", out.filePath("pictures"));
  });
  ASSERT_FALSE(HasFatalFailure());

  j.Click("sibSessionReport");
  TfSessionReport* d = nullptr;
  ASSERT_TRUE(j.Until(
      "the report dialog",
      [&] {
        d = ReportDialog();
        QWindow* window = d ? WidgetOf(d)->windowHandle() : nullptr;
        return window && window->isExposed() && d->bSave->Showing();
      },
      [&] { return State(j); }));
  EXPECT_EQ(d->TitleString(), kTitle);
  j.Shot("dialog");

  // A timer of the program's thread keeps firing while the report is made.
  int ticks = 0, ticksWhileSaving = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (ReportDialog() && ReportDialog()->Generating()) ++ticksWhileSaving;
  });
  timer.start(20);

  j.ClickAt(j.ScreenRect(d->bSave).center());
  ASSERT_TRUE(j.ChooseFile(pdf, "save-as")) << State(j).toStdString();
  ASSERT_TRUE(j.Until(
      "the report being made, its progress showing", [&] { return d->Generating() && d->pbReport->Showing(); },
      [&] { return State(j); }));
  // Meanwhile the dialog answers: an address typed shows.
  j.ClickAt(j.ScreenRect(d->eEmailAddress).center());
  // Typed once the box has the keyboard, as a person sees its cursor first.
  ASSERT_TRUE(j.Until(
      "the address box with the keyboard", [&] { return WidgetOf(d->eEmailAddress)->hasFocus(); },
      [&] { return State(j); }));
  j.Type(kAddress);
  ASSERT_TRUE(j.Until(
      "the address typed", [&] { return d->eEmailAddress->Text() == kAddress; }, [&] { return State(j); }));
  EXPECT_TRUE(d->Generating()) << "the report was made before the typing showed: " << State(j).toStdString();
  for (TButton* b : WaitingButtons(d))
    EXPECT_FALSE(b->Enabled()) << b->Name().toStdString() << " does not wait";
  j.Shot("saving");

  ASSERT_TRUE(j.Until(
      "the report saved", [&] { return !d->Generating(); }, [&] { return State(j); }, 6 * TJourney::kWaitMs));
  EXPECT_GE(ticksWhileSaving, 2) << ticks << " ticks in all";
  EXPECT_FALSE(d->pbReport->Showing());
  for (TButton* b : WaitingButtons(d))
    EXPECT_TRUE(b->Enabled()) << b->Name().toStdString() << " stays disabled";
  EXPECT_EQ(d->eEmailAddress->Text(), kAddress);
  j.Shot("saved");

  ASSERT_TRUE(QFileInfo(pdf).size() > 0) << "no report at " << pdf.toStdString();
  TChildProgram text;
  ASSERT_TRUE(text.Start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, {}, true));
  ASSERT_TRUE(j.Until(
      "the report's text read", [&] { return !text.Running(); },
      [] { return QStringLiteral("pdftotext still runs"); }));
  const QString words = QString::fromUtf8(text.Output());
  EXPECT_TRUE(words.contains(kTitle)) << words.left(400).toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Picture %1").arg(kPictures))) << "the last picture's row is missing";

  j.ClickAt(j.ScreenRect(d->bClose).center());
  ASSERT_TRUE(j.Until(
      "the dialog closed", [&] { return !ReportDialog(); }, [&] { return State(j); }));
  j.Shot("closed");
}

} // namespace
