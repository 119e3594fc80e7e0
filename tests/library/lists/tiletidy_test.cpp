// Emptying a list's scroll box: two holders of tiles cloned from registered templates, one tile with a
// picture waiting for its thumbnail, and a caption child that must never reach a pool.
#include "AddControl.h"
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "library/lists/TileTidy.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/templates/TemplateClone.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// Builds a form with two registered templates, an information panel holding a caption and a tile
// panel holding an image, then fills the scroll box with two holders that each carry one clone of
// both. SetUp also gives the second holder an extra label and queues a thumbnail request on its
// tile's picture, so the image cache starts each test with one pending action. The tests run
// TidySubPanels and read the clone pools through TemplateCloneReport. TearDown resets the pools
// and clears the global image-files pointer so nothing carries over between tests.
class TileTidy : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalImageFiles = &tree;
    cache.SetCacheDir(dir.filePath("thumbCache"));
    TBitmap loading(1, 1);
    TPicture placeholder;
    placeholder.SetGraphic(&loading);
    cache.SetLoadingImage(&placeholder);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(dir.filePath("a.png")));

    info = AddControl<TPanel>(form, &form, "pDragPanelInfo");
    AddControl<TLabel>(form, info, "lCaption");
    tileTemplate = AddControl<TPanel>(form, &form, "spDragTemplate");
    AddControl<TImage>(form, tileTemplate, "iDrop");
    RegisterTemplate(info, 0);
    RegisterTemplate(tileTemplate, 0);
    box = AddControl<TScrollBox>(form, &form, "sbMovies");
    for (const char* name : {"holder1", "holder2"}) {
      auto* holder = AddControl<TPanel>(form, box, name);
      GetTemplateClone(info, QString(), holder);
      GetTemplateClone(tileTemplate, QString(), holder)->SetTag(1000);
    }
    auto* second = static_cast<TWinControl*>(box->Controls(1));
    AddControl<TLabel>(form, second, "lCaptionCount");
    // Inside holder2 the tile clone is child 1, after the information clone, and its child 0 is
    // the cloned image whose picture receives the thumbnail.
    picture = static_cast<TImage*>(static_cast<TWinControl*>(second->Controls(1))->Controls(0))->Picture();
    // Held: the worker is never woken, so the request waits until it is withdrawn.
    cache.GetThumbnailNoWait(dir.filePath("a.png"), QSize(20, 20), picture, true);
  }
  void TearDown() override {
    ResetTemplateClones();
    GlobalImageFiles = nullptr;
  }
  QStringList pools() const {
    QStringList lines;
    TemplateCloneReport(lines);
    return lines;
  }

  QTemporaryDir dir;
  TSarnImageFiles tree;
  TImageCache cache{nullptr};
  TForm form{nullptr};
  TPanel *info = nullptr, *tileTemplate = nullptr;
  TScrollBox* box = nullptr;
  TPicture* picture = nullptr;
};

TEST_F(TileTidy, RecyclingPoolsTheClonesAndFreesHoldersAndCaptions) {
  ASSERT_EQ(cache.PendingActions(), 1);
  // With recycling on, both clone kinds go back to their pools and the queued thumbnail is
  // withdrawn, while the holders and lCaptionCount, which come from no template, are freed.
  TidySubPanels({info, "lCaption", &cache}, tileTemplate, box, true);
  EXPECT_EQ(box->ControlCount(), 0);
  EXPECT_EQ(cache.PendingActions(), 0) << "the tile's picture was given back";
  for (const char* freed : {"holder1", "holder2", "lCaptionCount"})
    EXPECT_EQ(form.FindComponent(freed), nullptr) << freed;
  EXPECT_EQ(pools(), QStringList({"Template Clone: pDragPanelInfo has 2/2", "Template Clone: spDragTemplate has 2/2"}));
  // A pooled tile aligns its children again when it is used.
  auto* tile = static_cast<TWinControl*>(GetTemplateClone(tileTemplate, QString(), box));
  // The template and the reused clone get the same alignment and bounds, so equal widths show that
  // the clone's child was laid out again.
  for (TWinControl* panel : {static_cast<TWinControl*>(tileTemplate), tile}) {
    panel->Controls(0)->SetAlign(TAlign::alClient);
    panel->SetBounds(0, 0, 50, 40);
  }
  EXPECT_EQ(tile->Controls(0)->Width(), tileTemplate->Controls(0)->Width());
}

TEST_F(TileTidy, WithoutRecyclingOnlyTheInformationAreasArePooled) {
  TidySubPanels({info, "lCaption", &cache}, tileTemplate, box, false);
  EXPECT_EQ(box->ControlCount(), 0);
  EXPECT_EQ(cache.PendingActions(), 0);
  // Next to the 2/2 of the recycling test, the tile pool's 0/2 shows that its first number counts
  // clones given back, and here none were.
  EXPECT_EQ(pools(), QStringList({"Template Clone: pDragPanelInfo has 2/2", "Template Clone: spDragTemplate has 0/2"}));
  EXPECT_EQ(form.FindComponent("spDragTemplate_Clone_0"), nullptr);
}

} // namespace
