// The tile templates: how their parts are told apart and laid out, the caption over or below the picture,
// the thumbnail size a template gives, and the window's templates and splitter after creation.
#include "MainWindowRun.h"
#include "library/TileTemplates.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

const TTileMetrics kMetrics{2, 1, 4}; // backdrop edge, border, marker width

class TileTemplate : public ::testing::Test {
protected:
  template <class T> T* add(const QString& name, int left = 0, int top = 0, int width = 10, int height = 10) {
    auto* c = new T(&form);
    c->SetName(name);
    c->SetParent(tile);
    c->SetBounds(left, top, width, height);
    return c;
  }
  TForm form{nullptr};
  TPanel* tile = [this] {
    auto* p = new TPanel(&form);
    p->SetName("spDragTemplate");
    p->SetParent(&form);
    p->SetBounds(0, 0, 160, 130);
    return p;
  }();
};

TEST_F(TileTemplate, PartsAreToldApartAndLaidOutForTheWidth) {
  auto* backdrop = add<TShape>("sDropBack");
  auto* aligned = add<TShape>("sAligned");
  aligned->SetAlign(TAlign::alTop);
  auto* marker = add<TShape>("sMarker");
  marker->SetTag(1);
  auto* corner = add<TShape>("sCorner");
  corner->SetTag(2);
  add<TShape>("sDropMarker"); // a later untagged shape is not the backdrop
  auto* left = add<TSarnImageButton>("sibLeft", 0, 0, 16, 16);
  auto* right = add<TSarnImageButton>("sibRight", 0, 0, 18, 18);
  right->SetAnchors(akRight | akTop);
  auto* favorite = add<TSarnImageButton>("sibFavorite", 0, 0, 20, 20);
  favorite->SetTag(kFavoriteButtonTag);
  auto* picture = add<TImage>("iDrop");
  auto* overlay = add<TImage>("iDropTitleScreen", 30, 90, 50, 20);

  const TTileTemplateParts parts = SortTileTemplate(tile);
  EXPECT_EQ(parts.Backdrop, backdrop);
  EXPECT_EQ(parts.Marker, marker);
  EXPECT_EQ(parts.Corner, corner);
  EXPECT_EQ(parts.LeftCorner, left);
  EXPECT_EQ(parts.RightCorner, right);
  EXPECT_EQ(parts.Favorite, favorite);
  EXPECT_EQ(parts.Picture, picture);
  EXPECT_EQ(parts.Overlay, overlay);

  LayoutTileTemplate(tile, parts, kMetrics);
  // m = 160 - 2*2 - 2*1 - 4 = 150
  EXPECT_EQ(corner->BoundsRect(), QRect(107, 0, 53, 53));
  EXPECT_EQ(backdrop->BoundsRect(), QRect(1, 1, 154, 128));
  EXPECT_EQ(picture->BoundsRect(), QRect(3, 3, 150, 112));
  EXPECT_EQ(favorite->BoundsRect(), QRect(133, 3, 20, 20));
  EXPECT_EQ(right->BoundsRect(), QRect(62, 90, 18, 18));
  EXPECT_EQ(left->BoundsRect(), QRect(30, 90, 16, 16));
}

TEST_F(TileTemplate, TheFavouriteButtonTakesTheLookOfTheThumbnailSize) {
  add<TShape>("sDropBack");
  auto* favorite = add<TSarnImageButton>("sibFavorite", 0, 0, 20, 20);
  favorite->SetTag(kFavoriteButtonTag);
  add<TImage>("iDrop");
  auto* look = new TSarnImageButton(&form);
  look->SetBounds(0, 0, 24, 24);
  look->SetImageCount(3);
  LayoutTileTemplate(tile, SortTileTemplate(tile), kMetrics, look);
  EXPECT_EQ(favorite->BoundsRect(), QRect(129, 3, 24, 24)) << "at the picture's top-right, at the look's size";
  EXPECT_EQ(favorite->ImageCount(), 3);
  look->SetBounds(0, 0, 24, 30);
  look->SetImageCount(5);
  LayoutTileTemplate(tile, SortTileTemplate(tile), kMetrics, look);
  EXPECT_EQ(favorite->ImageCount(), 3) << "the same width: the button keeps its pictures";

  // The large button (24) from a size of 72, the medium one (20) from 60.
  const struct { int size, button; } sizes[] = {{0, 0}, {59, 0}, {60, 1}, {71, 1}, {72, 2}, {400, 2}};
  for (const auto& c : sizes)
    EXPECT_EQ(FavoriteButtonForSize(c.size, 20, 24), c.button) << c.size;
}

