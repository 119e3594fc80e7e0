/*
 * Tests dragging a panel across a form: which control takes the drop, what OnEndDrag reports,
 * which cursor shows, and when a drag object is freed. TDragFixture builds a form with a tile to
 * drag and two target panels, whose handlers write to a shared log. Its Mouse method feeds button
 * and move events to the tile. Each test starts a drag with BeginDrag, then checks the log,
 * Dragging, DragObject and the screen cursor.
 */
#include "UiTestEnvironment.h"

#include "platform/ui/ExtCtrls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// A form with a tile to drag and two panels side by side: one takes drops, the other refuses them.
struct TDragFixture {
  // form is declared first so that it exists when the panel initialisers pass it as owner. It
  // frees the three panels when the fixture goes.
  TForm form{nullptr};
  TPanel* tile = new TPanel(&form);
  TPanel* taker = new TPanel(&form);
  TPanel* refuser = new TPanel(&form);
  QStringList log;

  TDragFixture() {
    form.SetBounds(50, 40, 400, 300);
    for (TPanel* p : {tile, taker, refuser})
      p->SetParent(&form);
    // In form client coordinates, (130, 40) lies in taker, (300, 40) lies in refuser, and (200,
    // 250) lies over the form alone.
    tile->SetBounds(10, 10, 50, 50);
    taker->SetBounds(100, 10, 100, 100);
    refuser->SetBounds(250, 10, 100, 100);
    taker->OnDragOver = [this](TObject*, TObject* Source, int, int, bool& Accept) {
      log << (Source == tile ? "over taker" : "over ?");
      Accept = true;
    };
    taker->OnDragDrop = [this](TObject*, TObject* Source, int X, int Y) {
      log << QString("drop %1 %2 %3").arg(Source == tile ? "tile" : "?").arg(X).arg(Y);
    };
    refuser->OnDragOver = [](TObject*, TObject*, int, int, bool& Accept) { Accept = false; };
    refuser->OnDragDrop = [this](TObject*, TObject*, int, int) { log << "drop refuser"; };
    // Target is the control that took the drop, or null. X and Y are in that control's
    // coordinates, or on the screen when there is no target.
    tile->OnEndDrag = [this](TObject* Sender, TObject* Target, int X, int Y) {
      const QString target = Target == taker ? "taker" : Target ? "?" : "nil";
      log << QString("end %1 %2 %3 %4").arg(Sender == tile ? "tile" : "?", target).arg(X).arg(Y);
    };
    // "up" or "click" appears in the log only if the drag lets the tile's release through.
    tile->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log << "up"; };
    tile->OnClick = [this](TObject*) { log << "click"; };
    form.Show();
  }
  ~TDragFixture() { form.Hide(); }

  // Sends a mouse event of the held left button to the tile with the pointer at a form client point.
  void Mouse(QEvent::Type Type, QPoint FormPoint) {
    const QPoint screen = form.ClientToScreen(FormPoint);
    // Every event goes to the tile's widget, with a point relative to the tile, even when the
    // pointer is over another panel. The drag must therefore find the control under the screen
    // point on its own.
    const QPoint local = tile->ScreenToClient(screen);
    const bool release = Type == QEvent::MouseButtonRelease;
    QMouseEvent e(Type, QPointF(local), QPointF(screen),
                  release || Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(tile), &e);
  }
};

} // namespace

TEST(DragDrop, ReleaseDropsOnTheAcceptingControlAndEndsWithItsPoint) {
  TDragFixture f;
  f.Mouse(QEvent::MouseButtonPress, QPoint(20, 20));
  f.tile->BeginDrag();
  EXPECT_TRUE(f.tile->Dragging());
  // taker logs "over" once for this move and once more at the release, before the drop. (130, 40)
  // minus taker's origin (100, 10) gives the drop point 30, 30.
  f.Mouse(QEvent::MouseMove, QPoint(130, 40));
  f.Mouse(QEvent::MouseButtonRelease, QPoint(130, 40));
  EXPECT_FALSE(f.tile->Dragging());
  // The drag swallowed the release: no click and no MouseUp on the dragged tile.
  EXPECT_EQ(f.log, QStringList({"over taker", "over taker", "drop tile 30 30", "end tile taker 30 30"}));
}

