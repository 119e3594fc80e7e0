// The information panels: the room they give up for the page, when they show, their sides, and help.
#include "MainWindowRun.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "shell/InfoPanels.h"

TEST(InfoPanels, ThePageKeepsFortyPercentAndNoPanelFallsBelowTen) {
  using H = TInfoHeights;
  const struct {
    int page, area;
    H panels, expected;
  } cases[] = {
      {400, 1000, {300, 300}, {300, 300}}, // the page has its 40 %
      {399, 1000, {300, std::nullopt}, {299, std::nullopt}},
      {300, 1000, {std::nullopt, 300}, {std::nullopt, 200}},
      {200, 1000, {300, 100}, {100, 100}}, // 150 and 50 in proportion; 50 is below 100, the other gives it up
      {200, 1000, {300, 300}, {200, 200}}, // in proportion
      {0, 1000, {150, std::nullopt}, {100, std::nullopt}}, // never below 10 %
      {100, 1000, {}, {}},                                 // nothing above or below the page
  };
  for (const auto& c : cases) {
    const H got = AdjustInfoHeights(c.page, c.area, c.panels);
    EXPECT_EQ(got, c.expected) << c.page << " " << got.info.value_or(-1) << "/" << got.pres.value_or(-1);
  }
  EXPECT_EQ(LatestUserGuide({"Velmora-Guide-2.pdf", "velmora-guide-10.pdf", "VELMORA-Guide-3.pdf"}),
            "VELMORA-Guide-3.pdf");
  EXPECT_EQ(LatestUserGuide({}), "");
}

class InfoWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
  }
  TfVelmora& w() { return *run.w; }
  MainWindowRun run;
};

// The item's panel shows on the item pages when wanted, and on every page while help is on.
TEST_F(InfoWindow, TheItemsPanelShowsOnItemPagesOrWithHelp) {
  auto* info = w().Named<TAction>("aViewInfo");
  auto* help = w().Named<TAction>("aViewHelp");
  const struct {
    TRefreshItem page;
    bool info, help, visible;
  } cases[] = {{riMovies, true, false, true},      {riPictures, true, false, true}, {riAlbums, true, false, false},
               {riFeatureSet, true, false, false}, {riAlbums, false, true, true},   {riMovies, false, false, false}};
  for (const auto& c : cases) {
    w().currentPage = c.page;
    info->SetChecked(c.info);
    help->SetChecked(c.help);
    w().CheckInfoVisible();
    EXPECT_EQ(w().spInfo->Visible(), c.visible) << int(c.page) << c.info << c.help;
  }
}
