// A practitioner saves the report of a session of many camera pictures as PDF: the report dialog opened from its
// button, Save, the file named in the file dialog; while the report is made the window goes on answering (an
// e-mail address typed shows as it is typed, a timer keeps firing), the progress bar shows and the dialog's
// buttons wait; afterwards the file holds the session's title.
#include "Journey.h"
#include "SessionOfPictures.h"
#include "../ChildProgram.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "sessions/SessionReportDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

constexpr int kPictures = 60;
constexpr int kContents = 6;
const QString kTitle = QStringLiteral("Crown fitting review");
const QString kAddress = QStringLiteral("dr.lee@example.org");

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
    ASSERT_TRUE(
        WriteSessionOfPictures(folder + "/Velmora.mvs", out.filePath("pictures"), kTitle, kPictures, kContents));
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