TEST(DragDrop, RefusedUnhandledOrCancelledDragsEndWithoutATarget) {
  struct TCase {
    const char* Name;
    QPoint At;   // release point in the form's client area; (-1, -1): cancelled by EndDrag(false)
    bool Screen; // the end point is the screen point (no target)
  };
  const TCase cases[] = {
      {"refusing panel", QPoint(300, 40), true},
      {"form without handler", QPoint(200, 250), true},
      {"cancelled", QPoint(-1, -1), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDragFixture f;
    f.tile->BeginDrag();
    // A cancel has no drop point to check, so only the start of the log entry is compared.
    if (c.At.x() < 0) {
      f.tile->EndDrag(false);
      ASSERT_EQ(f.log.size(), 1);
      EXPECT_TRUE(f.log[0].startsWith("end tile nil "));
    } else {
      f.Mouse(QEvent::MouseButtonRelease, c.At);
      // With no target, the end point is the release point turned into screen coordinates.
      const QPoint s = f.form.ClientToScreen(c.At);
      EXPECT_EQ(f.log, QStringList({QString("end tile nil %1 %2").arg(s.x()).arg(s.y())}));
    }
    EXPECT_FALSE(f.tile->Dragging());
    f.log.clear();
    f.tile->EndDrag(true); // ending again does nothing
    EXPECT_TRUE(f.log.isEmpty());
  }
}

TEST(DragDrop, AStartedDragObjectIsTheSourceChoosesTheCursorAndGoesAtTheEnd) {
  // The object tells its cursor apart by acceptance and notes when it is freed.
  struct TTestDragObject : TDragControlObjectEx {
    TTestDragObject(TControl* c, bool& freed) : TDragControlObjectEx(c), fFreed(freed) {}
    ~TTestDragObject() override { fFreed = true; }
    // The two values only have to differ, so the test can tell which one is shown.
    TCursor GetDragCursor(bool Accepted, int, int) override { return Accepted ? 4 : 5; }
    bool& fFreed;
  };
  TDragFixture f;
  bool freed = false;
  TDragControlObjectEx* made = nullptr;
  // The drag keeps the object returned through the reference as DragObject. It passes that object,
  // not the tile, as Source to drag-over handlers.
  f.tile->OnStartDrag = [&](TObject* Sender, TDragControlObjectEx*& Object) {
    made = Object = new TTestDragObject(static_cast<TControl*>(Sender), freed);
  };
  TObject* seen = nullptr;
  f.taker->OnDragOver = [&](TObject*, TObject* Source, int, int, bool& Accept) {
    seen = Source;
    Accept = true;
  };
  QList<TCursor> shownAtEnd;
  // freed is stored in the cursor list as 0 or 1. The expected 0 shows the object is still alive
  // during OnEndDrag and is freed only after it.
  f.tile->OnEndDrag = [&](TObject*, TObject*, int, int) { shownAtEnd << Screen()->Cursor() << freed; };
  const TCursor before = Screen()->Cursor();
  f.tile->BeginDrag();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(f.tile->DragObject(), made);
  EXPECT_EQ(made->Control(), f.tile);
  f.Mouse(QEvent::MouseMove, QPoint(130, 40));
  EXPECT_EQ(seen, made);
  EXPECT_EQ(Screen()->Cursor(), 4) << "over the taker";
  f.Mouse(QEvent::MouseMove, QPoint(300, 40));
  EXPECT_EQ(Screen()->Cursor(), 5) << "over the refuser";
  f.Mouse(QEvent::MouseButtonRelease, QPoint(300, 40));
  EXPECT_EQ(shownAtEnd, QList<TCursor>({before, 0})) << "the cursor is back and the object still there at the end";
  EXPECT_TRUE(freed);
  EXPECT_EQ(f.tile->DragObject(), nullptr);
}

TEST(DragDrop, WithoutADragObjectTheStandardCursorsShow) {
  TDragFixture f;
  const TCursor before = Screen()->Cursor();
  f.tile->BeginDrag();
  f.Mouse(QEvent::MouseMove, QPoint(130, 40));
  // Without its own object, the drag shows crDrag over an accepting control and crNo over a
  // refusing one. Ending the drag restores the earlier cursor.
  EXPECT_EQ(Screen()->Cursor(), crDrag);
  f.Mouse(QEvent::MouseMove, QPoint(300, 40));
  EXPECT_EQ(Screen()->Cursor(), crNo);
  f.tile->EndDrag(false);
  EXPECT_EQ(Screen()->Cursor(), before);
}
