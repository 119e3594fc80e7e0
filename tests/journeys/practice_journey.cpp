// A practitioner's day with the viewer, the sessions and the dialogs. First a session is recorded and reported:
// recording while stepping through the items with the on-screen next button, the session log page (and the
// preview page) opened from their buttons, a conclusion written into the waiting end's notes on the log page and
// shown on the preview page, then left out of the report on its row with the preview following, recording
// stopped with a title, and the report previewed. Then a presentation is
// stepped through with the on-screen previous and next buttons and an animation by holding a frame button, the About
// box shows its credits and technical information, every page of the options dialog is visited, and updates are checked
// while the server is down.
#include "Journey.h"
#include "../ChildProgram.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "platform/web/WebBrowser.h"
#include "sessions/SessionReportDialog.h"
#include "content/ContentVocabulary.h"
#include "sessions/SessionsView.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionDlg.h"
#include "online/UpdateClient.h"
#include "online/UpdateDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidget>
#include <cstdlib>

namespace {

template <class T> T* Part(TForm* Form, const char* Name) {
  return dynamic_cast<T*>(Form->FindComponent(QString::fromLatin1(Name)));
}

// The save dialog open: the path typed over its name and taken, as a person does.
void SaveAs(TJourney& j, const QString& Path, const QString& Step, const std::function<QString()>& Seen) {
  ASSERT_TRUE(j.Until(
      "the save dialog with the keyboard",
      [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QWidget* focus = QApplication::focusWidget();
        return dialog && dialog->isActiveWindow() && focus && dialog->isAncestorOf(focus);
      },
      Seen));
  j.Key("a", {"Control_L"});
  j.Type(Path);
  j.Shot(Step);
  j.Key("Return");
  ASSERT_TRUE(j.Until(
      "the save dialog closed", [] { return !qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, Seen));
}

// The output of a tool run on the report's files.
QString RunTool(const QString& Program, const QStringList& Args) {
  TChildProgram p;
  EXPECT_TRUE(p.Start(Program, Args, {}, true) && p.WaitForEnd(30000) && p.ExitCode() == 0)
      << Program.toStdString() << " failed";
  return QString::fromUtf8(p.Output());
}

// The report preview: the visible window with a tool bar of its own (the report dialog holds the preview's).
QWidget* PreviewWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      for (QToolBar* bar : w->findChildren<QToolBar*>())
        if (bar->window() == w) return w;
  return nullptr;
}

TEST(PracticeJourney, ASessionRecordedAndReported) {
  TJourney j("session");
  TfVelmora& w = j.Window();
  TXMLElement* log = w.Content().SessionRecordXML;
  const auto state = [&] {
    return QStringLiteral("page %1, log children %2, recording %3, title \"%4\"")
        .arg(int(w.currentPage))
        .arg(log->ElementCount())
        .arg(w.Named<TAction>("aSessionRecord")->Checked())
        .arg(w.lTitle->Caption());
  };
  // The session title dialog when it asks: the name typed, then OK.
  const auto answerTitle = [&](const QString& Title) {
    TForm* dialog = ShownForm("fSessionTitle");
    if (!dialog) return;
    j.ClickAt(j.ScreenRect(Part<TControl>(dialog, "leTitle")).center());
    j.Key("a", {"Control_L"});
    j.Type(Title);
    j.ClickAt(j.ScreenRect(Part<TControl>(dialog, "bOK")).center());
    EXPECT_TRUE(j.Until(
        "the title dialog closed", [] { return !ShownForm("fSessionTitle"); }, state));
  };

  // From the main screen, recording starts from its button.
  j.Key("m", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the main screen", [&] { return w.currentPage == riMovies; }, state));
  const int before = log->ElementCount();
  j.Click("sibSessionRecord");
  ASSERT_TRUE(j.Until(
      "recording, or its title asked", [&] { return ShownForm("fSessionTitle") || log->ElementCount() > before; },
      state));
  answerTitle("Jones");
  ASSERT_TRUE(j.Until(
      "recording", [&] { return w.Named<TAction>("aSessionRecord")->Checked(); }, state));

  // The items of the current list shown with the on-screen previous and next buttons, each played a moment
  // so that it is recorded.
  QStringList shown;
  for (const char* button : {"sibAnimationForward", "sibAnimationBack"}) {
    const int children = log->ElementCount();
    TXMLElement* before = w.Content().Current().Shown();
    j.Click(button);
    ASSERT_TRUE(j.Until(
        QStringLiteral("an item shown by %1").arg(button), [&] { return w.Content().Current().Shown() != before; },
        state));
    j.Click("sibPlay");
    ASSERT_TRUE(j.Until(
        "the item recorded", [&] { return log->ElementCount() > children; }, state));
    j.Click("sibPlay");
    shown << w.Content().DisplayNameFromXML(w.Content().Current().Shown());
  }
  j.Shot("items-recorded");

  // The log page opens from its button and says what it is.
  j.Click("sibSessionEdit");
  ASSERT_TRUE(j.Until(
      "the session log page",
      [&] { return w.currentPage == riSessionLog && j.Find<TControl>("dgSessionLog")->Showing(); }, state));
  EXPECT_EQ(w.lTitle->Caption(), "Session Recording Event Log");
  j.Shot("log-page");
  auto* grid = j.Find<TDrawGrid>("dgSessionLog");

  // The help pane widened by its splitter until the log has no room beyond the date's: the items' names keep half
  // the date's width, the date cut short first; then the pane back as it was.
  {
    const int lines = grid->ColCount() * grid->GridLineWidth();
    const int tight = grid->ColWidths(0) + grid->ColWidths(1) + grid->ColWidths(3) + lines;
    const int wide = grid->ClientWidth();
    const auto columns = [&] {
      return QStringLiteral("%1; grid %2, columns %3 %4 %5 %6")
          .arg(state())
          .arg(grid->ClientWidth())
          .arg(grid->ColWidths(0))
          .arg(grid->ColWidths(1))
          .arg(grid->ColWidths(2))
          .arg(grid->ColWidths(3));
    };
    for (const int by : {wide - tight, tight - wide}) {
      const QPoint split = j.ScreenRect("splitInfo").center();
      j.Drag(split, split + QPoint(by, 0));
      const int target = by > 0 ? tight : wide;
      ASSERT_TRUE(j.Until(
          "the log page sized by the help pane's splitter", [&] { return std::abs(grid->ClientWidth() - target) <= 2; },
          columns));
      if (by > 0) {
        EXPECT_GE(grid->ColWidths(2) * 2 + 1, grid->ColWidths(0)) << columns().toStdString();
        j.Shot("log-narrowed");
      }
    }
  }

  // The waiting end's conclusion written on the log page: its name double-clicked, its notes typed.
  const int last = grid->RowCount() - 1;
  grid->SetTopRow(std::max(1, last - grid->VisibleRowCount() + 1)); // as the page scrolls to it
  j.Settle();
  TXMLElement* waitingEnd = w.Sessions().Recorder().GetTentativeEndSession();
  const QString conclusion = QStringLiteral("Bite opens evenly on both sides");
  j.DoubleClickAt(j.ScreenRect(grid).topLeft() + grid->CellRect(2, last).center());
  ASSERT_TRUE(j.Until(
      "the notes of the waiting end", [] { return ShownForm("fSessionNotes") != nullptr; }, state));
  TForm* notes = ShownForm("fSessionNotes");
  auto* editor = Part<TWinControl>(notes, "reSessionNotes");
  j.ClickAt(j.ScreenRect(editor).center());
  // As a person waits for the caret: a window manager may hand the new window the keyboard a moment later.
  ASSERT_TRUE(j.Until(
      "the caret in the notes", [&] { return editor->Focused(); }, state));
  // A conclusion of many lines: the preview reaches below its page.
  j.Type(conclusion);
  for (int line = 1; line <= 40; ++line) {
    j.Key("Return");
    j.Type(QStringLiteral("Finding %1").arg(line));
  }
  j.Shot("conclusion-typed");
  j.ClickAt(j.ScreenRect(Part<TControl>(notes, "bOK")).center());
  const auto conclusionNotes = [&] {
    const TXMLElement* e = waitingEnd->GetFirstElementByName(cv::NOTES);
    return e ? e->Value() : QString();
  };
  ASSERT_TRUE(j.Until(
      "the conclusion kept with the waiting end",
      [&] { return !ShownForm("fSessionNotes") && conclusionNotes().contains(conclusion); },
      [&] { return state() + QStringLiteral(", notes \"%1\"").arg(conclusionNotes()); }));

  // The preview page shows the conclusion.
  const auto conclusionShown = [&] {
    auto* box = j.Find<TWinControl>("sbSessionPreview");
    for (int i = 0; i < box->ControlCount(); ++i)
      if (box->Controls(i)->Visible() && box->Controls(i)->Tag() == reinterpret_cast<intptr_t>(waitingEnd)) return true;
    return false;
  };
  j.Click("sibSessionPreview");
  ASSERT_TRUE(j.Until(
      "the conclusion on the session preview page",
      [&] { return w.currentPage == riSessionPreview && conclusionShown(); }, state));
  // The panels leave the vertical bar its room: nothing lies under it, and no horizontal bar comes.
  {
    auto* box = j.Find<TScrollBox>("sbSessionPreview");
    const auto bars = [&] {
      return QStringLiteral("%1; page %2x%3, bars %4 %5, conclusion's panel %6 wide")
          .arg(state())
          .arg(box->Width())
          .arg(box->Height())
          .arg(box->VertScrollBarVisible())
          .arg(box->HorzScrollBarVisible())
          .arg(box->Controls(box->ControlCount() - 1)->Width());
    };
    EXPECT_TRUE(j.Until(
        "the preview beside its vertical bar alone",
        [&] { return box->VertScrollBarVisible() && !box->HorzScrollBarVisible(); }, bars));
    for (int i = 0; i < box->ControlCount(); ++i) {
      const TControl* c = box->Controls(i);
      if (!c->Visible()) continue;
      EXPECT_LE(c->Left() + c->Width(), box->Width() - GetSystemMetrics(SM_CXVSCROLL)) << c->Name().toStdString();
    }
  }
  j.Shot("preview-with-conclusion");

  // Its "include" box unticked on the log page: the conclusion leaves the report and the preview.
  j.Click("sibSessionEdit");
  ASSERT_TRUE(j.Until(
      "the session log page again", [&] { return w.currentPage == riSessionLog; }, state));
  grid->SetTopRow(std::max(1, last - grid->VisibleRowCount() + 1));
  j.Settle();
  j.ClickAt(j.ScreenRect(grid).topLeft() + grid->CellRect(3, last).center());
  ASSERT_TRUE(j.Until(
      "the conclusion left out", [&] { return !waitingEnd->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty(); }, state));
  j.Shot("conclusion-unticked");
  j.Click("sibSessionPreview");
  ASSERT_TRUE(j.Until(
      "the session preview page", [&] { return w.currentPage == riSessionPreview; }, state));
  j.Settle();
  EXPECT_FALSE(conclusionShown()) << "the preview still shows the conclusion left out of the report";
  j.Shot("preview-without-conclusion");

  // Recording stops from its button, with the session's title.
  j.Click("sibSessionRecord");
  ASSERT_TRUE(j.Until(
      "recording stopped, or its title asked",
      [&] { return ShownForm("fSessionTitle") || !w.Named<TAction>("aSessionRecord")->Checked(); }, state));
  answerTitle("Jones");
  ASSERT_TRUE(j.Until(
      "recording stopped", [&] { return !w.Named<TAction>("aSessionRecord")->Checked(); }, state));

  // The report: its preview, closed with Esc; then the PDF and the HTML file.
  j.Click("sibSessionReport");
  ASSERT_TRUE(j.Until(
      "the report dialog", [] { return ShownForm("fSessionReport") != nullptr; }, state));
  auto* report = dynamic_cast<TfSessionReport*>(ShownForm("fSessionReport"));
  ASSERT_TRUE(report);
  j.Shot("report-dialog");
  j.ClickAt(j.ScreenRect(Part<TControl>(report, "bPreview")).center());
  ASSERT_TRUE(j.Until(
      "the report preview", [] { return PreviewWindow() != nullptr; }, state));
  j.Shot("report-preview");
  // The preview shows in front of the program's other windows: a click at its middle reaches it.
  QWidget* preview = PreviewWindow();
  const QRect previewRect(preview->mapToGlobal(QPoint(0, 0)), preview->size());
  EXPECT_EQ(j.Input().WindowAt(previewRect.center()), uint32_t(preview->winId()))
      << "the report preview is behind another window";
  // Closed from its tool bar.
  auto* bar = preview->findChild<QToolBar*>();
  QWidget* close = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "Close") close = bar->widgetForAction(a);
  ASSERT_TRUE(close);
  j.ClickAt(QRect(close->mapToGlobal(QPoint(0, 0)), close->size()).center());
  ASSERT_TRUE(j.Until(
      "the report preview closed", [] { return !PreviewWindow(); }, state));

  // Saved as PDF and as HTML: each file's path typed into the save dialog.
  QTemporaryDir out;
  for (const QString& name : {QStringLiteral("Jones.pdf"), QStringLiteral("Jones.html")}) {
    j.ClickAt(j.ScreenRect(Part<TControl>(report, "bSave")).center());
    const QString file = out.filePath(name);
    SaveAs(j, file, "save-" + QFileInfo(name).suffix(), state);
    EXPECT_TRUE(j.Until(
        "the report written to " + file, [&] { return !report->Generating() && QFileInfo(file).size() > 0; }, state));
  }
  // The PDF names the session and the items shown, and leaves out the conclusion's heading with the
  // conclusion; its page shows something.
  const QString text = RunTool("pdftotext", {out.filePath("Jones.pdf"), "-"});
  EXPECT_TRUE(text.contains("Jones")) << text.toStdString();
  for (const QString& item : shown)
    EXPECT_TRUE(text.contains(item)) << item.toStdString() << " not in the PDF: " << text.toStdString();
  EXPECT_FALSE(text.contains("Conclusion") || text.contains(conclusion)) << text.toStdString();
  RunTool("pdftoppm", {"-png", "-r", "30", "-f", "1", "-l", "1", out.filePath("Jones.pdf"), out.filePath("page")});
  const QImage page(out.filePath("page-1.png"));
  ASSERT_FALSE(page.isNull()) << "the PDF's first page does not render";
  int inked = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      inked += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(inked, 50) << "the PDF's first page is blank";
  // The HTML says the same, and the pictures it names are there.
  QFile htmlFile(out.filePath("Jones.html"));
  ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(htmlFile.readAll());
  EXPECT_TRUE(html.contains("Jones"));
  for (const QString& item : shown)
    EXPECT_TRUE(html.contains(item.toHtmlEscaped())) << item.toStdString() << " not in the HTML";
  EXPECT_FALSE(html.contains("Conclusion"));
  const QRegularExpression picture(QStringLiteral("<img[^>]* src=\"([^\"]+)\""));
  for (auto m = picture.globalMatch(html); m.hasNext();) {
    const QString src = m.next().captured(1);
    EXPECT_TRUE(QFileInfo::exists(out.filePath(src))) << "the HTML's picture " << src.toStdString() << " is missing";
  }

  // Handed to mail: the address typed, the privacy warning confirmed; the mail program (a stand-in that keeps
  // what it was given) gets the address and the report.
  QTemporaryDir bin;
  const QString given = bin.filePath("given");
  {
    QFile standIn(bin.filePath("xdg-email"));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(given).toLocal8Bit());
    standIn.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
  // Typed once the address box has the keyboard, as a person sees its cursor first: the click gives the dialog
  // back its keyboard (a window manager may do so after the save dialog at its own pace; without one, nothing
  // else does).
  j.ClickAt(j.ScreenRect(report->eEmailAddress).center());
  ASSERT_TRUE(j.Until(
      "the address box with the keyboard",
      [&] { return report->Active() && QApplication::focusWidget() == WidgetOf(report->eEmailAddress); }, state));
  j.Type("dr.jones@example.com");
  j.ClickAt(j.ScreenRect(Part<TControl>(report, "bSendEmail")).center());
  TMessageBox* warning = nullptr;
  ASSERT_TRUE(j.Until(
      "the privacy warning", [&] { return (warning = OpenBox()) != nullptr; }, state));
  j.Shot("mail-privacy-warning");
  EXPECT_LE(warning->Width(), 1024) << "the privacy warning is wider than a small screen";
  j.ClickAt(BoxButton(j, warning, "OK").center());
  EXPECT_TRUE(j.Until(
      "the mail program given the report", [&] { return QFileInfo::exists(given); }, state));
  qputenv("PATH", path);
  QFile givenFile(given);
  ASSERT_TRUE(givenFile.open(QIODevice::ReadOnly));
  const QStringList args = QString::fromUtf8(givenFile.readAll()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(args.value(args.size() - 1), "dr.jones@example.com") << args.join(' ').toStdString();
  const QString attachment = args.value(args.indexOf("--attach") + 1);
  EXPECT_TRUE(attachment.endsWith(".pdf") && QFileInfo(attachment).size() > 0)
      << "attachment \"" << attachment.toStdString() << "\"";

  // The dialog closed.
  j.ClickAt(j.ScreenRect(Part<TControl>(report, "bClose")).center());
  EXPECT_TRUE(j.Until(
      "the report dialog closed", [] { return !ShownForm("fSessionReport"); }, state));
}

TEST(PracticeJourney, StepsThroughAPresentationAndTheDialogs) {
  // The update server is down: nothing listens where the program looks for it.
  TJourney j("viewer-dialogs", {"--HTTPSERVER=127.0.0.1:9"});
  TfVelmora& w = j.Window();
  const auto state = [&] {
    TXMLElement* shown = w.Content().Current().Shown();
    return QStringLiteral("page %1, shown %2 \"%3\", title \"%4\"")
        .arg(int(w.currentPage))
        .arg(shown ? shown->Name() : QString())
        .arg(shown ? shown->GetAttribute("Name") : QString())
        .arg(w.lTitle->Caption());
  };

  // On the main screen, the previous and next buttons step through the current list, and the title bar names
  // each item.
  j.Key("m", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the main screen", [&] { return w.currentPage == riMovies; }, state));
  for (const char* button : {"sibAnimationForward", "sibAnimationBack"}) {
    TXMLElement* before = w.Content().Current().Shown();
    j.Click(button);
    ASSERT_TRUE(j.Until(
        QStringLiteral("another item after %1").arg(button), [&] { return w.Content().Current().Shown() != before; },
        state));
    EXPECT_TRUE(w.lTitle->Caption().startsWith(w.Content().DisplayNameFromXML(w.Content().Current().Shown())))
        << state().toStdString();
  }
  j.Shot("stepped");

  // On an animation, a frame button held steps frame after frame.
  for (int step = 0; step < 10 && w.Content().Current().Shown()->Name() != "MOVIE"; ++step) {
    TXMLElement* before = w.Content().Current().Shown();
    j.Click("sibAnimationForward");
    ASSERT_TRUE(j.Until(
        "the next item", [&] { return w.Content().Current().Shown() != before; }, state));
  }
  ASSERT_EQ(w.Content().Current().Shown()->Name(), "MOVIE");
  if (j.Find<TSarnImageButton>("sibPlay")->Down()) j.Click("sibPlay");
  auto* tracker = j.Find<TSarnTracker>("stPlayTracker");
  const int start = tracker->Position();
  EXPECT_TRUE(j.Hold(
      j.Center("sibFrameForward"), "five frames stepped by one held press",
      [&] { return tracker->Position() >= std::min(start + 5, tracker->Max()); },
      [&] { return QStringLiteral("frame %1 of %2").arg(tracker->Position()).arg(tracker->Max()); }));
  j.Shot("frames-held");

  // The About box: its credits page and the technical information as pages of their own.
  j.Click("sibMenu");
  ASSERT_TRUE(j.Until(
      "the main menu", [] { return QApplication::activePopupWidget() != nullptr; }, state));
  j.ClickAt(j.MenuItemRect("About").center());
  ASSERT_TRUE(j.Until(
      "the About box", [&] { return w.abMain->Showing(); }, state));
  TAboutBoxForm* about = w.abMain->Form();
  j.Shot("about");
  j.ClickAt(j.ScreenRect(about->lCreditsLink).center());
  ASSERT_TRUE(j.Until(
      "the credits", [&] { return about->IEStrings->DocumentHTML().contains("Credits"); },
      [&] { return about->IEStrings->DocumentHTML().left(200); }));
  EXPECT_GT(about->sbStrings->Height(), 200) << "the view fills the box";
  j.Shot("about-credits");
  j.ClickAt(j.ScreenRect(about->lTechInfo).center());
  ASSERT_TRUE(j.Until(
      "the technical information", [&] { return about->sbStrings->Visible(); }, state));
  EXPECT_FALSE(about->IEStrings->DocumentHTML().contains("&lt;H2&gt;")) << "its heading shows as a heading";
  j.Shot("about-tech-info");
  j.ClickAt(j.ScreenRect(about->bOK).center()); // closes the view and the box
  ASSERT_TRUE(j.Until(
      "the About box closed", [&] { return !w.abMain->Showing(); }, state));

  // Every page of the options dialog, each from its top.
  const QImage menuButton = j.Look().copy(j.ScreenRect("sibMenu"));
  j.Click("sibMenu");
  ASSERT_TRUE(j.Until(
      "the main menu", [] { return QApplication::activePopupWidget() != nullptr; }, state));
  j.ClickAt(j.MenuItemRect("Options").center());
  ASSERT_TRUE(j.Until(
      "the options dialog", [] { return ShownForm("OptionDlg") != nullptr; }, state));
  auto* options = dynamic_cast<TOptionDlg*>(ShownForm("OptionDlg"));
  ASSERT_TRUE(options);
  // The page list is walked from its first entry down with the arrow key.
  const QStringList pages = options->tvMain->Items();
  const QRect list = j.ScreenRect(options->tvMain);
  j.ClickAt(list.topLeft() + QPoint(list.width() / 2, 8));
  for (int i = 0; i < pages.size(); ++i) {
    if (i > 0) j.Key("Down");
    EXPECT_TRUE(j.Until(
        "the page " + pages[i], [&] { return options->tvMain->ItemIndex() == i; }, state));
    EXPECT_EQ(options->sbMain->VertScrollPosition(), 0) << pages[i].toStdString();
    j.Shot("options-" + QString(pages[i]).replace('/', '-').replace(' ', '-'));
    // Every choice of a radio row is clear of the next one: its whole mark and text, then a gap.
    for (const QGroupBox* group : WidgetOf<QWidget>(options->sbMain)->findChildren<QGroupBox*>()) {
      const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
      for (int b = 0; b + 1 < buttons.size(); ++b)
        if (buttons[b]->isVisible() && buttons[b + 1]->y() == buttons[b]->y()) {
          EXPECT_GE(buttons[b + 1]->x() - buttons[b]->x(), buttons[b]->sizeHint().width() + 4)
              << pages[i].toStdString() << ": " << buttons[b]->text().toStdString() << " runs into "
              << buttons[b + 1]->text().toStdString();
        }
    }
    // Scrolled down by the wheel (the list keeps the keys), which the next page must not inherit.
    j.Wheel(j.ScreenRect(options->sbMain).center(), 3);
  }
  j.ClickAt(j.ScreenRect(Part<TControl>(options, "bCancel")).center());
  ASSERT_TRUE(j.Until(
      "the options dialog closed", [] { return !ShownForm("OptionDlg"); }, state));
  // The menu button looks as it did before its menu opened: up, and unlit with the pointer away from it.
  EXPECT_TRUE(j.Until(
      "the menu button as before", [&] { return j.Look().copy(j.ScreenRect("sibMenu")) == menuButton; },
      [&] {
        return state() + QStringLiteral(", down %1, checked %2")
                             .arg(j.Find<TSarnImageButton>("sibMenu")->Down())
                             .arg(w.Named<TAction>("aMenu")->Checked());
      }));

  // Updates checked with the server down: the dialog says so.
  j.Key("u", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the update dialog", [] { return ShownForm("fUpdate") != nullptr; }, state));
  auto* updates = dynamic_cast<TfUpdate*>(ShownForm("fUpdate"));
  ASSERT_TRUE(updates);
  TUpdate* client = updates->uc;
  // The toolkit counts the dialog shown once it asked for it; a window manager maps and places it a moment later,
  // and a click before that lands on the main window beneath.
  const auto check = [&] { return j.ScreenRect(updates->bbCheckUpdates).center(); };
  ASSERT_TRUE(j.Until(
      "the update dialog on the screen under its check button",
      [&] { return j.Input().WindowAt(check()) == uint32_t(WidgetOf(updates)->winId()); },
      [&] { return state() + QStringLiteral(", the window there %1").arg(j.Input().WindowAt(check())); }));
  j.ClickAt(check());
  auto* error = updates->lErrorStatus;
  EXPECT_TRUE(j.Until(
      "the server error shown", [&] { return error->Visible() && !error->Caption().isEmpty(); },
      [&] {
        return QStringLiteral("error \"%1\", status \"%2\", state %3, worker %4")
            .arg(error->Caption(), updates->lUpdateStatus->Caption())
            .arg(int(client->us.load()))
            .arg(client->HasWorker());
      }));
  j.Shot("updates-server-down");
  j.ClickAt(j.ScreenRect(Part<TControl>(updates, "bbClose")).center());
  EXPECT_TRUE(j.Until(
      "the update dialog closed", [] { return !ShownForm("fUpdate"); }, state));
}

} // namespace