TEST_F(TileTemplate, ALonePictureIsItsOwnOverlayAndNothingMovesWithoutABackdrop) {
  auto* picture = add<TImage>("iDrop", 5, 6, 70, 50);
  const TTileTemplateParts parts = SortTileTemplate(tile);
  EXPECT_EQ(parts.Overlay, picture);
  LayoutTileTemplate(tile, parts, kMetrics);
  EXPECT_EQ(picture->BoundsRect(), QRect(5, 6, 70, 50));
}

TEST_F(TileTemplate, Caption) {
  const struct {
    int lines;
    bool overlap;
  } cases[] = {{0, false}, {0, true}, {2, false}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, overlap " << c.overlap);
    auto* backdrop = add<TShape>("sDropBack", 1, 1, 154, 128);
    auto* picture = add<TImage>("iDrop", 3, 4, 150, 112);
    auto* label = add<TSarnLabel>("lDropTitle", 0, 0, 10, 10);
    auto* screen = add<TImage>("iDropTitleScreen");
    label->SetAnchors(akLeft | akBottom);
    picture->SetAnchors(akLeft | akTop | akRight | akBottom);
    screen->Hide();
    SetTileCaption(tile, picture, label, screen, backdrop, {c.lines, c.overlap, 9, true, 3});

    EXPECT_EQ(label->Anchors(), akLeft | akBottom) << "anchors are kept";
    EXPECT_EQ(picture->Anchors(), akLeft | akTop | akRight | akBottom);
    EXPECT_EQ(label->Visible(), c.lines > 0);
    EXPECT_EQ(label->Tag(), c.lines);
    EXPECT_EQ(label->WordWrap(), c.lines > 1);
    EXPECT_EQ(label->Caption(), c.lines ? "Caption\rCaption" : "");
    const bool overlap = c.overlap && c.lines > 0;
    EXPECT_EQ(label->VCompress(), overlap ? 3 : 0);
    EXPECT_EQ(screen->Visible(), overlap);
    if (c.lines == 0) {
      EXPECT_EQ(tile->Height(), 2 * 4 + 112) << "as tall as the picture and twice its top";
    } else {
      EXPECT_GT(label->Height(), 1);
    }
    if (overlap) {
      EXPECT_EQ(label->BoundsRect(), QRect(3, 116 - label->Height(), 150, label->Height()));
      EXPECT_EQ(screen->BoundsRect(), label->BoundsRect());
      EXPECT_EQ(tile->Height(), 2 * 4 + 112);
    } else {
      EXPECT_EQ(label->BoundsRect(), QRect(1, 116, 2 * 2 + 150, label->Height()));
      EXPECT_EQ(tile->Height(), 2 * 4 + 112 + label->Height());
    }
    for (TControl* part : std::initializer_list<TControl*>{backdrop, picture, label, screen})
      delete part;
  }
}

TEST_F(TileTemplate, ThumbnailSize) {
  EXPECT_FALSE(ThumbnailSize(nullptr, kMetrics, 100).has_value());
  EXPECT_FALSE(ThumbnailSize(tile, kMetrics, 100).has_value()) << "no picture";
  add<TSarnImageButton>("sibFavorite"); // an image button is not the picture
  EXPECT_FALSE(ThumbnailSize(tile, kMetrics, 100).has_value());
  add<TImage>("iDrop", 3, 3, 150, 100);
  // width = 2*2 + 4*size/3 + 2*1 + 4, at least 80; height = size + 130 - 100
  const struct { int size, width; } cases[] = {{0, 80}, {52, 80}, {53, 80}, {54, 82}, {100, 143}};
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailSize(tile, kMetrics, c.size), QSize(c.width, c.size + 30)) << c.size;
}

