// The tile templates: how their parts are told apart and laid out, the caption over or below the picture,
// the thumbnail size a template gives, and the window's templates and splitter after creation.
#include "MainWindowRun.h"
#include "library/ListsView.h"
#include "library/TileTemplates.h"
#include "shell/ControlPanelLayout.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "playback/ViewerView.h"
#include "foundation/xml/XMLModel.h"
#include "sessions/SessionsView.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnGradient.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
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
  ASSERT_NE(w.Lists().spDragTemplateImage, nullptr);
  const TTileMetrics metrics = w.Lists().TileMetrics();
  EXPECT_EQ(metrics.MarkerWidth, w.Named<TControl>("sDropMarker")->Width());
  const int width = TileTemplateWidth(metrics, w.Named<TControl>("iDrop")->Width());
  EXPECT_EQ(dragTemplate->Width(), width);
  EXPECT_EQ(w.Lists().spDragTemplateImage->Width(), width);
  const auto thumbnail = w.Lists().GetThumbnailXY(w.Lists().spDragTemplateImage, 90);
  ASSERT_TRUE(thumbnail.has_value());
  EXPECT_GE(thumbnail->width(), 80);
  EXPECT_FALSE(w.Lists().GetThumbnailXY(nullptr, 90).has_value());

  // The options change the caption through the hook.
  w.odMain->SetIntgerValue("TextOnMovieTextLines", 0);
  w.Lists().ResetTextOnIcons(false);
  EXPECT_FALSE(w.Named<TControl>("lDropTitle")->Visible());
  auto* picture = w.Named<TControl>("iDrop");
  EXPECT_EQ(dragTemplate->Height(), 2 * picture->Top() + picture->Height());

  auto* splitter = w.Named<TControl>("splitGroupViewer");
  auto* sequences = w.Named<TControl>("sbSequences");
  sequences->Hide();
  w.Lists().setSplitterTitle(true);
  EXPECT_EQ(splitter->Height(), 2);
  EXPECT_FALSE(splitter->Enabled());
  EXPECT_EQ(splitter->Caption(), "");
  sequences->Show();
  w.Lists().setSplitterTitle(false);
  EXPECT_EQ(splitter->Height(), 12);
  EXPECT_TRUE(splitter->Enabled());
  EXPECT_EQ(splitter->Caption(), "");
  w.lTitle->SetTag(3);
  w.Lists().setSplitterTitle(true);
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
  // Each showing of the page starts at the first tree (the top panel's caption names it).
  auto* top = w.Named<TPanel>("pDebugTop");
  w.Named<TControl>("mXML")->Hide();
  for (int i = 0; i < 2; ++i) {
    top->SetCaption("Session");
    w.pages.View(riDebug)->PageShown(riMovies);
    EXPECT_EQ(top->Caption(), "Main");
  }
  EXPECT_EQ(forward->SecondaryShortCuts().count("PageDown"), 1);
  EXPECT_EQ(back->SecondaryShortCuts().count("PageUp"), 1);
  w.Named<TControl>("mXML")->Show();
  w.pages.View(riDebug)->PageShown(riNone);
  EXPECT_TRUE(forward->SecondaryShortCuts().isEmpty());
  EXPECT_TRUE(back->SecondaryShortCuts().isEmpty());

  // The session pages are rebuilt when shown: the log's rows follow its entries, and the preview takes the title of
  // the session it shows, from whichever page they were shown.
  auto* grid = w.Named<TDrawGrid>("dgSessionLog");
  TXMLElement* entries = w.Content().SessionRecordXML;
  for (TRefreshItem from : {riSessionLog, riSessionPreview}) {
    entries->NewElement("Image")->SetAttribute("DISPLAYNAME", "Lower jaw");
    w.pages.View(riSessionLog)->PageShown(from);
    EXPECT_EQ(grid->RowCount(), w.Sessions().Recorder().RowCount());
  }
  for (TRefreshItem from : {riSessionLog, riMovies}) {
    w.pages.SetTitle(riSessionPreview, {});
    w.pages.View(riSessionPreview)->PageShown(from);
    Application()->ProcessMessages();
    EXPECT_TRUE(w.pages.Title(riSessionPreview).startsWith("Review/Edit Session Notes"));
  }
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
  w.Lists().spGroupViewerResize();
  EXPECT_EQ(sequences->Height(), client + 50);

  tile->SetHeight(30);
  w.Lists().spGroupViewerResize();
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
    w.Lists().splitGroupViewerMoved();
    EXPECT_EQ(sequences->Height(), c.expectedSequences < 0 ? before : c.expectedSequences) << c.splitterTop;
  }
  delete holder;
}

