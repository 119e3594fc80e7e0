/*
 * Checks TSarnDropdown and the popup-list hub: the scrolling list opens only with items, shows the
 * rows that fit below the control, takes a choice by keys or drops it on Escape, and closes when
 * the control is freed; the advanced popup list forwards menu-loop notices to the active form, and
 * a last test saves a picture of the open list. OpenList finds the visible list among the screen's
 * forms, and Closed waits for it to go.
 */
#include "tests/ScreenShot.h"
#include "tests/platform/UiTestEnvironment.h"

#include "platform/ui/graphics/Bitmap.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnPopupList.h"

#include <QPainter>

namespace {

// A shown form that records the pop-up list's notices.
class TNoticeForm : public TForm {
public:
  using TForm::TForm;
  void WndProc(TMessage& Message) override {
    // Keeps only messages in the WM_MenuClosed to WM_PopupOpened range, and still passes every
    // message on.
    if (Message.Msg >= WM_MenuClosed && Message.Msg <= WM_PopupOpened) Notices << Message.Msg;
    TForm::WndProc(Message);
  }
  QList<unsigned> Notices;
};

struct TDropdownFixture : ::testing::Test {
  TNoticeForm form{nullptr};
  // Both parts are owned by the form, declared after it, so they are created after it and freed by
  // it.
  TPanel* container = new TPanel(&form);
  TSarnDropdown* dd = new TSarnDropdown(&form);

  TDropdownFixture() {
    form.SetBounds(100, 100, 500, 400);
    container->SetBounds(0, 0, 400, 200);
    container->SetParent(&form);
    container->Margins()->SetBounds(0, 0, 0, 0);
    dd->SetBounds(100, 20, 200, 24);
    dd->SetParent(container);
    TBitmap arrow(16, 16);
    TPicture picture;
    picture.SetGraphic(&arrow);
    dd->SetDropdownImage(&picture);
    form.Show();
    // The notices go to the active form, so the form must be active before the tests start.
    EXPECT_TRUE(ProcessUntil([&] { return form.Active(); }));
  }
  void SetItems(int Count) {
    TStringList items;
    for (int i = 0; i < Count; ++i)
      items.Add(QStringLiteral("Feature set %1").arg(i + 1));
    dd->SetItems(items);
  }
  // The list form while one is open.
  TScrollingPopupForm* OpenList() const {
    for (int i = 0; i < Screen()->FormCount(); ++i)
      if (auto* f = dynamic_cast<TScrollingPopupForm*>(Screen()->Forms(i)); f && f->Visible()) return f;
    return nullptr;
  }
  bool Closed() const {
    return ProcessUntil([&] { return !OpenList(); });
  }
};

} // namespace

TEST_F(TDropdownFixture, OpensOnlyWithItemsAndASecondClickOnlyRaisesTheButton) {
  // With no items the click neither lowers the button nor opens a list.
  dd->DDClick(dd->Button());
  EXPECT_FALSE(dd->Button()->Down());
  EXPECT_EQ(OpenList(), nullptr);

  SetItems(3);
  dd->DDClick(dd->Button());
  TScrollingPopupForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(dd->Button()->Down());
  EXPECT_EQ(list->ListBox()->Count(), 3);

  dd->DDClick(dd->Button());
  EXPECT_FALSE(dd->Button()->Down());
  EXPECT_EQ(OpenList(), list); // the list closes by itself, not by this click
  list->Close();
  EXPECT_TRUE(Closed());
}

