// The main window on the demo content, 1200 × 800, listing every item and the presentations (not the feature
// sets): the start of the tests that look at the library's lists.
#pragma once

#include "MainWindowRun.h"
#include "platform/ui/Actions.h"
#include "uikit/controls/SarnImageButton.h"

class LibraryWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    w().SetBounds(0, 0, 1200, 800);
    w().Named<TSarnImageButton>("sibFavoriteControl")->SetButtonState(TSarnImageButtonState::sibsNormal);
    w().presentationMode = pmPresentations;
  }
  TfVelmora& w() { return *run.w; }
  // Opens the page of the action as its button does.
  void ShowPage(const char* action) {
    TAction* a = w().Named<TAction>(action);
    a->SetChecked(true);
    a->SetTag(1);
    w().AdjustMainArea(a);
    a->SetTag(0);
  }
  MainWindowRun run;
};
