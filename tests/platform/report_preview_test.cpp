// The preview window: zoom within its bounds, page navigation, find, and a picture of it for a person.
#include "tests/platform/ReportFixture.h"
#include "tests/platform/UiTestEnvironment.h"

#include "platform/report/Preview.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

TEST(ReportPreview, ZoomNavigationAndFind) {
  TReportFixture f(16, {{9, "a note with a needle in it"}});
  // Sixteen rows with one note give three pages here, and Find is expected to reach the note's
  // page at index 1.
  TReportPreview preview(f.Prepare());
  preview.Show();
  EXPECT_TRUE(preview.Visible());
  EXPECT_EQ(preview.PageCount(), 3);
  EXPECT_EQ(preview.PageIndex(), 0);

  // Navigation stops at both ends: PriorPage on the first page and NextPage on the last leave the
  // index unchanged.
  preview.PriorPage();
  EXPECT_EQ(preview.PageIndex(), 0);
  preview.NextPage();
  preview.NextPage();
  EXPECT_EQ(preview.PageIndex(), 2);
  preview.NextPage();
  EXPECT_EQ(preview.PageIndex(), 2);
  preview.PriorPage();
  EXPECT_EQ(preview.PageIndex(), 1);

  // Each zoom step is a factor of 1.25. From 1.0, in gives 1.25, and out twice gives 1.0 then 0.8.
  preview.SetZoom(1.0);
  preview.ZoomIn();
  EXPECT_DOUBLE_EQ(preview.Zoom(), 1.25);
  preview.ZoomOut();
  preview.ZoomOut();
  EXPECT_DOUBLE_EQ(preview.Zoom(), 0.8);
  // At either bound, a further step keeps the zoom at that bound.
  preview.SetZoom(TReportPreview::kMinZoom);
  preview.ZoomOut();
  EXPECT_DOUBLE_EQ(preview.Zoom(), TReportPreview::kMinZoom);
  preview.SetZoom(TReportPreview::kMaxZoom);
  preview.ZoomIn();
  EXPECT_DOUBLE_EQ(preview.Zoom(), TReportPreview::kMaxZoom);

  // Find starts at the current page and wraps; asking again goes on to the next page that shows it.
  preview.SetPageIndex(0);
  // Matching ignores case, and a hit also moves the preview to the page found.
  EXPECT_EQ(preview.Find("NEEDLE"), 1);
  EXPECT_EQ(preview.PageIndex(), 1);
  EXPECT_EQ(preview.Find("page 3 of"), 2);
  EXPECT_EQ(preview.Find("Item"), 2) << "on every page: the current one first";
  EXPECT_EQ(preview.Find("Item"), 0) << "then the next one, wrapping";
  // A miss returns -1 and leaves the page where the last hit put it, index 0.
  EXPECT_EQ(preview.Find("nowhere to be found"), -1);
  EXPECT_EQ(preview.PageIndex(), 0);
  preview.Close();
  EXPECT_FALSE(preview.Visible());
}

TEST(ReportPreview, EscClosesIt) {
  TReportFixture f(2);
  TReportPreview preview(f.Prepare());
  preview.Show();
  // Events are processed until the preview reports itself visible; the last visible top-level
  // widget then takes the key presses.
  ProcessUntil([&] { return preview.Visible(); });
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) window = w;
  ASSERT_TRUE(window);
  auto press = [window](Qt::KeyboardModifiers modifiers) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, modifiers);
    QApplication::sendEvent(window, &key);
  };
  press(Qt::ShiftModifier);
  EXPECT_TRUE(preview.Visible()) << "a modified Esc is not the close key";
  press(Qt::NoModifier);
  EXPECT_FALSE(preview.Visible());
}

TEST(ReportPreview, PictureForAPerson) {
  TReportFixture f(16, {{2, QString("Notes that run over several lines of the row. ").repeated(3)}},
                   {{3, RichLines(3)}});
  TReportPreview preview(f.Prepare());
  preview.SetZoom(1.5);
  preview.Show();
  ProcessUntil([&] { return preview.Visible(); });
  const QImage shot = preview.Grab();
  ASSERT_FALSE(shot.isNull());
  // The picture goes to an output folder in the build tree, made if missing, for a person to look
  // at; the test checks only that it was grabbed and saved.
  const QString out = VELMORA_BINARY_DIR "/tests/platform/output";
  ASSERT_TRUE(QDir().mkpath(out));
  EXPECT_TRUE(shot.save(out + "/report_preview.png"));
}
