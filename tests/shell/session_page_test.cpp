// The session log page of the main window over a small log: the rows, the marker buttons following the
// selected row, the preview page and the notes window following the log, and a picture of the page for a
// person to look at (build/tests/platform/output/session-log.png).
#include "../platform/LayerShot.h"
#include "library/ListsView.h"
#include "../sessions/SessionLogFixture.h"
#include "MainWindowRun.h"
#include "foundation/xml/XMLModel.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Grids.h"
#include "sessions/SessionNotesDialog.h"
#include "sessions/SessionReportDialog.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QTimer>
#include <functional>
#include <memory>

TEST(SessionPage, ShowsTheLogAndFollowsTheSelection) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  FillSessionLog(w.Content().SessionRecordXML);
  w.AdjustMainArea(w.Named<TAction>("aSessionLog"));
  ASSERT_EQ(int(w.currentPage), riSessionLog);
  EXPECT_TRUE(w.Named<TControl>("spSessionBar")->Visible());
  EXPECT_EQ(w.lTitle->Caption(), "Session Recording Event Log");
  auto* grid = w.Named<TDrawGrid>("dgSessionLog");
  // Eight children, the header and the open session's end.
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_TRUE(w.Named<TAction>("aSessionRecord")->Checked());

  TSessionLogGrid& page = w.Sessions().Grid();
  struct Case {
    int row;
    bool remove, insert, start;
  };
  for (const Case& c : {Case{1, false, true, true}, Case{2, true, false, false}, Case{3, true, false, true}}) {
    w.Sessions().SetSelectedRow(c.row);
    page.RefreshSessionLog();
    EXPECT_EQ(w.Named<TAction>("aSessionDelete")->Enabled(), c.remove) << c.row;
    EXPECT_EQ(w.Named<TAction>("aSessionInsert")->Enabled(), c.insert) << c.row;
    EXPECT_EQ(w.Named<TAction>("aSessionStart")->Enabled(), c.start) << c.row;
  }
  // The Down key moves the selection while the page shows.
  w.Named<TAction>("aKeyDown")->Execute();
  EXPECT_EQ(w.Sessions().Recorder().SelectedRow(), 4);
  EXPECT_EQ(page.RowTexts(4)[3].left(1), "\u2610");
  SaveLayerShot(w.pArea, "session-log");

  // As wide as the window is shown and as narrow as it may be, with the help beside the log: the bar's buttons
  // lie within the bar and the grid's columns within the grid, which lies within its page.
  ASSERT_TRUE(w.Named<TControl>("spInfo")->Visible()) << "the first start shows the help";
  auto* bar = w.Named<TWinControl>("spSessionBar");
  auto* log = w.Named<TWinControl>("spSessionLog");
  for (const int width : {w.Width(), w.Constraints()->MinWidth()}) {
    w.SetWidth(width);
    Application()->ProcessMessages();
    for (int i = 0; i < bar->ControlCount(); ++i) {
      TControl* button = bar->Controls(i);
      EXPECT_TRUE(!button->Visible() || bar->ClientRect().contains(button->BoundsRect()))
          << width << button->Name().toStdString();
    }
    EXPECT_TRUE(log->ClientRect().contains(grid->BoundsRect())) << width;
    int columns = 0;
    for (int col = 0; col < grid->ColCount(); ++col)
      columns += grid->ColWidths(col) + grid->GridLineWidth();
    EXPECT_LE(columns, grid->ClientRect().width()) << width;
    EXPECT_GT(grid->ColWidths(grid->ColCount() - 1), 0) << width;
  }
  // At the narrowest the header's captions keep to their columns: broken at blanks, a word too wide cut short
  // with "...", never clipped. A clipped caption meets the edge of its place in the cell (the cell less the
  // grid line and 3 pixels of padding on the left, the type's 2) with a cut letter, on a side the text does not
  // start from: the date is right-aligned, the type and the include box centred, the event left-aligned.
  const QImage shot = ShotOf(*grid);
  const int line = grid->GridLineWidth();
  for (int col = 0; col < grid->ColCount(); ++col) {
    const QRect cell = grid->CellRect(col, 0);
    const int left = col == 0 ? cell.left() + line + 3 : col == 1 ? cell.left() + 3 : cell.left() + 1 + line + 3;
    const int right = cell.right();
    QList<int> edges;
    if (col != 2) edges << left;
    if (col != 0) edges << right;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
      for (const int x : edges)
        EXPECT_LT(qGray(shot.pixel(x, y)), 128) << "column " << col << " cut at x " << x << ", y " << y;
  }
  SaveLayerShot(w.pArea, "session-log-narrowest");
}

