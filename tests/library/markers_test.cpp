// The tag shape of a tile: its corner, colour and shape from the MARKER text, and its place kept when the tile
// is resized; the MARKER text read and written.
#include "tests/platform/UiTestEnvironment.h"

#include "library/Markers.h"
#include "library/lists/MarkerShape.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/SarnShape.h"

namespace {
// Puts a TSarnShape marker in a 100x80 tile over an image at (10,10) sized 80x60 and anchored on
// all sides. It checks what SetMarkerShape makes of a MARKER text: whether the marker shows, its
// shape, its colour and the corner of the image it sits in. The Markers test reads and writes the
// same text through MarkerFromText and MarkerToText, without any controls.
class MarkerShape : public ::testing::Test {
protected:
  void SetUp() override {
    tile = new TPanel(&form);
    tile->SetParent(&form);
    tile->SetBounds(0, 0, 100, 80);
    image = new TImage(&form);
    image->SetParent(tile);
    image->SetBounds(10, 10, 80, 60);
    image->SetAnchors(akLeft | akTop | akRight | akBottom);
    shape = new TSarnShape(&form);
    shape->SetParent(tile);
  }
  QRect Image() const { return QRect(image->Left(), image->Top(), image->Width(), image->Height()); }
  QRect Shape() const { return QRect(shape->Left(), shape->Top(), shape->Width(), shape->Height()); }
  TForm form{nullptr};
  TPanel* tile = nullptr;
  TImage* image = nullptr;
  TSarnShape* shape = nullptr;
};
} // namespace

TEST_F(MarkerShape, BottomRightSquareStaysInItsCorner) {
  SetMarkerShape(shape, image, "BR:$000000FF:Square");
  EXPECT_TRUE(shape->Visible());
  EXPECT_EQ(shape->Shape(), TSarnShapeType::sstSquare);
  EXPECT_EQ(shape->Brush()->Color(), 0x0000FF);
  EXPECT_EQ(shape->Pen()->Color(), 0x0000FF);
  // The marker is 20 by 15 and its bottom-right meets the image's: 10+80-20 is 70 and 10+60-15 is
  // 55.
  EXPECT_EQ(Shape(), QRect(70, 55, 20, 15));
  tile->SetBounds(0, 0, 140, 100);
  ASSERT_EQ(Image(), QRect(10, 10, 120, 80));
  // The anchors grow the image by 40 by 20, and the marker must follow the image's bottom-right
  // corner rather than stay at (70,55).
  EXPECT_EQ(Shape().bottomRight(), Image().bottomRight());
}

TEST_F(MarkerShape, CornersShapesAndBadValues) {
  const struct {
    const char* text;
    QPoint topLeft;
    TSarnShapeType type;
    TColor color;
  } cases[] = {
      {"TL:$00FF0000:NWTriangle", {10, 10}, TSarnShapeType::sstNWTriangle, 0xFF0000},
      {"TR:$0000FF00:NETriangle", {70, 10}, TSarnShapeType::sstNETriangle, 0x00FF00},
      {"BL:$00123456:SWTriangle", {10, 55}, TSarnShapeType::sstSWTriangle, 0x123456},
      {"BR:$00000000:SETriangle", {70, 55}, TSarnShapeType::sstSETriangle, 0},
      {"XX:red:Blob", {10, 10}, TSarnShapeType::sstCircle, 0x57CCFD}, // all unknown
      {"TR:$1G:Circle", {70, 10}, TSarnShapeType::sstCircle, 0x57CCFD},
  };
  for (const auto& c : cases) {
    SetMarkerShape(shape, image, c.text);
    EXPECT_TRUE(shape->Visible()) << c.text;
    EXPECT_EQ(Shape().topLeft(), c.topLeft) << c.text;
    EXPECT_EQ(shape->Shape(), c.type) << c.text;
    EXPECT_EQ(shape->Brush()->Color(), c.color) << c.text;
  }
  // An empty text hides the marker.
  SetMarkerShape(shape, image, "");
  EXPECT_FALSE(shape->Visible());
}

TEST(Markers, TextRoundTrip) {
  struct {
    const char* text;
    bool shown;
    TMarkerCorner corner;
    uint32_t color;
    TMarkerShape shape;
  } cases[] = {
      {"BR:$000000FF:Square", true, mcBottomRight, 0xFF, msSquare},
      {"TR:$00FF0000:NWTriangle", true, mcTopRight, 0xFF0000, msNWTriangle},
      {"XX:nonsense:Hexagon", true, mcTopLeft, 0x57CCFD, msCircle},
      {"", false, mcTopLeft, 0x57CCFD, msCircle},
  };
  for (const auto& c : cases) {
    const TItemMarker m = MarkerFromText(c.text);
    EXPECT_EQ(m.shown, c.shown) << c.text;
    EXPECT_EQ(m.corner, c.corner) << c.text;
    EXPECT_EQ(m.color, c.color) << c.text;
    EXPECT_EQ(m.shape, c.shape) << c.text;
  }
  EXPECT_EQ(MarkerToText(MarkerFromText("BL:$0057CCFD:SETriangle")), QString("BL:$0057CCFD:SETriangle"));
  // A default marker is not shown and writes as empty text.
  EXPECT_EQ(MarkerToText(TItemMarker{}), QString());
}