// Rows: the container's client height less twice its bottom margin and the control's top, by the caption's
// height, at most the number of items; with a caption of no height, every item.
TEST_F(TDropdownFixture, ShowsTheRowsThatFitBelowTheControl) {
  const struct {
    int CaptionHeight, Top, BottomMargin, Items, Rows;
  } cases[] = {
      {18, 20, 0, 15, 10}, {18, 21, 0, 15, 9}, {18, 20, 1, 15, 9}, {18, 20, 0, 4, 4}, {0, 20, 0, 15, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.CaptionHeight << "/" << c.Top << "/" << c.BottomMargin << "/" << c.Items);
    SetItems(c.Items);
    container->Margins()->SetBottom(c.BottomMargin);
    dd->SetTop(c.Top);
    dd->CaptionLabel()->SetAutoSize(false);
    dd->CaptionLabel()->SetHeight(c.CaptionHeight);
    dd->DDClick(dd->Button());
    ASSERT_NE(dd->DropdownMenu(), nullptr);
    // Worked: (200 − 0 − 20) / 18 = 10 rows; a top of 21 gives 179 / 18 = 9, rounded down, as does
    // a bottom margin of 1 with 178; 4 items cap it at 4, and a zero caption shows all 15.
    EXPECT_EQ(dd->DropdownMenu()->ScrollingPopupCount(), c.Rows);
    EXPECT_EQ(dd->DropdownMenu()->ScrollingHeight(), 200 - 2 * c.BottomMargin - c.Top);
    ASSERT_NE(OpenList(), nullptr);
    OpenList()->Close();
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(dd->Button()->Down());
  }
}

TEST_F(TDropdownFixture, ChoosingARowSetsTheCaptionAndReusesTheParts) {
  SetItems(5);
  int changes = 0;
  dd->OnChange = [&](TObject*) { ++changes; };
  int components = -1;
  for (int opening = 0; opening < 3; ++opening) {
    dd->DDClick(dd->CaptionLabel());
    TScrollingPopupForm* list = OpenList();
    ASSERT_NE(list, nullptr);
    if (components < 0) components = dd->ComponentCount();
    // The component count stays as at the first opening, so each opening reuses the list parts
    // instead of adding new ones.
    EXPECT_EQ(dd->ComponentCount(), components);
    EXPECT_EQ(dd->DropdownMenu()->Items()->Count(), 5);
    // Each opening starts before the first row, whatever was chosen last: opening 1 presses Down
    // twice and gets "Feature set 2".
    for (int i = 0; i <= opening; ++i)
      Press(list->ListBox(), Qt::Key_Down);
    Press(list->ListBox(), Qt::Key_Return);
    EXPECT_EQ(dd->Selected(), QStringLiteral("Feature set %1").arg(opening + 1));
    EXPECT_EQ(changes, opening + 1);
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(dd->Button()->Down());
  }
}

TEST_F(TDropdownFixture, EscapeRaisesTheButtonThroughTheHub) {
  SetItems(4);
  int changes = 0;
  dd->OnChange = [&](TObject*) { ++changes; };
  const QString before = dd->Selected();
  dd->DDClick(dd->Button());
  ASSERT_NE(OpenList(), nullptr);
  Press(OpenList()->ListBox(), Qt::Key_Down);
  // Escape closes the list with the highlighted row unused: the selection stays and OnChange never
  // fires.
  Press(OpenList()->ListBox(), Qt::Key_Escape);
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(dd->Button()->Down());
  EXPECT_EQ(dd->Selected(), before);
  EXPECT_EQ(changes, 0);
}

TEST_F(TDropdownFixture, FreeingTheControlWithItsListOpenClosesTheList) {
  SetItems(4);
  dd->DDClick(dd->Button());
  ASSERT_NE(OpenList(), nullptr);
  Free(dd);
  EXPECT_TRUE(Closed());
}

