/*
 * Tests a pool of template clones: a control passed to RegisterTemplate with a limit is copied
 * into numbered clones, which callers take with GetTemplateClone and give back with
 * ReturnTemplateClone so the same object can be handed out again. PrepareTemplateClones fills
 * pools ahead of use up to each limit, ClearTemplateClones empties one pool, and
 * TemplateCloneReport writes one line per template with two counts. The pools are global state, so
 * each test resets them before and after it runs. The last test overrides Notification on a form
 * and on the cloned panels to count who is told of each insert and removal while a large pool
 * fills and empties.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/templates/TemplateClone.h"

#include <algorithm>
#include <map>

namespace {

struct Templates : ::testing::Test {
  TForm form{nullptr};
  TSarnPanel* tile;
  TSarnPanel* other;
  TPanel* list;

  // The pools are reset first, so names start again at _Clone_0. The tile holds one label whose
  // caption has a %s; GetTemplateClone fills it with the text it is given. "other" is never
  // registered and has no parent.
  void SetUp() override {
    ResetTemplateClones();
    tile = new TSarnPanel(&form);
    tile->SetName("spDragTemplate");
    tile->SetParent(&form);
    auto* title = new TSarnLabel(&form);
    title->SetName("lDropTitle");
    title->SetParent(tile);
    title->SetCaption("Item %s");
    other = new TSarnPanel(&form);
    other->SetName("pDragPanelInfo");
    list = new TPanel(&form);
    list->SetName("list");
    list->SetParent(&form);
  }
  void TearDown() override { ResetTemplateClones(); }

  // Collects the pool report as one line per template.
  QStringList Report() {
    QStringList lines;
    TemplateCloneReport(lines);
    return lines;
  }
};

} // namespace

// A clone's name is the template's name plus "_Clone_" and a sequence number. A clone goes under
// the parent it is asked for, and a null parent is accepted.
TEST_F(Templates, ClonesAreNumberedAndRecycled) {
  RegisterTemplate(tile, 10);
  TControl* first = GetTemplateClone(tile, "one", list);
  TControl* second = GetTemplateClone(tile, "two", nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Name(), "spDragTemplate_Clone_0");
  EXPECT_EQ(second->Name(), "spDragTemplate_Clone_1");
  EXPECT_EQ(first->Parent(), list);
  auto* title = dynamic_cast<TSarnLabel*>(static_cast<TWinControl*>(first)->Controls(0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Caption(), "Item one");
  first->SetTag(1234);
  // Giving a clone back detaches it from its parent; the next request for the same template gets
  // that clone back, with Tag cleared to 0.
  ReturnTemplateClone(tile, first);
  EXPECT_EQ(first->Parent(), nullptr);
  EXPECT_EQ(GetTemplateClone(tile, "three", list), first);
  EXPECT_EQ(first->Tag(), 0);
  EXPECT_EQ(title->Caption(), "Item one"); // a pooled clone keeps its text
  // Two clones were made and both are out again, so the line reads 0/2.
  EXPECT_EQ(Report(), QStringList{"Template Clone: spDragTemplate has 0/2"});
}

// ReturnTemplateClone frees whatever it cannot pool: a control whose name only starts with the
// template's name, and a control given back to a template that was never registered. Watched
// counts each destructor run.
TEST_F(Templates, ForeignControlsAreFreed) {
  RegisterTemplate(tile, 10);
  int freed = 0;
  struct Watched : TPanel {
    using TPanel::TPanel;
    int* counter = nullptr;
    ~Watched() override { ++*counter; }
  };
  auto* stranger = new Watched(&form);
  stranger->counter = &freed;
  stranger->SetName("spDragTemplateX");
  ReturnTemplateClone(tile, stranger);
  EXPECT_EQ(freed, 1);
  auto* unregistered = new Watched(&form);
  unregistered->counter = &freed;
  unregistered->SetName("other_Clone_0");
  ReturnTemplateClone(other, unregistered);
  EXPECT_EQ(freed, 2);
}

// Twelve calls that add one clone each stop at the limit of 10. Asking for a clone of the
// unregistered panel registers it, with a limit of 0, and still returns a clone.
TEST_F(Templates, PreparingStopsAtTheLimitAndUnknownTemplatesRegister) {
  RegisterTemplate(tile, 10);
  for (int i = 0; i < 12; ++i)
    PrepareTemplateClones(1);
  EXPECT_EQ(Report(), QStringList{"Template Clone: spDragTemplate has 10/10"});
  TControl* clone = GetTemplateClone(other, "", nullptr);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Name(), "pDragPanelInfo_Clone_0");
  EXPECT_EQ(Report(),
            (QStringList{"Template Clone: spDragTemplate has 10/10", "Template Clone: pDragPanelInfo has 0/1"}));
  PrepareTemplateClones(5); // limit 0: nothing for the new one
  // Clearing the tile's pool drops its pooled clones to 0, while its second count stays at 10.
  ClearTemplateClones(tile);
  EXPECT_EQ(Report(),
            (QStringList{"Template Clone: spDragTemplate has 0/10", "Template Clone: pDragPanelInfo has 0/1"}));
}

namespace {

// Every notice a component hears goes through Notification: counting there shows who was told what.
std::map<const TComponent*, int> gInserted, gRemoved;
int gCreated = 0, gHeardByOthers = 0;

struct TCountingForm : TForm {
  using TForm::TForm;

protected:
  // Counts each notice the form hears, split into inserts and removals, keyed by the component it
  // concerns.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TForm::Notification(AComponent, Operation);
    ++(Operation == TOperation::opInsert ? gInserted : gRemoved)[AComponent];
  }
};

struct TCountedPanel : TPanel {
  // Counts every panel built, the template itself and the cloned copies alike.
  explicit TCountedPanel(TComponent* AOwner) : TPanel(AOwner) { ++gCreated; }
  VELMORA_CLONEABLE(TCountedPanel)

protected:
  // Counts every notice any of these panels hears.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TPanel::Notification(AComponent, Operation);
    ++gHeardByOthers;
  }
};

} // namespace

// Each clone's components are made once and their owner hears of each once, however many the owner
// holds already; the other components hear nothing. Telling every owned component of each newcomer
// made filling a pool cost the cube of its size.
TEST(TemplatePool, FillingAndFreeingTellOnlyTheOwnerOncePerComponent) {
  // Pools are global, so they are reset before the form exists and again at the end.
  ResetTemplateClones();
  TCountingForm form(nullptr);
  auto* tile = new TCountedPanel(&form);
  tile->SetName("tile");
  tile->SetParent(&form);
  auto* inner = new TCountedPanel(&form);
  inner->SetName("inner");
  inner->SetParent(tile);
  // The counters are cleared after the template and its inner panel exist, so only the work of the
  // pool is counted.
  gInserted.clear(), gRemoved.clear(), gCreated = 0, gHeardByOthers = 0;

  RegisterTemplate(tile, 100);
  PrepareTemplateClones(100);
  QStringList report;
  TemplateCloneReport(report);
  EXPECT_EQ(report, QStringList{"Template Clone: tile has 100/100"});
  // 100 clones of a panel holding one inner panel make 200 panels, all owned by the form alongside
  // the two originals: 202 components.
  EXPECT_EQ(gCreated, 200);
  EXPECT_EQ(form.ComponentCount(), 202);
  EXPECT_EQ(gInserted.size(), 200u);
  EXPECT_TRUE(std::all_of(gInserted.begin(), gInserted.end(), [](const auto& told) { return told.second == 1; }));
  EXPECT_EQ(gHeardByOthers, 0);
  // The last component, at index 201, is the inner panel of clone 99; it is found by the name
  // "TILE_CLONE_99inner" in upper case, so clone names carry the clone prefix and lookup ignores
  // case.
  EXPECT_EQ(form.FindComponent("TILE_CLONE_99inner"), form.Components(201));

  ClearTemplateClones(tile);
  // Clearing frees all 200 copies, and the form is told of each removal once; the two originals
  // stay, under their own names.
  EXPECT_EQ(gRemoved.size(), 200u);
  EXPECT_TRUE(std::all_of(gRemoved.begin(), gRemoved.end(), [](const auto& told) { return told.second == 1; }));
  EXPECT_EQ(gHeardByOthers, 0);
  EXPECT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(form.FindComponent("tile_Clone_0"), nullptr);
  EXPECT_EQ(form.FindComponent("inner"), inner);
  ResetTemplateClones();
}