// The log page with the notes window opened on its second row, the first session's start.
struct SessionNotesOnTheLog : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    form = run.w;
    log = form->Content().SessionRecordXML;
    FillSessionLog(log);
    form->AdjustMainArea(form->Named<TAction>("aSessionLog"));
    form->Sessions().SetSelectedRow(2);
    form->Named<TAction>("aSessionNotes")->Execute();
    notes = form->Sessions().Ui().NotesDialog();
    ASSERT_TRUE(notes && notes->Showing());
  }
  MainWindowRun run;
  TfVelmora* form = nullptr;
  TXMLElement* log = nullptr;
  TfSessionNotes* notes = nullptr;
};

TEST_F(SessionNotesOnTheLog, FollowsTheSelectionAndKeepsTypedNotesAtClose) {
  TfVelmora& w = *form;
  EXPECT_EQ(notes->subjectXML, log->GetElement(1));
  EXPECT_EQ(notes->DefaultTitle, "START " + log->GetElement(1)->GetAttribute("DATES"));

  w.Named<TAction>("aKeyDown")->Execute();
  EXPECT_EQ(notes->subjectXML, log->GetElement(2));
  // Typed, and the window closed before the automatic save.
  notes->reSessionNotes->SetText("Typed before closing");
  bool canClose = false;
  w.FormCloseQuery(&w, canClose);
  EXPECT_TRUE(w.Content().NotesFromXML(log->GetElement(2), "NOTES").contains("Typed before closing"));
}

// The preview page is rebuilt when the lists are refreshed with it (only while it shows, unless asked to
// anyway) and when the report dialog closes over it; the page's title names the session it shows.
TEST(SessionPage, ThePreviewFollowsListRefreshesAndTheReportDialog) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  TXMLElement* log = w.Content().SessionRecordXML;
  FillSessionLog(log);
  TXMLElement* open = log->GetElement(6);
  auto previewNames = [&](const char* name) {
    Application()->ProcessMessages();
    return w.pages.Title(riSessionPreview).contains(name);
  };
  w.AdjustMainArea(w.Named<TAction>("aSessionLog"));
  const TRefreshItems preview = RefreshItemBit(riSessionPreview);
  w.RefreshAll(preview, true, false);
  EXPECT_FALSE(previewNames("Jones")) << "the page does not show";
  w.RefreshAll(RefreshItemBit(riPictures), false, false);
  EXPECT_FALSE(previewNames("Jones")) << "the page was not asked for";
  w.RefreshAll(preview, false, false);
  EXPECT_TRUE(previewNames("Jones"));

  w.AdjustMainArea(w.Named<TAction>("aSessionPreview"));
  ASSERT_EQ(int(w.currentPage), riSessionPreview);
  Application()->ProcessMessages(); // the page's own rebuild
  open->SetAttribute("TITLE", "Brown");
  w.RefreshAll(preview, true, false);
  EXPECT_TRUE(previewNames("Brown"));

  // Another thumbnail size: the showing preview is built again with pictures of that size.
  const int large = w.odMain->GetIntgerValue("IconSizeLarge");
  ASSERT_NE(w.Lists().ThumbnailSize(), large);
  w.Lists().SetThumbnailSizeAll(large);
  Application()->ProcessMessages();
  auto* box = w.Named<TWinControl>("sbSessionPreview");
  ASSERT_GT(box->ControlCount(), 2);
  auto* note = dynamic_cast<TWinControl*>(box->Controls(2));
  ASSERT_TRUE(note);
  EXPECT_EQ(GetSubControlByName(note, "iSessionNote")->Width(),
            w.Lists().GetThumbnailXY(w.Named<TWinControl>("spDragTemplate"), large)->width());

  // The report dialog comes up and is closed.
  open->SetAttribute("TITLE", "Green");
  auto close = std::make_shared<std::function<void()>>();
  *close = [close] {
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* dialog = dynamic_cast<TfSessionReport*>(Screen()->Forms(i)); dialog && dialog->Visible())
        return dialog->SetModalResult(mrCancel);
    QTimer::singleShot(20, *close);
  };
  QTimer::singleShot(0, *close);
  w.Named<TAction>("aSessionReport")->Execute();
  EXPECT_TRUE(previewNames("Green"));
}