// The advanced list tells the active form about every menu loop; switching moves the menus in order.
TEST_F(TDropdownFixture, TheAdvancedPopupListTellsTheActiveForm) {
  TPopupMenu* first = new TPopupMenu(&form);
  TPopupMenu* second = new TPopupMenu(&form);
  // The two new menus are among those PopupList holds; their order is kept to compare after the
  // switch.
  const QList<TPopupMenu*> menus = [] {
    QList<TPopupMenu*> out;
    for (int i = 0; i < PopupList()->Count(); ++i)
      out << PopupList()->Items(i);
    return out;
  }();
  ASSERT_TRUE(menus.contains(first) && menus.contains(second));
  // Delivers one menu loop to the popup list: entering, a popup opened, three WM_MENUSELECT kinds
  // and leaving.
  const auto sendLoop = [] {
    for (const auto& [msg, w, l] :
         {std::tuple{WM_ENTERMENULOOP, WPARAM(0), LPARAM(0)}, std::tuple{WM_INITMENUPOPUP, WPARAM(5), LPARAM(0)},
          std::tuple{WM_MENUSELECT, WPARAM(0x00800003), LPARAM(5)}, // a row lit, not closing
          std::tuple{WM_MENUSELECT, WPARAM(0xFFFF0000), LPARAM(7)}, // a menu handle given
          std::tuple{WM_MENUSELECT, WPARAM(0xFFFF0000), LPARAM(0)}, std::tuple{WM_EXITMENULOOP, WPARAM(0), LPARAM(0)}})
      DeliverMessage(*PopupList(), msg, w, l);
  };

  sendLoop(); // the plain list tells nobody
  EXPECT_TRUE(form.Notices.isEmpty());

  for (int round = 0; round < 2; ++round) { // switching twice to the same kind changes nothing
    TSarnPopupList::SetAdvancedPopupMenuFunctionality(true);
    // Switching makes PopupList a TSarnPopupList; the second switch leaves that list as it is.
    ASSERT_NE(dynamic_cast<TSarnPopupList*>(PopupList()), nullptr);
  }
  QList<TPopupMenu*> moved;
  for (int i = 0; i < PopupList()->Count(); ++i)
    moved << PopupList()->Items(i);
  EXPECT_EQ(moved, menus);
  sendLoop();
  // Of the three WM_MENUSELECT messages only the last, with no menu handle, gives WM_MenuClosed.
  EXPECT_EQ(form.Notices, (QList<unsigned>{WM_MenuLoopEntered, WM_PopupOpened, WM_MenuClosed, WM_MenuLoopLeft}));

  TSarnPopupList::SetAdvancedPopupMenuFunctionality(false);
  EXPECT_EQ(dynamic_cast<TSarnPopupList*>(PopupList()), nullptr);
  // Switching back leaves a plain list with every menu still in it, and it tells the form nothing.
  EXPECT_EQ(PopupList()->Count(), menus.size());
  form.Notices.clear();
  sendLoop();
  EXPECT_TRUE(form.Notices.isEmpty());
}

// The picture of a drop-down open over its form, for a person to look at.
TEST_F(TDropdownFixture, WritesAPictureOfTheOpenList) {
  form.SetColor(RGB(0x20, 0x24, 0x2B));
  container->SetColor(RGB(0x2B, 0x30, 0x38));
  dd->SetParentColor(false);
  dd->SetColor(RGB(0x2B, 0x30, 0x38));
  dd->SetParentFont(false);
  dd->Font()->SetName("DejaVu Sans");
  dd->Font()->SetHeight(-13);
  dd->Font()->SetColor(clWhite);
  dd->HighlightFont()->Assign(dd->Font());
  dd->SetHighlightColor(RGB(0x3F, 0xA9, 0xF5));
  {
    QImage arrow(16, 16, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(13, 6), QPointF(8, 11)}));
    TPicture picture;
    picture.Bitmap()->SetImage(arrow);
    dd->SetDropdownImage(&picture);
  }
  dd->SetSelected("Feature set 3");
  SetItems(12);
  dd->DDClick(dd->Button());
  TScrollingPopupForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  Press(list->ListBox(), Qt::Key_Down);
  Press(list->ListBox(), Qt::Key_Down);
  Press(list->ListBox(), Qt::Key_Down);

  // 200 rows taller than the form, so the list hanging below the control still fits in the
  // picture.
  QImage shot(form.Width(), form.Height() + 200, QImage::Format_RGB32);
  shot.fill(Qt::black);
  form.PaintTo(shot, 0, 0);
  // The list is a form of its own, so it is painted separately at its screen position less the
  // form's client origin.
  const QPoint at = list->BoundsRect().topLeft() - form.ClientOrigin();
  list->PaintTo(shot, at.x(), at.y());
  SaveShot(shot, QStringLiteral("uikit"), QStringLiteral("dropdown-open.png"));

  // The list hangs below the control, its right edge at the caption's.
  EXPECT_EQ(list->Top(), dd->ClientToScreen(QPoint(0, dd->Height() + dd->Margins()->Bottom())).y());
  // The list's right edge sits two button widths and two left margins short of the control's
  // right.
  EXPECT_EQ(list->Left() + list->ClientWidth(),
            dd->ClientToScreen(QPoint(dd->Width() - 2 * dd->Button()->Width() - 2 * dd->Margins()->Left(), 0)).x());
  list->Close();
  EXPECT_TRUE(Closed());
}
