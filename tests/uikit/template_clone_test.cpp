#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/templates/TemplateClone.h"

namespace {

struct Templates : ::testing::Test {
  TForm form{nullptr};
  TSarnPanel* tile;
  TSarnPanel* other;
  TPanel* list;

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

  QStringList Report() {
    QStringList lines;
    TemplateCloneReport(lines);
    return lines;
  }
};

} // namespace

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
  ReturnTemplateClone(tile, first);
  EXPECT_EQ(first->Parent(), nullptr);
  EXPECT_EQ(GetTemplateClone(tile, "three", list), first);
  EXPECT_EQ(first->Tag(), 0);
  EXPECT_EQ(title->Caption(), "Item one"); // a pooled clone keeps its text
  EXPECT_EQ(Report(), QStringList{"Template Clone: spDragTemplate has 0/2"});
}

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

TEST_F(Templates, PreparingStopsAtTheLimitAndUnknownTemplatesRegister) {
  RegisterTemplate(tile, 10);
  for (int i = 0; i < 12; ++i) PrepareTemplateClones(1);
  EXPECT_EQ(Report(), QStringList{"Template Clone: spDragTemplate has 10/10"});
  TControl* clone = GetTemplateClone(other, "", nullptr);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Name(), "pDragPanelInfo_Clone_0");
  EXPECT_EQ(Report(), (QStringList{"Template Clone: spDragTemplate has 10/10", "Template Clone: pDragPanelInfo has 0/1"}));
  PrepareTemplateClones(5); // limit 0: nothing for the new one
  ClearTemplateClones(tile);
  EXPECT_EQ(Report(), (QStringList{"Template Clone: spDragTemplate has 0/10", "Template Clone: pDragPanelInfo has 0/1"}));
}