TEST(ControlColumn, TheMiddleGroupsSpreadWithAGapOfAtMostForty) {
  const std::optional<int> none;
  const struct {
    int limit;
    TControlGroupHeights heights;
    int gap;
    std::array<int, kControlGroups> tops; // of the visible groups
    bool filled;
  } cases[] = {
      // Three groups of 10 below y 0: the gap is a quarter of the room left, up to 40.
      {190, {10, 10, 10}, 40, {40, 90, 140}, true},  // exactly 40: no excess
      {194, {10, 10, 10}, 40, {42, 94, 144}, true},  // 41 capped: the excess goes half above, half below the first
      {195, {10, 10, 10}, 40, {42, 95, 145}, true},  // an odd excess: the larger half below the first group
      {186, {10, 10, 10}, 39, {39, 88, 137}, true},  // below the cap: even spacing
      {189, {10, 10, 10}, 39, {40, 91, 140}, true},  // with the remainder split as the excess
      {190, {10, none, 10}, 40, {45, 0, 95}, false}, // two groups: the last gap does not reach the limit
      {190, {none, 10, 10}, 40, {0, 45, 95}, false}, // each group keeps its own spacing when one is hidden
      {40, {10, 10, 10}, 2, {3, 16, 28}, true},      // a tight panel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", visible " << bool(c.heights[0]) << bool(c.heights[1])
                                    << bool(c.heights[2]));
    const TControlColumn column = SpreadControlColumn(0, c.limit, c.heights);
    EXPECT_EQ(column.Gap, c.gap);
    for (int i = 0; i < kControlGroups; ++i)
      if (c.heights[size_t(i)]) {
        EXPECT_EQ(column.Tops[size_t(i)], c.tops[size_t(i)]) << i;
      }
    EXPECT_EQ(column.Filled, c.filled);
  }
  EXPECT_EQ(SpreadControlColumn(100, 1000, {96, 104, 96}).Tops, (std::array<int, kControlGroups>{362, 720, 864}))
      << "measured from the top given";
}

TEST(ControlColumn, RowsAreCentredAcrossTheSpanAndBadgesOnTheirButtons) {
  TForm form{nullptr};
  auto add = [&form](int width, int height) {
    auto* c = new TPanel(&form);
    c->SetParent(&form);
    c->SetBounds(500, 500, width, height);
    return c;
  };
  TControl *span = add(101, 5), *a = add(20, 8), *hidden = add(30, 8), *b = add(10, 6);
  hidden->Hide();
  HSpace({a, hidden, b}, -6, 7, span);
  // (101 - 30) div 2 = 35, less 6; the hidden control neither moves nor takes room.
  EXPECT_EQ(a->BoundsRect(), QRect(29, 7, 20, 8));
  EXPECT_EQ(b->BoundsRect(), QRect(49, 7, 10, 6));
  EXPECT_EQ(hidden->BoundsRect(), QRect(500, 500, 30, 8));

  TControl *badge = add(18, 14), *number = add(13, 9);
  AlignTo({badge, number}, hidden);
  EXPECT_EQ(badge->BoundsRect(), QRect(500, 500, 18, 14)) << "a hidden anchor moves nothing";
  AlignTo({badge, number}, a);
  EXPECT_EQ(badge->BoundsRect(), QRect(29, 7, 18, 14));
  EXPECT_EQ(number->BoundsRect(), QRect(31, 9, 13, 9)) << "centred on the badge, rounding down";
}

