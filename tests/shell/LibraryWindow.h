// The main window on the demo content, 1200 × 800, listing every item and the presentations (not the feature
// sets): the start of the tests that look at the library's lists and the feature-set page.
#pragma once

#include "MainWindowRun.h"
#include "foundation/xml/XMLModel.h"
#include "library/FeatureSetsView.h"
#include "platform/ui/Actions.h"
#include "uikit/controls/SarnImageButton.h"

#include <QMouseEvent>

// The feature-set page's tiles shown, in order; the number of sets in the content.
inline QList<TWinControl*> FeatureTiles(TfVelmora& w) {
  QList<TWinControl*> tiles;
  for (int i = 0; i < w.FeatureSets().Page()->ControlCount(); ++i)
    if (auto* tile = dynamic_cast<TWinControl*>(w.FeatureSets().Page()->Controls(i));
        tile && tile->Visible() && tile->Name().startsWith("pFeatureSetTemplate_"))
      tiles << tile;
  return tiles;
}

inline int FeatureSetCount(TfVelmora& w) {
  int n = 0;
  for (TXMLElement* set = w.Content().FeaturesXML->GetFirstElementByName("FEATURE"); set;
       set = w.Content().FeaturesXML->GetNextElementByName(set))
    ++n;
  return n;
}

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
  // A click of the left button in the middle of the control, as the toolkit delivers it to the control's widget.
  static void ClickOn(TControl* control) {
    ASSERT_TRUE(control);
    const QPoint at(control->Width() / 2, control->Height() / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, control->ClientToScreen(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(WidgetOf(control), &e);
    }
  }
  MainWindowRun run;
};
