// The feature-set page and the set's name over the presentations in the main window on the demo content: a press
// and a release on a tile's edge, the name hidden while the presentations scroll, a set chosen from the drop-down
// (its list saved as build/tests/library/output/feature-set-list.png), and the update badge lighting its set up.
#include "../shell/LibraryWindow.h"
#include "tests/ScreenShot.h"
#include "foundation/xml/XMLModel.h"
#include "library/FeatureSetGrid.h"
#include "library/FeatureSetsView.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/ScrollingPopupMenu.h"

#include <QCursor>
#include <QListWidget>

namespace {

class FeatureSetPage : public LibraryWindow {
protected:
  void Show(const char* action) { ShowPage(action); }
};

// A press on a tile's edge and its release at the same point are a click on the tile; a release elsewhere, or on
// another tile's edge at the same point, is none.
TEST_F(FeatureSetPage, AnEdgePressAndReleaseAtOnePointClicksTheTile) {
  ASSERT_EQ(w().currentPage, riFeatureSet);
  const QList<TWinControl*> tiles = FeatureTiles(w());
  ASSERT_GE(tiles.size(), 2);
  TControl* edge = SubControl<TControl>(tiles[1], "sFeatureSetEdge");
  TControl* otherEdge = SubControl<TControl>(tiles[0], "sFeatureSetEdge");
  ASSERT_TRUE(edge && edge->OnMouseDown && edge->OnMouseUp);
  EXPECT_FALSE(SubControl<TControl>(tiles[1], "iFeatureSet")->BoundsRect().contains(QPoint(0, 0)))
      << "the picture leaves the edge free to press";
  const auto press = [](TControl* c, int x) { c->OnMouseDown(c, TMouseButton::mbLeft, 0, x, 1); };
  const auto release = [](TControl* c, int x) { c->OnMouseUp(c, TMouseButton::mbLeft, 0, x, 1); };
  press(edge, 1);
  release(edge, 4);
  release(edge, 1); // a release with no press before it
  press(otherEdge, 1);
  release(edge, 1);
  EXPECT_EQ(w().currentPage, riFeatureSet);
  press(edge, 1);
  release(edge, 1);
  EXPECT_EQ(w().currentPage, riPresentations);
  EXPECT_EQ(w().Content().PresentationsXML,
            reinterpret_cast<TXMLElement*>(SubControl<TControl>(tiles[1], "iFeatureSet")->Tag()));
}

// Scrolling the presentations hides the set's name over them; it comes back once the scrolling has stopped.
TEST_F(FeatureSetPage, ScrollingThePresentationsHidesTheSetName) {
  w().SetBounds(0, 0, 1200, 420);
  w().FeatureSets().SetFeatureNameTransparency(true);
  Show("aViewPresentations");
  auto* box = w().Named<TScrollBox>("sbPresentations");
  ASSERT_TRUE(ProcessUntil([&] { return w().FeatureSets().NamePanel()->Visible() && box->VertScrollBarVisible(); }));
  const int at = box->VertScrollPosition();
  box->SetVertScrollPosition(at + 30);
  ASSERT_NE(box->VertScrollPosition(), at);
  EXPECT_FALSE(w().FeatureSets().NamePanel()->Visible());
  EXPECT_TRUE(w().Named<TTimer>("tFeatureSetName")->Enabled());
  EXPECT_TRUE(ProcessUntil([&] { return w().FeatureSets().NamePanel()->Visible(); }));
}

TScrollingPopupForm* OpenList() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TScrollingPopupForm*>(Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// The set's drop-down over the presentations lists every set, as far down as the lists reach, and a set chosen in
// it with the mouse has its presentations shown.
TEST_F(FeatureSetPage, ChoosingASetFromItsDropDown) {
  Show("aViewPresentations");
  auto* names = w().Named<TSarnDropdown>("sddFeatureName");
  ASSERT_TRUE(ProcessUntil([&] { return names->Showing(); }));
  ClickOn(names->Button());
  TScrollingPopupForm* list = OpenList();
  ASSERT_TRUE(list);
  EXPECT_EQ(names->DropdownMenu()->ScrollingPopupCount(), FeatureSetCount(w()));
  EXPECT_GE(list->ListBox()->Height(), FeatureSetCount(w()) * names->CaptionLabel()->Height());
  SaveShot(ShotOf(w()), QStringLiteral("library"), QStringLiteral("feature-set-list.png"));
  // The second set, clicked: a press and a release on its row.
  TXMLElement* second = w().Content().FeaturesXML->GetElement(1);
  ASSERT_NE(w().FeatureSets().Current(), second);
  QWidget* rows = WidgetOf<QListWidget>(list->ListBox())->viewport();
  const QPoint at = rows->mapFrom(WidgetOf(list->ListBox()), list->ListBox()->ItemRect(1).center());
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, rows->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &e);
  }
  EXPECT_TRUE(ProcessUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w().FeatureSets().Current() == second && !OpenList();
  }));
  EXPECT_EQ(w().currentPage, riPresentations);
  EXPECT_EQ(names->Selected(), w().Content().DisplayNameFromXML(second));
}

// A tile per set, with the update badge only where its set has updates; a set that goes loses its tile at the next
// build.
TEST_F(FeatureSetPage, ATilePerSetWithItsBadgeAndOneFewerWhenASetGoes) {
  ASSERT_EQ(w().currentPage, riFeatureSet);
  const QList<TWinControl*> tiles = FeatureTiles(w());
  ASSERT_EQ(tiles.size(), FeatureSetCount(w()));
  for (TWinControl* tile : tiles) {
    auto* set = reinterpret_cast<TXMLElement*>(SubControl<TControl>(tile, "iFeatureSet")->Tag());
    ASSERT_TRUE(set) << tile->Name().toStdString();
    EXPECT_EQ(SubControl<TControl>(tile, "sFeaturesetUpdateCount")->Visible(),
              !FeatureSetUpdateBadge(set->GetAttribute("UPDATES")).isEmpty())
        << set->GetAttribute("Name").toStdString();
  }
  w().Content().Removals().Delete(reinterpret_cast<TXMLElement*>(SubControl<TControl>(tiles[0], "iFeatureSet")->Tag()));
  w().FeatureSets().BuildTiles();
  EXPECT_EQ(FeatureTiles(w()).size(), tiles.size() - 1);
}

// The pointer on a set's update badge lights the set up as on its picture, and leaving it puts the light out.
TEST_F(FeatureSetPage, TheUpdateBadgeLightsItsSetUp) {
  ASSERT_EQ(w().currentPage, riFeatureSet);
  TWinControl* tile = nullptr;
  for (TWinControl* t : FeatureTiles(w()))
    if (!tile && SubControl<TControl>(t, "sFeaturesetUpdateCount")->Visible()) tile = t;
  ASSERT_TRUE(tile) << "the demo content has a set with updates";
  TControl* badge = SubControl<TControl>(tile, "sFeaturesetUpdateCount");
  auto* overlay = SubControl<TControl>(tile, "iFeatureSetOverlay");
  ASSERT_FALSE(overlay->Visible());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(WidgetOf(badge), &enter);
  EXPECT_TRUE(overlay->Visible());
  QCursor::setPos(0, 0); // over the title bar, away from the tile
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(WidgetOf(badge), &leave);
  EXPECT_FALSE(overlay->Visible());
}

} // namespace