TEST(PanelLayout, TheControlPanelIsAColumnOnTheRight) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Show());
  TfVelmora& w = *run.w;
  auto c = [&w](const char* name) { return w.Named<TControl>(name); };
  auto bottom = [](const TControl* x) { return x->Top() + x->Height(); };
  TControl* panel = w.spControl;
  EXPECT_EQ(panel->Left() + panel->Width(), w.ClientWidth());
  EXPECT_EQ(panel->Top(), bottom(w.spTitle));
  EXPECT_EQ(bottom(panel), w.ClientHeight());
  EXPECT_EQ(w.spAreaContainer->Left() + w.spAreaContainer->Width(), panel->Left());

  // The search box is as wide as the panel and ends where it begins, less the main area's right margins.
  TControl* search = c("ssSearch");
  const int margins = w.spAreaContainer->Margins()->Right() + w.pArea->Margins()->Right();
  EXPECT_EQ(search->Width(), panel->Width());
  EXPECT_EQ(search->Left() + search->Width(), panel->Left() - margins);
  EXPECT_EQ(search->Top(), 2);
  EXPECT_EQ(bottom(search), w.spTitle->Height());

  // The top row centred, the session buttons under the presentation buttons, the badge on the menu button.
  TControl *menu = c("sibMenu"), *help = c("sibHelp");
  EXPECT_EQ(menu->Left(), (panel->Width() - 3 * menu->Width()) / 2);
  EXPECT_EQ(help->Left(), menu->Left() + 2 * menu->Width());
  EXPECT_EQ(c("sUpdateCount")->Left(), menu->Left());
  EXPECT_EQ(c("sibSessionPreview")->Left(), c("sibAnimationBack")->Left());
  EXPECT_EQ(c("sibSessionEdit")->Left() + c("sibSessionEdit")->Width(),
            c("sibAnimationForward")->Left() + c("sibAnimationForward")->Width());
  EXPECT_EQ(c("sibFrameBack")->Left(), (panel->Width() - 2 * c("sibFrameBack")->Width()) / 2);

  // The play group: loop below play, the speed track right of the tortoise and hare, inside the panel.
  TControl *play = c("sibPlay"), *loop = c("sibLoop"), *hare = c("iTortoiseHare"), *speed = c("iSpeedBackground");
  EXPECT_EQ(loop->BoundsRect().topLeft(), QPoint(play->Left(), bottom(play)));
  EXPECT_GE(hare->Left(), play->Left() + play->Width());
  EXPECT_GE(speed->Left(), hare->Left() + hare->Width());
  EXPECT_LE(speed->Left() + speed->Width(), panel->Width());

  // One presentations button, whatever page the action shows.
  for (const char* page : {"aViewPresentations", "aViewAnimations"}) {
    w.AdjustMainArea(w.Named<TAction>(page));
    EXPECT_NE(c("sibPresentation")->Visible(), c("sibPresentationLone")->Visible()) << page;
  }

  // The middle groups between the top and the bottom groups, in order, filling the room.
  TControl *session = c("spSessionControl"), *pages = c("spPageControl"), *movie = c("spMovieControl"),
           *frame = c("spFrameControl");
  ASSERT_TRUE(pages->Visible() && movie->Visible() && frame->Visible());
  const int top = bottom(session);
  EXPECT_GT(pages->Top(), top);
  // The presentation's controls and the circle control show while a presentation is the current list.
  const auto heightIfShown = [&c](const char* name) { return c(name)->Visible() ? c(name)->Height() : 0; };
  TControl* sequence = c("spSequenceControl");
  const TControl* aboveMovie = sequence->Visible() ? sequence : pages;
  EXPECT_GT(movie->Top(), bottom(pages));
  EXPECT_LE(movie->Top() - bottom(aboveMovie), kMaxControlGap);
  EXPECT_LT(bottom(movie), frame->Top());
  EXPECT_EQ(panel->Constraints()->MinHeight(), c("spMenuInfoHelp")->Height() + session->Height() + pages->Height() +
                                                   heightIfShown("spSequenceControl") + movie->Height() +
                                                   frame->Height() + heightIfShown("spCircleControl"));

  // The panel keeps its width when the window is sized, and the column follows the height.
  w.SetBounds(w.Left(), w.Top(), w.Width() + 100, w.Height() + 120);
  EXPECT_EQ(panel->Left() + panel->Width(), w.ClientWidth());
  EXPECT_EQ(search->Left() + search->Width(), panel->Left() - margins);
  EXPECT_LT(bottom(movie), frame->Top());
  // At the bottom the circle control when it shows, with the frame buttons above it.
  EXPECT_EQ(frame->Top(), bottom(panel) - panel->Top() - frame->Height() - heightIfShown("spCircleControl") -
                              heightIfShown("pSizeBorderB2"));

  // Each group continues the panel's gradient.
  auto* gradient = dynamic_cast<TSarnPanel*>(panel);
  ASSERT_NE(gradient, nullptr);
  EXPECT_NE(gradient->Color(), gradient->ColorEnd());
  for (const char* name : {"spMenuInfoHelp", "spPageControl", "spMovieControl", "spFrameControl"}) {
    auto* group = w.Named<TSarnPanel>(name);
    EXPECT_EQ(group->Color(), BlendColor(gradient->Color(), gradient->ColorEnd(), group->Top(), panel->Height()))
        << name;
    EXPECT_EQ(group->ColorEnd(), BlendColor(gradient->Color(), gradient->ColorEnd(), bottom(group), panel->Height()))
        << name;
  }
}

TEST(PanelLayout, ThePageButtonsAndTheirBadges) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create());
  TfVelmora& w = *run.w;
  auto c = [&w](const char* name) { return w.Named<TControl>(name); };
  TControl *movie = c("sibMovie"), *picture = c("sibPicture"), *presentation = c("sibPresentation"),
           *lone = c("sibPresentationLone"), *span = c("sibFavoriteControl");
  for (const bool loneShown : {false, true}) {
    SCOPED_TRACE(loneShown ? "the lone presentations button" : "the presentations button");
    presentation->SetVisible(!loneShown);
    lone->SetVisible(loneShown);
    w.spPageControlResize(nullptr);
    TControl* shown = loneShown ? lone : presentation;
    EXPECT_EQ(movie->Left(), -6 + (span->Width() - 3 * movie->Width()) / 2);
    EXPECT_EQ(picture->Left(), movie->Left() + movie->Width());
    EXPECT_EQ(shown->Left(), picture->Left() + picture->Width());
    EXPECT_EQ(shown->Top(), movie->Top());
    // Each badge inside its button, in the top-right corner.
    for (auto [badge, button] :
         {std::pair{c("sPictureChangeCount"), picture}, std::pair{c("sPresentationChangeCount"), shown}}) {
      EXPECT_TRUE(button->BoundsRect().contains(badge->BoundsRect())) << badge->Name().toStdString();
      EXPECT_EQ(badge->BoundsRect().topRight(), button->BoundsRect().topRight()) << badge->Name().toStdString();
    }
  }
}

} // namespace
