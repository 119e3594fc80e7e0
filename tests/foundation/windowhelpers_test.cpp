#include "../platform/UiTestEnvironment.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/ui/StdCtrls.h"

TEST(WindowHelpers, PostMessageUniqueCoalescesABurst) {
  int handled = 0;
  LPARAM last = 0;
  class TTarget : public TWinControl {
  public:
    using TWinControl::TWinControl;
    std::function<void(TMessage&)> onUser;
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_USER + 6)
        onUser(m);
      else
        TWinControl::WndProc(m);
    }
  } target(nullptr);
  target.onUser = [&](TMessage& m) {
    ++handled;
    last = m.LParam;
  };
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(PostMessageUnique(target.Handle(), WM_USER + 6, 0, i));
  PumpMessages(target.Handle());
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(last, 10); // the newest copy and its parameters
  EXPECT_FALSE(IsMessageQueued(target.Handle(), WM_USER + 6));
}

TEST(WindowHelpers, CloneKeepsNamesPropertiesAndHandlers) {
  TForm form(nullptr);
  auto* tile = new TPanel(&form);
  tile->SetName("spDragTemplate");
  tile->SetParent(&form);
  tile->SetBounds(5, 6, 120, 90);
  tile->SetColor(clNavy);
  tile->SetTag(7);
  auto* title = new TLabel(&form);
  title->SetName("lDropTitle");
  title->SetParent(tile);
  title->SetAutoSize(false);
  title->SetBounds(2, 60, 100, 20);
  title->SetCaption("Item %s");
  title->SetAlign(TAlign::alBottom);
  auto* shape = new TShape(&form);
  shape->SetName("sDropBack");
  shape->SetParent(tile);
  shape->SetShape(TShapeType::stRoundRect);
  shape->Brush()->SetColor(clRed);
  int clicks = 0;
  shape->OnClick = [&](TObject* sender) { clicks += sender == shape ? 1 : 10; };

  auto* clone = dynamic_cast<TPanel*>(CloneComponent(tile, "spDragTemplate_Clone_0", "Molars", &form));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Owner(), &form);
  EXPECT_EQ(clone->Parent(), &form);
  EXPECT_EQ(clone->BoundsRect(), tile->BoundsRect());
  EXPECT_EQ(clone->Color(), clNavy);
  EXPECT_EQ(clone->Tag(), 7);
  ASSERT_EQ(clone->ControlCount(), 2);
  auto* cloneTitle = dynamic_cast<TLabel*>(clone->Controls(0));
  auto* cloneShape = dynamic_cast<TShape*>(clone->Controls(1));
  ASSERT_TRUE(cloneTitle && cloneShape);
  EXPECT_EQ(cloneTitle->Name(), "spDragTemplate_Clone_0lDropTitle");
  EXPECT_EQ(form.FindComponent("spDragTemplate_Clone_0sDropBack"), cloneShape);
  EXPECT_EQ(cloneTitle->Caption(), "Item Molars");
  EXPECT_EQ(title->Caption(), "Item %s");
  EXPECT_EQ(cloneTitle->BoundsRect(), title->BoundsRect());
  EXPECT_EQ(cloneShape->Shape(), TShapeType::stRoundRect);
  EXPECT_EQ(cloneShape->Brush()->Color(), clRed);
  cloneShape->Click(); // the copied handler is the same handler, called with the clone as Sender
  EXPECT_EQ(clicks, 10);

  // A second clone with the same name cannot be made; nothing is left over from the attempt.
  const int before = form.ComponentCount();
  EXPECT_EQ(CloneComponent(tile, "spDragTemplate_Clone_0", "", nullptr), nullptr);
  EXPECT_EQ(form.ComponentCount(), before);
}

TEST(WindowHelpers, KeepFormOnMonitorAndShowing) {
  const QRect m = Screen()->PrimaryMonitor().BoundsRect;
  TForm form(nullptr);
  form.SetBounds(m.right() + 1 - 70, m.top() + 10, 100, 50); // right edge 30 beyond
  KeepFormOnMonitor(&form);
  EXPECT_EQ(form.BoundsRect(), QRect(m.right() + 1 - 100, m.top() + 10, 100, 50));
  form.SetBounds(m.left() - 5, m.top() - 5, m.width() + 50, m.height() + 50);
  KeepFormOnMonitor(&form);
  EXPECT_EQ(form.BoundsRect().topLeft(), m.topLeft());

  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  EXPECT_FALSE(IsControlShowing(panel)); // the form is hidden
  form.Show();
  EXPECT_TRUE(IsControlShowing(panel));
  panel->Hide();
  EXPECT_FALSE(IsControlShowing(panel));
  EXPECT_FALSE(IsControlShowing(nullptr));
  form.Hide();
}

TEST(WindowHelpers, MasksAndRegions) {
  TBitmap bmp(4, 3);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(QRect(0, 0, 4, 3));
  bmp.Canvas()->SetPixel(1, 0, clFuchsia);
  bmp.Canvas()->SetPixel(1, 1, clFuchsia);
  bmp.Canvas()->SetPixel(3, 2, clFuchsia);
  bmp.Canvas()->SetPixel(0, 2, clBlue);
  TBitmap keep;
  keep.Assign(&bmp);
  MakeBitmapMask(&keep, clFuchsia, 1); // the colour becomes black, the rest stays
  EXPECT_EQ(keep.Canvas()->Pixel(1, 0), clBlack);
  EXPECT_EQ(keep.Canvas()->Pixel(0, 2), clBlue);
  const QRegion r = BitmapToRegion(&keep);
  EXPECT_EQ(r, QRegion(1, 0, 1, 2).united(QRegion(3, 2, 1, 1)));

  MakeBitmapMask(&bmp, clFuchsia, 2); // the colour white, everything else black
  EXPECT_EQ(bmp.Canvas()->Pixel(1, 0), clWhite);
  EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), clBlack);
  TBitmap white(2, 2);
  white.Canvas()->Brush()->SetColor(clWhite);
  white.Canvas()->FillRect(QRect(0, 0, 2, 2));
  EXPECT_TRUE(BitmapToRegion(&white).isEmpty());
}
