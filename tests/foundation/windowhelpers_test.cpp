/*
 * Exercises the window helper functions on live controls: merging repeated posted messages so one
 * copy reaches the window, cloning a control tree with its names, properties and handlers, keeping
 * a form on the primary monitor, checking whether a control is really visible, and turning bitmaps
 * into masks and regions. Each test builds its controls on the stack or under a stack form, so
 * they are freed when the test ends. The message test drains the queue with PumpMessages before it
 * checks what the window received.
 */
#include "../platform/UiTestEnvironment.h"

#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/ui/StdCtrls.h"

#include <typeinfo>

TEST(WindowHelpers, PostMessageUniqueCoalescesABurst) {
  int handled = 0;
  LPARAM last = 0;
  // Local subclass that sends only WM_USER + 6 to a replaceable callback and passes every other
  // message to the normal window procedure, so the test counts exactly the posted copies.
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
  // Ten posts of the same message with lParam 1 to 10. Each call must succeed even though it
  // replaces the copy already waiting.
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(PostMessageUnique(target.Handle(), WM_USER + 6, 0, i));
  PumpMessages(target.Handle());
  // One delivery with lParam 10 shows that the earlier nine were dropped from the queue, not
  // merged or delivered late.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(last, 10); // the newest copy and its parameters
  EXPECT_FALSE(IsMessageQueued(target.Handle(), WM_USER + 6));
}

TEST(WindowHelpers, CloneKeepsNamesPropertiesAndHandlers) {
  TForm form(nullptr);
  // The template is a named panel, owned by the form and placed on it, with a label and a shape
  // inside. Each is set away from the defaults so its copies can be told apart from fresh
  // controls.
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
  // The %s is filled in the clone's caption with the text argument of CloneComponent, while the
  // source keeps its pattern, as checked below.
  title->SetCaption("Item %s");
  title->SetAlign(TAlign::alBottom);
  auto* shape = new TShape(&form);
  shape->SetName("sDropBack");
  shape->SetParent(tile);
  shape->SetShape(TShapeType::stRoundRect);
  shape->Brush()->SetColor(clRed);
  int clicks = 0;
  // Adds 1 when called for the original shape and 10 for anything else, so a final total of 10
  // proves a single call with the clone as Sender.
  shape->OnClick = [&](TObject* sender) { clicks += sender == shape ? 1 : 10; };

  // The arguments are the source, the clone's name, the text for %s and the form. Each child's
  // name is the clone name followed by the child name, e.g. spDragTemplate_Clone_0 + lDropTitle.
  auto* clone = dynamic_cast<TPanel*>(CloneComponent(tile, "spDragTemplate_Clone_0", "Molars", &form));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Owner(), &form);
  EXPECT_EQ(clone->Parent(), &form);
  EXPECT_EQ(clone->BoundsRect(), tile->BoundsRect());
  EXPECT_EQ(clone->Color(), clNavy);
  EXPECT_EQ(clone->Tag(), 7);
  // Children keep the source order, label first and shape second, which the index lookups below
  // rely on.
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
  // The failed attempt returns nullptr, and the unchanged ComponentCount shows that nothing partly
  // built stays on the form.
  EXPECT_EQ(CloneComponent(tile, "spDragTemplate_Clone_0", "", nullptr), nullptr);
  EXPECT_EQ(form.ComponentCount(), before);
}