TEST(PanelLayout, TheWindowsTemplatesAndSplitter) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  TfVelmora& w = *run.w;
  auto* dragTemplate = w.Named<TWinControl>("spDragTemplate");
  ASSERT_NE(w.spDragTemplateImage, nullptr);
  const TTileMetrics metrics = w.TileMetrics();
  EXPECT_EQ(metrics.MarkerWidth, w.Named<TControl>("sDropMarker")->Width());
  const int width = TileTemplateWidth(metrics, w.Named<TControl>("iDrop")->Width());
  EXPECT_EQ(dragTemplate->Width(), width);
  EXPECT_EQ(w.spDragTemplateImage->Width(), width);
  const auto thumbnail = w.GetThumbnailXY(w.spDragTemplateImage, 90);
  ASSERT_TRUE(thumbnail.has_value());
  EXPECT_GE(thumbnail->width(), 80);
  EXPECT_FALSE(w.GetThumbnailXY(nullptr, 90).has_value());

  // The options change the caption through the hook.
  w.odMain->SetIntgerValue("TextOnMovieTextLines", 0);
  TMainWindowHooks::Run(w.hooks.ResetTextOnIcons, false);
  EXPECT_FALSE(w.Named<TControl>("lDropTitle")->Visible());
  auto* picture = w.Named<TControl>("iDrop");
  EXPECT_EQ(dragTemplate->Height(), 2 * picture->Top() + picture->Height());

  auto* splitter = w.Named<TControl>("splitGroupViewer");
  auto* sequences = w.Named<TControl>("sbSequences");
  sequences->Hide();
  TMainWindowHooks::Run(w.hooks.setSplitterTitle, true);
  EXPECT_EQ(splitter->Height(), 2);
  EXPECT_FALSE(splitter->Enabled());
  EXPECT_EQ(splitter->Caption(), "");
  sequences->Show();
  TMainWindowHooks::Run(w.hooks.setSplitterTitle, false);
  EXPECT_EQ(splitter->Height(), 12);
  EXPECT_TRUE(splitter->Enabled());
  EXPECT_EQ(splitter->Caption(), "");
  w.lTitle->SetTag(3);
  TMainWindowHooks::Run(w.hooks.setSplitterTitle, true);
  EXPECT_EQ(splitter->Height(), w.lTitle->Height() + 3);
  EXPECT_EQ(splitter->Caption(), "My Presentations");
}

TEST(PanelLayout, ThePagePanelsFollowTheirSizeAndLearnTheyWereShown) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  // The album tile: its buttons on the corners of its preview picture, whatever its width.
  auto* album = w.Named<TControl>("spAlbum");
  album->SetWidth(album->Width() + 40);
  auto* preview = w.Named<TControl>("iFolderPreview");
  const QRect del = w.Named<TControl>("sibDeleteFolder")->BoundsRect();
  EXPECT_EQ(del.topLeft() + QPoint(del.width(), 0), preview->BoundsRect().topLeft() + QPoint(preview->Width(), 0));
  EXPECT_EQ(w.Named<TControl>("sibHideFolder")->BoundsRect().topLeft(), preview->BoundsRect().topLeft());

  auto* newAlbum = w.Named<TControl>("spNewAlbum");
  newAlbum->SetBounds(0, 0, 201, 151);
  auto* button = w.Named<TControl>("sibNewAlbum");
  EXPECT_EQ(button->Left(), (201 - button->Width()) / 2);
  EXPECT_EQ(button->Top(), (151 - button->Height() - w.Named<TControl>("lNewAlbum")->Height()) / 2);

  // The debug page: its memo keeps Page Down and Page Up; without the memo the item keys take them, once.
  auto* forward = w.Named<TAction>("aItemForward");
  auto* back = w.Named<TAction>("aItemBack");
  forward->SecondaryShortCuts().clear();
  back->SecondaryShortCuts().clear();
  int clicks = 0;
  w.hooks.pDebugTopClick = [&clicks] { ++clicks; };
  w.Named<TControl>("mXML")->Hide();
  for (int i = 0; i < 2; ++i)
    w.Named<TControl>("spDebug")->OnEndDock(w.spMovies, w.sp[riDebug], 0, 0);
  EXPECT_EQ(forward->SecondaryShortCuts().count("PageDown"), 1);
  EXPECT_EQ(back->SecondaryShortCuts().count("PageUp"), 1);
  EXPECT_EQ(clicks, 2);
  w.Named<TControl>("mXML")->Show();
  w.Named<TControl>("spDebug")->OnEndDock(nullptr, w.sp[riDebug], 0, 0);
  EXPECT_TRUE(forward->SecondaryShortCuts().isEmpty());
  EXPECT_TRUE(back->SecondaryShortCuts().isEmpty());

  // The session pages tell where they were shown from.
  QList<bool> shown;
  w.hooks.RefreshSessionLog = [&shown](bool changed) { shown << changed; };
  w.hooks.SessionPreviewShown = [&shown](bool fromLog) { shown << fromLog; };
  auto* log = w.Named<TControl>("spSessionLog");
  auto* preview2 = w.Named<TControl>("spSessionPreview");
  log->OnEndDock(log, log, 0, 0);
  log->OnEndDock(preview2, log, 0, 0);
  preview2->OnEndDock(log, preview2, 0, 0);
  preview2->OnEndDock(w.spMovies, preview2, 0, 0);
  EXPECT_EQ(shown, QList<bool>({false, true, true, false}));
}

