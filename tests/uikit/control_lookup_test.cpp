// The control helpers of tiles over a small tree of them: sub-controls by class and name, the control
// under a point, and the content element a sender stands for.
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/xml/XMLModel.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/ExtCtrls.h"

namespace {

// A form holding, in this order: a picture, a hidden panel and a tile. The tile holds a picture and
// three panels whose names try the suffix rule.
class ControlLookup : public ::testing::Test {
protected:
  template <class T> T* add(TWinControl* parent, const QString& name, const QRect& r) {
    auto* c = new T(&form);
    c->SetName(name);
    c->SetBoundsRect(r);
    c->SetParent(parent);
    return c;
  }
  void SetUp() override {
    form.SetBounds(0, 0, 300, 200);
    formImage = add<TImage>(&form, "formImage", {0, 0, 10, 10});
    add<TPanel>(&form, "hiddenPanel", {0, 0, 300, 200})->Hide();
    tile = add<TPanel>(&form, "tilePanel", {20, 20, 100, 80});
    tileImage = add<TImage>(tile, "tilePicture", {0, 0, 8, 8});
    add<TPanel>(tile, "TitleBoxTitle", {50, 50, 10, 10});
    title = add<TPanel>(tile, "BoxTitle", {10, 10, 30, 20});
    add<TPanel>(tile, "boxtitle2", {60, 60, 10, 10});
    tile->SetTag(reinterpret_cast<intptr_t>(&tileElement));
  }
  TForm form{nullptr};
  TImage* formImage = nullptr;
  TPanel* tile = nullptr;
  TImage* tileImage = nullptr;
  TPanel* title = nullptr;
  TXMLElement tileElement, titleElement;
};

TEST_F(ControlLookup, SubControlsByClassAndName) {
  EXPECT_EQ(GetSubImage(&form), formImage);
  EXPECT_EQ(GetSubImage(tile), tileImage);
  EXPECT_EQ(GetSubImage(title), nullptr);
  EXPECT_EQ(GetSubImage(nullptr), nullptr);
  struct Case {
    const char* part;
    const char* byName;     // GetSubControlByName, "" for none
    const char* byFragment; // GetSubControlByNameFragment
  };
  const Case cases[] = {
      {"Title", "BoxTitle", "TitleBoxTitle"}, // the first occurrence must be the ending
      {"Picture", "tilePicture", "tilePicture"},
      {"title", "", "boxtitle2"}, // with case
      {"Box", "", "TitleBoxTitle"},
      {"Panel", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TControl* byName = GetSubControlByName(tile, c.part);
    TControl* byFragment = GetSubControlByNameFragment(tile, c.part);
    EXPECT_EQ(byName != nullptr ? byName->Name() : QString(), c.byName);
    EXPECT_EQ(byFragment != nullptr ? byFragment->Name() : QString(), c.byFragment);
  }
}

TEST_F(ControlLookup, ControlAtAPoint) {
  struct Case {
    QPoint point; // in the form's client coordinates
    TControl* expected;
  };
  const Case cases[] = {
      {{5, 5}, &form},   // over a picture: pictures are not searched, the hidden panel is skipped
      {{22, 22}, tile},  // over the tile's picture
      {{35, 35}, title}, // the title's own point (5, 5)
      {{119, 99}, tile}, {{120, 99}, &form}, {{-1, 5}, nullptr}, {{300, 5}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
    EXPECT_EQ(MyControlAtPos(&form, c.point), c.expected);
  }
  EXPECT_EQ(MyControlAtPos(tile, {15, 15}), title);
  EXPECT_EQ(MyControlAtPos(nullptr, {0, 0}), nullptr);
}

TEST_F(ControlLookup, SenderElementUpTheParents) {
  struct Case {
    const char* what;
    intptr_t titleTag;
    TObject* sender;
    const char* templateName;
    TXMLElement* expected;
  };
  const auto own = reinterpret_cast<intptr_t>(&titleElement);
  const Case cases[] = {
      {"own element", own, title, "", &titleElement},
      {"no tag: the tile's", 0, title, "", &tileElement},
      {"a tag of 100 is no element", 100, title, "", &tileElement},
      {"a picture in the tile", own, tileImage, "", &tileElement},
      {"nothing up to the form", 0, formImage, "", nullptr},
      {"the template itself", own, title, "BoxTitle", nullptr},
      {"another template's name", own, title, "boxtitle", &titleElement},
      {"no sender", own, nullptr, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    title->SetTag(c.titleTag);
    EXPECT_EQ(effectiveSenderXML(c.sender, c.templateName), c.expected);
  }
}

} // namespace

TEST(ControlLookupFree, PartsNamedWithAFragmentAfterTheFirstCharacterAreFreed) {
  TPanel panel(nullptr);
  for (const char* name : {"sibFavorite", "FavoriteFirst", "lCaption", "sibPresentationFavoriteVisibleDupable"}) {
    auto* c = new TPanel(&panel);
    c->SetName(name);
    c->SetParent(&panel);
  }
  deleteComponentByPartialName(&panel, "Favorite");
  QStringList left;
  for (int i = 0; i < panel.ControlCount(); ++i)
    left << panel.Controls(i)->Name();
  EXPECT_EQ(left, QStringList({"FavoriteFirst", "lCaption"}));
}