// One row per standard control class the system clones: the source is set up away from the
// defaults with a handler, and the clone must carry the class's own properties and call the same
// handler with itself as Sender.
TEST(WindowHelpers, CloneCopiesEachClassOwnPropertiesAndHandlers) {
  // One class per row. Make builds and sets up the source with the shared handler on one of its
  // events; Check inspects the clone and then triggers that event.
  struct TRow {
    const char* Name;
    std::function<TControl*(TForm&, TNotifyEvent)> Make;
    std::function<void(TControl*)> Check; // the clone's properties, then fire its handler
  };
  const TRow rows[] = {
      {"TMemo",
       [](TForm& f, TNotifyEvent h) {
         auto* m = new TMemo(&f);
         m->SetLines({"one", "two %s"});
         m->SetWordWrap(false);
         m->SetReadOnly(true);
         m->OnChange = h;
         return m;
       },
       [](TControl* c) {
         auto* m = dynamic_cast<TMemo*>(c);
         ASSERT_NE(m, nullptr);
         // The %s in the memo's second line becomes the x passed to CloneComponent, so the
         // substitution reaches list texts as well as captions.
         EXPECT_EQ(m->Lines(), QStringList({"one", "two x"}));
         EXPECT_FALSE(m->WordWrap());
         EXPECT_TRUE(m->ReadOnly());
         // Setting the text triggers OnChange, which is how this row fires the copied handler.
         m->SetText("changed");
       }},
      {"TComboBox",
       [](TForm& f, TNotifyEvent h) {
         auto* b = new TComboBox(&f);
         b->SetStyle(TComboBoxStyle::csDropDownList);
         b->SetItems({"Molars", "Incisors"});
         b->SetItemIndex(1);
         b->OnSelect = h;
         return b;
       },
       [](TControl* c) {
         auto* b = dynamic_cast<TComboBox*>(c);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->Style(), TComboBoxStyle::csDropDownList);
         EXPECT_EQ(b->Items(), QStringList({"Molars", "Incisors"}));
         EXPECT_EQ(b->ItemIndex(), 1);
         // Text follows the copied ItemIndex of 1, so the items are in place before the index is
         // applied.
         EXPECT_EQ(b->Text(), "Incisors");
         b->OnSelect(b);
       }},
      {"TListBox",
       [](TForm& f, TNotifyEvent h) {
         auto* l = new TListBox(&f);
         l->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
         l->SetItemHeight(40);
         l->SetItems({"a", "b", "c"});
         l->SetItemIndex(2);
         l->OnChange = h;
         l->OnMeasureItem = [](TWinControl*, int Index, int& Height) { Height += Index; };
         return l;
       },
       [](TControl* c) {
         auto* l = dynamic_cast<TListBox*>(c);
         ASSERT_NE(l, nullptr);
         EXPECT_EQ(l->Style(), TListBoxStyle::lbOwnerDrawVariable);
         EXPECT_EQ(l->ItemHeight(), 40);
         EXPECT_EQ(l->Items(), QStringList({"a", "b", "c"}));
         EXPECT_EQ(l->ItemIndex(), 2);
         // RowHeight(1) is the ItemHeight of 40 plus the index 1 that the copied OnMeasureItem
         // adds.
         EXPECT_EQ(l->RowHeight(1), 41); // the measuring handler came along
         l->OnChange(l);
       }},
      {"TScrollBox",
       [](TForm& f, TNotifyEvent h) {
         auto* b = new TScrollBox(&f);
         b->SetIncrement(24);
         b->OnResize = h;
         return b;
       },
       [](TControl* c) {
         auto* b = dynamic_cast<TScrollBox*>(c);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->Increment(), 24);
         // Widening by 10 pixels raises OnResize, the handler under test for this row.
         b->SetWidth(b->Width() + 10);
       }},
      {"TSplitter",
       [](TForm& f, TNotifyEvent h) {
         auto* s = new TSplitter(&f);
         s->SetAlign(TAlign::alTop);
         s->SetMinSize(12);
         s->OnMoved = h;
         return s;
       },
       [](TControl* c) {
         auto* s = dynamic_cast<TSplitter*>(c);
         ASSERT_NE(s, nullptr);
         EXPECT_EQ(s->Align(), TAlign::alTop);
         EXPECT_EQ(s->MinSize(), 12);
         s->OnMoved(s);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TForm form(nullptr);
    TObject* sender = nullptr;
    // The handler records its Sender; after Check, that Sender must be the clone, not the source.
    TControl* source = row.Make(form, [&](TObject* Sender) { sender = Sender; });
    source->SetName("Template");
    source->SetParent(&form);
    auto* clone = dynamic_cast<TControl*>(CloneComponent(source, "Template_Clone_0", "x", &form));
    ASSERT_NE(clone, nullptr);
    // The clone has the exact dynamic class of the source, not just a shared base class.
    EXPECT_EQ(typeid(*clone), typeid(*source));
    EXPECT_EQ(clone->Name(), "Template_Clone_0");
    // Only the size is compared; the clone's position is not part of this check.
    EXPECT_EQ(clone->BoundsRect().size(), source->BoundsRect().size());
    row.Check(clone);
    EXPECT_EQ(sender, clone);
  }
}