// The pictures page shown with the user's presentations below the list.
class GroupViewer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Show());
    w.AdjustMainArea(w.Named<TAction>("aViewPictures"));
    sequences->Show();
    client = viewer->ClientHeight();
    ASSERT_GT(client, 300);
  }
  MainWindowRun run;
  TfVelmora& w = *run.w;
  TWinControl* viewer = w.Named<TWinControl>("spGroupViewer");
  TControl* sequences = w.Named<TControl>("sbSequences");
  TControl* splitter = w.Named<TControl>("splitGroupViewer");
  int client = 0;
};

TEST_F(GroupViewer, TheUsersPresentationsFitAndTheFittingStopsWhenNothingCanGive) {
  auto* tile = w.Named<TControl>("pDragPanelInfo");

  tile->SetHeight(0); // nothing to give up a round at a time: the first round ends it
  sequences->SetHeight(client + 50);
  w.spGroupViewerResize(viewer);
  EXPECT_EQ(sequences->Height(), client + 50);

  tile->SetHeight(30);
  w.spGroupViewerResize(viewer);
  auto* box = w.Named<TControl>("sbPictures");
  EXPECT_GE(client - (box->Height() + splitter->Height() + sequences->Height()), 0);
  EXPECT_LT(client - (box->Height() + splitter->Height() + sequences->Height()), 30)
      << "at most one round's height more than needed";
  EXPECT_LT(sequences->Height(), client + 50);
}

TEST_F(GroupViewer, TheSplitterKeepsATileAndAQuarterAboveAndATileBelow) {
  // One holder of tiles 100 high in the pictures' box, in place of the demo content's.
  w.TidySubPanels(nullptr, w.Named<TWinControl>("sbPictures"), false);
  auto* holder = new TPanel(&w);
  holder->SetParent(w.Named<TWinControl>("sbPictures"));
  auto* tile = new TPanel(&w);
  tile->SetParent(holder);
  tile->SetBounds(0, 0, 120, 100);
  const int room = viewer->Height() - viewer->Margins()->Top() - viewer->Margins()->Bottom();
  const struct {
    int splitterTop, expectedSequences;
  } cases[] = {
      {124, client - 125 - splitter->Height()}, // too high: the user's presentations give up the difference
      {125, client - 125 - splitter->Height()}, // a tile and a quarter: unchanged
      {room - splitter->Height() - 99, 100},    // less than a tile below: a tile
      {room - splitter->Height() - 100, -1},    // a tile below: unchanged
  };
  for (const auto& c : cases) {
    sequences->SetHeight(client - c.splitterTop - splitter->Height());
    ASSERT_EQ(splitter->Top(), c.splitterTop);
    const int before = sequences->Height();
    w.splitGroupViewerMoved(splitter);
    EXPECT_EQ(sequences->Height(), c.expectedSequences < 0 ? before : c.expectedSequences) << c.splitterTop;
  }
  delete holder;
}

} // namespace
