// The tag of an item in a user presentation, chosen from its tile's context menu: the menu shows the tile's tag,
// its choices change only that tile's MARKER and shape, and it opens on the user's presentations only. Pictures of
// the open menu and of a tagged tile are saved as build/tests/shell/output/marker-*.png.
#include "LibraryWindow.h"
#include "library/ListsView.h"
#include "ModalAnswer.h"
#include "tests/ScreenShot.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Graphic.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnShape.h"

#include <QColorDialog>
#include <QContextMenuEvent>

namespace {
class MarkerMenu : public LibraryWindow {
protected:
  void SetUp() override {
    LibraryWindow::SetUp();
    ShowPage("aViewAnimations");
    w().Lists().RefreshSequences(false);
    for (TDragPanel* p : GroupPanels(w().Named<TWinControl>("sbSequences")))
      if (PanelTiles(p).size() >= 2) {
        tile = PanelTiles(p)[0];
        decoy = PanelTiles(p)[1];
        break;
      }
    ASSERT_TRUE(tile) << "the demo content has a presentation of the user's with two items";
    auto* menu = w().Named<TPopupMenu>("pmContext");
    const TNotifyEvent reflect = menu->OnPopup;
    menu->OnPopup = [this, reflect](TObject* s) {
      ++popups;
      reflect(s);
    };
  }
  static TControl* Thumbnail(TWinControl* t) { return GetSubControlByName(t, "iDrop"); }
  static TSarnShape* Shape(TWinControl* t) { return dynamic_cast<TSarnShape*>(GetSubControlByName(t, "sDecoration")); }
  static QString Marker(TWinControl* t) { return ElementOf(t)->GetAttribute("MARKER"); }
  void Tag(TWinControl* t, const QString& marker) {
    ElementOf(t)->SetAttribute("MARKER", marker);
    w().Lists().setMarkerShape(t);
  }
  bool Checked(const char* action) { return w().Named<TAction>(action)->Checked(); }
  // Right-clicks the control's middle; Answer gets the menu when it opens (and must close it).
  void RightClick(TControl* c, const std::function<void(QMenu*)>& answer) {
    ModalAnswer<QMenu> user(answer);
    const QPoint local(c->Width() / 2, c->Height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, local, c->ClientToScreen(local));
    QApplication::sendEvent(WidgetOf(c), &e);
  }
  // Opens the tile's menu and picks the item with that text.
  void Choose(TWinControl* t, const QString& text) {
    RightClick(Thumbnail(t), [&](QMenu* menu) {
      QAction* item = MenuAction(menu, text);
      ASSERT_TRUE(item) << text.toStdString();
      item->trigger();
      menu->close();
    });
  }
  TWinControl* tile = nullptr;
  TWinControl* decoy = nullptr;
  int popups = 0;
};

TEST_F(MarkerMenu, TheMenuShowsTheTilesTag) {
  const struct {
    const char* marker;
    bool tagged;
    const char* shape;
    const char* corner;
    int color;
  } cases[] = {
      {"BR:$000000FF:Square", true, "aShapeSquare", "aShapeBottomRight", 0x0000FF},
      {"TR:$0000FF00:NETriangle", true, "aShapeNE", "aShapeTopRight", 0x00FF00},
      {"BL:$00123456:Blob", true, "aShapeCircle", "aShapeBottomLeft", 0x123456},
      {"TL:$00FF0000:SWTriangle", true, "aShapeSW", "aShapeTopLeft", 0xFF0000},
      {"", false, "aShapeCircle", "aShapeTopLeft", 0x57CCFD},
  };
  Tag(decoy, "BR:$00000000:SETriangle");
  for (const auto& c : cases) {
    Tag(tile, c.marker);
    bool tagItemShown = false;
    RightClick(Thumbnail(tile), [&](QMenu* menu) {
      tagItemShown = MenuAction(menu, "Tag item")->isChecked();
      menu->close();
    });
    EXPECT_EQ(tagItemShown, c.tagged) << c.marker;
    EXPECT_EQ(Checked("aContextTagItem"), c.tagged) << c.marker;
    EXPECT_TRUE(Checked(c.shape)) << c.marker;
    EXPECT_TRUE(Checked(c.corner)) << c.marker;
    EXPECT_EQ(w().Named<TAction>("aContextSelectColor")->Tag(), c.color) << c.marker;
  }
  EXPECT_EQ(popups, 5);
}

TEST_F(MarkerMenu, ChoicesChangeOnlyThatTilesTag) {
  Tag(tile, "BR:$000000FF:Square");
  Tag(decoy, "TL:$00FF0000:Circle");
  // The picture once the tile's thumbnail replaced the loading one.
  TGraphic* loading = w().Named<TImage>("iImageLoading")->Picture()->Graphic();
  auto* thumbnail = dynamic_cast<TImage*>(Thumbnail(tile));
  ProcessUntil([&] {
    const TGraphic* g = thumbnail->Picture()->Graphic();
    return g && (!loading || g->ToImage() != loading->ToImage());
  });
  SaveShot(ShotOf(*tile), "shell", "marker-tile.png");
  RightClick(Thumbnail(tile), [](QMenu* menu) {
    SaveShot(menu->grab().toImage(), "shell", "marker-menu.png");
    QMenu* location = MenuAction(menu, "Location")->menu();
    location->adjustSize();
    SaveShot(location->grab().toImage(), "shell", "marker-menu-location.png");
    menu->close();
  });

  Choose(tile, "Top Right");
  EXPECT_EQ(Marker(tile), "TR:$000000FF:Square");
  const QRect image = Thumbnail(tile)->BoundsRect();
  EXPECT_EQ(Shape(tile)->BoundsRect().topRight(), image.topRight()) << "the shape moved with its corner";
  Choose(tile, "SW Triangle");
  EXPECT_EQ(Marker(tile), "TR:$000000FF:SWTriangle");
  EXPECT_EQ(Shape(tile)->Shape(), TSarnShapeType::sstSWTriangle);

  // The colour dialog starts with the tag's colour; the colour chosen becomes the tag's.
  QColor offered;
  ModalAnswer<QColorDialog> user([&](QColorDialog* dialog) {
    offered = dialog->currentColor();
    dialog->setCurrentColor(QColor(0, 0x80, 0));
    dialog->accept();
  });
  Choose(tile, "Color...");
  EXPECT_EQ(offered, QColor(0xFF, 0, 0));
  EXPECT_EQ(Marker(tile), "TR:$00008000:SWTriangle");
  EXPECT_EQ(Shape(tile)->Brush()->Color(), 0x008000);
  EXPECT_EQ(Marker(decoy), "TL:$00FF0000:Circle");

  // Unchecking "Tag item" takes the tag away; checking it again brings back a default one.
  Choose(tile, "Tag item");
  EXPECT_FALSE(ElementOf(tile)->hasAttribute("MARKER"));
  EXPECT_FALSE(Shape(tile)->Visible());
  Choose(tile, "Tag item");
  EXPECT_EQ(Marker(tile), "TL:$0057CCFD:Circle");
  EXPECT_TRUE(Shape(tile)->Visible());
  EXPECT_EQ(Marker(decoy), "TL:$00FF0000:Circle");
}

TEST_F(MarkerMenu, NoMenuOutsideTheUsersPresentations) {
  // The animations' page is shown; the presentation templates' next.
  const char* pages[][2] = {{nullptr, "sbMovies"}, {"aViewPresentations", "sbPresentations"}};
  for (const auto& [page, name] : pages) {
    if (page) ShowPage(page);
    TWinControl* other = nullptr;
    for (TDragPanel* p : GroupPanels(w().Named<TWinControl>(name)))
      if (!other && !PanelTiles(p).isEmpty()) other = PanelTiles(p).first();
    ASSERT_TRUE(other) << name;
    RightClick(Thumbnail(other), [](QMenu* menu) { menu->close(); });
    EXPECT_EQ(popups, 0) << name;
  }
  RightClick(Thumbnail(tile), [](QMenu* menu) { menu->close(); });
  EXPECT_EQ(popups, 1);
}
} // namespace