TEST(WindowHelpers, KeepFormOnMonitorAndShowing) {
  const QRect m = Screen()->PrimaryMonitor().BoundsRect;
  TForm form(nullptr);
  // KeepFormOnMonitor must move the form left by exactly those 30 pixels and keep its width,
  // height and top.
  form.SetBounds(m.right() + 1 - 70, m.top() + 10, 100, 50); // right edge 30 beyond
  KeepFormOnMonitor(&form);
  // The expected left edge is m.right()+1-100, so the form's right edge now sits on the monitor's
  // right edge.
  EXPECT_EQ(form.BoundsRect(), QRect(m.right() + 1 - 100, m.top() + 10, 100, 50));
  // A form larger than the monitor both ways cannot fit; the only expectation is that its top-left
  // corner is pinned to the monitor's.
  form.SetBounds(m.left() - 5, m.top() - 5, m.width() + 50, m.height() + 50);
  KeepFormOnMonitor(&form);
  EXPECT_EQ(form.BoundsRect().topLeft(), m.topLeft());

  // A visible panel counts as showing only while its form is shown too. The checks below show the
  // form, then hide the panel.
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  EXPECT_FALSE(IsControlShowing(panel)); // the form is hidden
  form.Show();
  EXPECT_TRUE(IsControlShowing(panel));
  panel->Hide();
  EXPECT_FALSE(IsControlShowing(panel));
  EXPECT_FALSE(IsControlShowing(nullptr));
  // Hiding the form again leaves no shown window behind for later tests.
  form.Hide();
}

TEST(WindowHelpers, MasksAndRegions) {
  // A 4x3 white bitmap with fuchsia at (1,0), (1,1) and (3,2), plus one blue pixel at (0,2) that
  // mode 1 must leave alone.
  TBitmap bmp(4, 3);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(QRect(0, 0, 4, 3));
  bmp.Canvas()->SetPixel(1, 0, clFuchsia);
  bmp.Canvas()->SetPixel(1, 1, clFuchsia);
  bmp.Canvas()->SetPixel(3, 2, clFuchsia);
  bmp.Canvas()->SetPixel(0, 2, clBlue);
  TBitmap keep;
  // Works on a copy, so the untouched original can be masked again in mode 2.
  keep.Assign(&bmp);
  MakeBitmapMask(&keep, clFuchsia, 1); // the colour becomes black, the rest stays
  EXPECT_EQ(keep.Canvas()->Pixel(1, 0), clBlack);
  EXPECT_EQ(keep.Canvas()->Pixel(0, 2), clBlue);
  // The region holds exactly the black pixels: the 1x2 column at x 1 and the single pixel (3,2).
  // The blue pixel stays outside.
  const QRegion r = BitmapToRegion(&keep);
  EXPECT_EQ(r, QRegion(1, 0, 1, 2).united(QRegion(3, 2, 1, 1)));

  MakeBitmapMask(&bmp, clFuchsia, 2); // the colour white, everything else black
  EXPECT_EQ(bmp.Canvas()->Pixel(1, 0), clWhite);
  EXPECT_EQ(bmp.Canvas()->Pixel(0, 0), clBlack);
  TBitmap white(2, 2);
  white.Canvas()->Brush()->SetColor(clWhite);
  white.Canvas()->FillRect(QRect(0, 0, 2, 2));
  // An all-white bitmap has no black pixel, so its region is empty.
  EXPECT_TRUE(BitmapToRegion(&white).isEmpty());
}
