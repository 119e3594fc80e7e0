// The viewer's decisions over a fake player: play, stop, loop, the end of a movie, speed, enabling,
// auto-play and stepping through a list; and its arithmetic: the speed scale, the rotary controller, the
// hash of a user picture's title and the zoom rectangle.
#include "tests/playback/FakeViewerHost.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "content/AutoPlay.h"
#include "playback/CircleController.h"
#include "playback/GestureFilter.h"
#include "playback/ItemStepping.h"
#include "playback/MovieFlip.h"
#include "playback/PlayControls.h"
#include "playback/SpeedScale.h"
#include "playback/UserImageHash.h"
#include "playback/Viewer.h"
#include "playback/ViewerPlayer.h"
#include "playback/ViewerControls.h"
#include "playback/ViewerScreen.h"
#include "playback/ZoomGeometry.h"
#include "uikit/options/OptionValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FakePlayer : IViewerPlayer {
  bool playing = false;
  int64_t frames = 10;
  int32_t frame = 0;
  float rate = 0;
  void Play(bool TorF) override { playing = TorF; }
  void Stop() override { playing = false; }
  int64_t FrameCount() const override { return frames; }
  int32_t CurrentFrame() const override { return frame; }
  void SetCurrentFrame(int32_t f) override { frame = f; }
  void SetSpeed(float r) override { rate = r; }
};

struct PlayControls : ::testing::Test {
  FakePlayer player;
  TPlayControls controls{&player};
};

TEST_F(PlayControls, PlayFromTheLastFrameRewindsAndPauseStops) {
  player.frame = 9;
  controls.EnableAutoPlay(true);
  controls.PlayPause();
  EXPECT_TRUE(controls.Playing());
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(player.frame, 0);
  EXPECT_FALSE(controls.AutoPlay()); // a user's play ends auto-play
  EXPECT_FLOAT_EQ(player.rate, 1.0f);
  player.frame = 8; // one before the last: played from where it is
  controls.PlayPause();
  EXPECT_FALSE(controls.Playing());
  EXPECT_FALSE(player.playing);
  controls.PlayPause();
  EXPECT_EQ(player.frame, 8);
}

TEST_F(PlayControls, EndOfMovieReplaysOnlyWhenLoopingWhilePlaying) {
  const struct {
    bool loop, playing;
    TAfterEnd after;
  } rows[] = {{true, true, TAfterEnd::Replayed}, {false, true, TAfterEnd::Stopped}, {true, false, TAfterEnd::Stopped}};
  for (const auto& r : rows) {
    FakePlayer p;
    TPlayControls c(&p);
    c.SetLoop(r.loop);
    if (r.playing) c.PlayPause();
    p.frame = 9;
    p.playing = false; // the player stops itself at the end
    EXPECT_EQ(c.MovieEnded(), r.after) << r.loop << r.playing;
    const bool replayed = r.after == TAfterEnd::Replayed;
    EXPECT_EQ(c.Playing(), replayed);
    EXPECT_EQ(p.playing, replayed);
    EXPECT_EQ(p.frame, replayed ? 0 : 9);
  }
}

TEST_F(PlayControls, AutoPlayPlaysCountTimesThenMovesOn) {
  controls.EnableAutoPlay(true);
  controls.StartAutoPlayMovie(AutoPlayRepeats(QStringLiteral("3")));
  EXPECT_TRUE(player.playing);
  int plays = 1;
  while (controls.MovieEnded() == TAfterEnd::Replayed && plays < 10)
    ++plays;
  EXPECT_EQ(plays, 3);
  EXPECT_TRUE(controls.AutoPlay());
}

TEST_F(PlayControls, SpeedClampsAndSetsTheFrameRepeat) {
  EXPECT_EQ(controls.DefaultSpeedPosition(), 8);
  controls.SetSpeedPosition(8);
  EXPECT_FLOAT_EQ(player.rate, 1.0f);
  controls.SetFrameRate(25);
  EXPECT_EQ(controls.FrameRepeatMs(300), 40);
  controls.SetSpeedPosition(0);
  controls.Faster();
  EXPECT_EQ(controls.SpeedPosition(), 0);
  EXPECT_NEAR(player.rate, 4.0f, 0.001);
  controls.SetSpeedPosition(20);
  controls.Slower();
  EXPECT_EQ(controls.SpeedPosition(), 20);
  EXPECT_FLOAT_EQ(player.rate, 0.25f);
  EXPECT_EQ(controls.FrameRepeatMs(300), 160);
  controls.SetFrameRate(0);
  EXPECT_EQ(controls.FrameRepeatMs(300), 300);
  controls.SetSpeedMax(12); // a speed limit of 1.0 at the top
  EXPECT_EQ(controls.DefaultSpeedPosition(), 0);
  EXPECT_EQ(controls.SpeedPosition(), 12);
}

TEST_F(PlayControls, Enabling) {
  using E = TPlayControls::TEnabled;
  EXPECT_EQ(controls.Enabling(0, 0, 0, true), (E{false, false, false}));  // one frame
  EXPECT_EQ(controls.Enabling(0, 9, 0, false), (E{false, false, false})); // the player is hidden
  EXPECT_EQ(controls.Enabling(0, 9, 0, true), (E{true, true, false}));
  EXPECT_EQ(controls.Enabling(0, 9, 9, true), (E{true, false, true}));
  EXPECT_EQ(controls.Enabling(0, -1, 0, true), (E{true, false, false})); // a movie that failed to open
  controls.SetLoop(true);
  EXPECT_EQ(controls.Enabling(0, 9, 9, true), (E{true, true, true}));
  TPlayControls none(nullptr);
  EXPECT_EQ(none.Enabling(0, 9, 0, true), (E{false, false, false}));
  none.PlayPause(); // nothing without a player
  EXPECT_FALSE(none.Playing());
}

TEST(AutoPlay, CountsAndPictureTimes) {
  EXPECT_EQ(AutoPlayRepeats(QString()), 1);
  EXPECT_EQ(AutoPlayRepeats(QStringLiteral("x3")), 1);
  EXPECT_EQ(AutoPlayRepeats(QStringLiteral("3")), 3);
  const struct {
    const char* count;
    int ms;
  } rows[] = {{"2", 2000}, {"", 5000},        {"abc", 5000},     {"0", 1000},
              {"1", 1000}, {"3600", 3600000}, {"3601", 3600000}, {"-4", 1000}};
  for (const auto& r : rows)
    EXPECT_EQ(AutoPlayPictureMs(QString::fromLatin1(r.count)), r.ms) << r.count;
}

TEST(AutoPlay, ZeroCountsAreSkippedUntilTheWholeListWas) {
  const int a = 0, b = 0, c = 0;
  TAutoPlaySkipper s;
  EXPECT_EQ(s.Decide(&a, QStringLiteral("0"), true), TAutoPlayStep::Skip);
  EXPECT_EQ(s.Decide(&b, QStringLiteral("0"), true), TAutoPlayStep::Skip);
  EXPECT_EQ(s.Decide(&c, QStringLiteral("0"), true), TAutoPlayStep::Skip);
  EXPECT_EQ(s.Decide(&a, QStringLiteral("0"), true), TAutoPlayStep::End);
  // A shown item ends the run: skipping starts afresh from the next zero.
  EXPECT_EQ(s.Decide(&a, QStringLiteral("0"), true), TAutoPlayStep::Skip);
  EXPECT_EQ(s.Decide(&b, QStringLiteral("2"), true), TAutoPlayStep::Show);
  EXPECT_EQ(s.Decide(&c, QStringLiteral("0"), true), TAutoPlayStep::Skip);
  EXPECT_EQ(s.Decide(&a, QStringLiteral("0"), true), TAutoPlayStep::Skip);
  EXPECT_EQ(s.Decide(&a, QStringLiteral("0"), false), TAutoPlayStep::Show); // outside auto-play
}

TEST(ItemStepping, BothEdgesInAndOutOfAutoPlay) {
  const struct {
    int index;
    bool autoPlay;
    std::optional<int> previous, next;
  } rows[] = {
      {0, false, std::nullopt, 1},
      {0, true, std::nullopt, 1},
      {2, false, 1, 3},
      {4, false, 3, std::nullopt},
      {4, true, 3, 0},
      {kNoCurrentItem, false, 4, 0},
      {kItemNotInList, false, std::nullopt, std::nullopt},
      {kItemNotInList, true, std::nullopt, 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(PreviousItemIndex(r.index, 5), r.previous) << r.index;
    EXPECT_EQ(NextItemIndex(r.index, 5, r.autoPlay), r.next) << r.index << r.autoPlay;
  }
  EXPECT_EQ(NextItemIndex(kNoCurrentItem, 0, true), std::nullopt);
  EXPECT_EQ(PreviousItemIndex(kNoCurrentItem, 0), std::nullopt);
  EXPECT_EQ(SequenceProgress(2, 0, 9), QStringLiteral("3/10"));
}

TEST(SpeedScale, RatesOfTheScale) {
  const struct {
    int v;
    float rate;
  } rows[] = {{0, 0.25f},    {4, 0.3469f},  {8, 0.5547f},  {10, 0.7354f}, {12, 1.0f},    {14, 1.3873f},
              {16, 1.9544f}, {18, 2.7846f}, {20, 4.0001f}, {24, 8.3846f}, {30, 25.9565f}};
  for (const auto& r : rows)
    EXPECT_NEAR(SpeedToRate(r.v), r.rate, 0.00006) << r.v;
  EXPECT_FLOAT_EQ(SpeedToRate(12), 1.0f);
}

TEST(SpeedScale, ScaleValuesOfRates) {
  const struct {
    float rate;
    int v;
  } rows[] = {{0.25f, 0}, {0.5f, 7}, {0.75f, 10}, {1.0f, 12}, {1.5f, 14}, {2.0f, 16}, {3.0f, 18}, {4.0f, 20}};
  for (const auto& r : rows)
    EXPECT_EQ(RateToSpeed(r.rate), r.v) << r.rate;
  for (int v = 0; v <= 20; ++v)
    EXPECT_EQ(RateToSpeed(SpeedToRate(v)), v);
}

// Max 100 with twelve frames a turn: eight positions a frame.
TEST(CircleController, StepsCarryTheTurnBelowOneStep) {
  TCircleController c;
  EXPECT_EQ(c.Turn(93, 0, 100, 12), 0);   // from 0 the short way is 7 positions clockwise
  EXPECT_EQ(c.Turn(92, 0, 100, 12), 1);   // 8 positions: one frame forward
  EXPECT_EQ(c.Turn(85, 0, 100, 12), 0);   // 7 on from 92
  EXPECT_EQ(c.Turn(84, 0, 100, 12), 1);   // 8 in all
  EXPECT_EQ(c.Turn(100, 0, 100, 12), -2); // 16 counter-clockwise: two frames back
}

TEST(CircleController, CrossingZeroIsTheShortWayRound) {
  TCircleController c;
  EXPECT_EQ(c.Turn(95, 0, 100, 100), 5); // from 0, falling to 95 is 5 clockwise
  EXPECT_EQ(c.Turn(5, 0, 100, 100), -10);
  EXPECT_EQ(c.Turn(95, 0, 100, 100), 10);
}

TEST(CircleController, MoreFramesThanPositionsStillStep) {
  for (int fullCircle : {200, 0, -5}) {
    TCircleController c;
    EXPECT_EQ(c.Turn(99, 0, 100, fullCircle), 1) << fullCircle;
  }
}

TEST(UserImageHash, WrapsAndReadsSigned) {
  EXPECT_EQ(UserImageHash(QStringLiteral("abc")), 1709491162);
  EXPECT_EQ(UserImageHash(QString()), 15345332);
  EXPECT_EQ(UserImageHash(QStringLiteral("ab")), -468799337); // past the sign bit: read back negative
}

// A 400×100 picture in a 200×200 viewer is drawn 200×50, 75 pixels down; scale 2.
TEST(ZoomGeometry, DisplayedRectangleAndClamping) {
  const TZoomGeometry g(QSize(400, 100), QSize(200, 200));
  EXPECT_EQ(g.Displayed(), QRect(0, 75, 200, 50));
  EXPECT_EQ(g.Clamp(QPoint(-3, 10)), QPoint(0, 75));
  EXPECT_EQ(g.Clamp(QPoint(250, 300)), QPoint(200, 125)); // the far edges count as inside
  EXPECT_TRUE(g.Inside(QPoint(200, 125)));
  EXPECT_FALSE(g.Inside(QPoint(100, 74)));
  EXPECT_FALSE(g.Inside(QPoint(201, 100)));
  EXPECT_EQ(TZoomGeometry(QSize(100, 400), QSize(200, 200)).Displayed(), QRect(75, 0, 50, 200));
  EXPECT_TRUE(TZoomGeometry(QSize(100, 100), QSize(0, 200)).Displayed().isEmpty());
}

TEST(ZoomGeometry, CropInPicturePixels) {
  const TZoomGeometry g(QSize(400, 100), QSize(200, 200));
  // Dragged up and to the left: ordered, then doubled.
  EXPECT_EQ(g.Crop(QPoint(60, 115), QPoint(10, 85)), QRect(20, 20, 100, 60));
  // A release beyond the picture ends at its edge.
  EXPECT_EQ(g.Crop(QPoint(100, 100), QPoint(500, 500)), QRect(200, 50, 200, 50));
  // A press outside the picture is taken at the nearest edge, so the crop stays within the picture.
  EXPECT_EQ(g.Crop(QPoint(100, 0), QPoint(150, 100)), QRect(200, 0, 100, 50));
  EXPECT_TRUE(g.Crop(QPoint(50, 100), QPoint(50, 120)).isEmpty());
}

TEST(MovieFlip, FacingAndOption) {
  const struct {
    const char* horient;
    bool option, mirrored;
  } rows[] = {{"Right", true, true}, {"right", false, false}, {"L", false, true},
              {"left", true, false}, {"", true, false},       {"", false, false}};
  for (const auto& r : rows) {
    EXPECT_EQ(MovieFlipMode(flipVertically, QString::fromLatin1(r.horient), r.option),
              r.mirrored ? flipHorizontally | flipVertically : flipVertically)
        << r.horient << r.option;
    EXPECT_EQ(MovieFlipMode(flipHorizontally, QString::fromLatin1(r.horient), r.option),
              r.mirrored ? flipHorizontally : 0);
  }
}

// A window with the play tracker's strip at the bottom and the control panel on the right.
TGestureScene Scene(QPoint cursor) {
  TGestureScene s;
  s.cursor = cursor;
  s.trackerStrip = QRect(0, 500, 800, 40);
  s.margin = 10;
  s.controls = {QRect(100, 100, 50, 50)};
  s.controlPanel = QRect(800, 0, 200, 600);
  s.circleTop = 400;
  return s;
}

TEST(GestureFilter, WhereAndWhenStrokesCount) {
  const TGestureVerdict act{true, false}, none{};
  EXPECT_EQ(JudgeGesture(Scene({400, 300})), act);
  TGestureScene s = Scene({400, 300});
  s.msSinceTrackerMoved = 999;
  EXPECT_EQ(JudgeGesture(s), none);
  s.msSinceTrackerMoved = 1000;
  EXPECT_EQ(JudgeGesture(s), act);
  s.trackerDragging = true;
  EXPECT_EQ(JudgeGesture(s), none);
  const struct {
    QPoint cursor;
    bool acts;
  } rows[] = {
      {{400, 491}, false}, {{400, 490}, true}, // the strip widened by the margin, bounds exclusive
      {{125, 125}, false}, {{150, 125}, true}, // a control
      {{900, 401}, false}, {{900, 400}, true}, // the control panel below the rotary controller
      {{800, 450}, true},                      // the panel's left edge
  };
  for (const auto& r : rows)
    EXPECT_EQ(JudgeGesture(Scene(r.cursor)).act, r.acts) << r.cursor.x() << "," << r.cursor.y();
}

TEST(GestureFilter, ZoomDragEndsOnlyForAClearlySidewaysStroke) {
  TGestureScene s = Scene({400, 300});
  s.zoomDrag = true;
  s.zoomOffset = QPoint(59, 10);
  EXPECT_EQ(JudgeGesture(s), TGestureVerdict{});
  s.zoomOffset = QPoint(-60, 10);
  EXPECT_EQ(JudgeGesture(s), (TGestureVerdict{true, true}));
  s.cursor = QPoint(900, 450); // ends the drag but is no gesture there
  EXPECT_EQ(JudgeGesture(s), (TGestureVerdict{false, true}));
}

} // namespace

namespace {

// The window as the viewer sees it: the player's file, and a record of what was shown.
struct FakeWindow : IViewerScreen, IViewerControls {
  FakePlayer* player = nullptr;
  QString opened;
  int opens = 0, pictureShows = 0, lastFadeMs = -1, pictureTimerMs = 0, nextPosted = 0;
  bool playerVisible = false, pictureVisible = false, playing = false;
  int speedPosition = -1;
  const TPlayControls* controls = nullptr;
  int frameRepeatMs = -1; // the frame buttons' repeat when the speed was applied last

  QString OpenedMovie() override { return opened; }
  float OpenMovie(const QString& path) override {
    opened = path;
    ++opens;
    player->frame = 0;
    return 25;
  }
  void SetFlip(TXMLElement*) override {}
  void SetCloseHint(bool) override {}
  void ShowPlayer() override { playerVisible = true, pictureVisible = false; }
  void ShowPicture(TXMLElement*, int fadeMs) override {
    ++pictureShows;
    lastFadeMs = fadeMs;
    pictureVisible = true, playerVisible = false;
  }
  void ShowMovieError(const QString&) override {}
  void RevealPicture() override { pictureVisible = true; }
  void ShowPictureBars() override {}
  bool PlayerVisible() const override { return playerVisible; }
  bool PictureVisible() const override { return pictureVisible; }
  bool ViewerVisible() const override { return true; }
  void FrontAndFavorite(TXMLElement*) override {}
  void ShowPlayState(bool p) override { playing = p; }
  void ShowSpeed(int position) override { speedPosition = position; }
  int RememberedSpeed() override { return 8; }
  void ApplySpeed() override { frameRepeatMs = controls->FrameRepeatMs(-1); }
  void SetSliderPos(bool) override {}
  void RefreshPlayLabels() override {}
  int PlayPosition() const override { return player->frame; }
  bool TrackerDragging() const override { return false; }
  void ShowSequencePosition(int, int) override {}
  void CheckButtonEnabling() override {}
  void PostNextItem() override { ++nextPosted; }
  void StartPictureTimer(int ms) override { pictureTimerMs = ms; }
  void StopPictureTimer() override { pictureTimerMs = 0; }
  void ShowMainScreen() override {}
};

// A library of two animations and two pictures; the presentation plays the first animation three times, skips
// the second and shows a picture for two seconds.
struct Viewer : ::testing::Test {
  Viewer() {
    doc.XMLFromString(QStringLiteral(
        "<VELMORA><MOVIES><MOVIE Name=\"Chew\" MOVIE=\"chew.mp4\"/><MOVIE Name=\"Glide\" MOVIE=\"glide.mp4\" "
        "MOVIESPEED=\"3\"/></MOVIES><IMAGES><Image Name=\"Bite\"/><Image Name=\"Jaw\"/></IMAGES>"
        "<PRESENTATION Name=\"Show\"><MOVIE Name=\"Chew\" COUNT=\"3\"/><MOVIE Name=\"Glide\" COUNT=\"0\"/>"
        "<Image Name=\"Bite\" COUNT=\"2\"/></PRESENTATION></VELMORA>"));
    TXMLElement* library = doc.GetElement(0);
    TContentStore& content = host.content;
    content.MoviesXML = library->GetFirstElementByName("MOVIES");
    content.PredefinedImagesXML = library->GetFirstElementByName("IMAGES");
    content.Current().EditPresentations(true);
    window.player = &player;
    window.controls = &viewer.Controls();
    show = library->GetFirstElementByName("PRESENTATION");
  }
  TXMLElement* Item(int i) { return show->GetElement(i); }
  void SetOption(const char* name, bool on) { host.options.SetBooleanValue(QString::fromLatin1(name), on); }
  TXMLRemovals& removals() { return host.content.Removals(); }
  TCurrentItem& current() { return host.content.Current(); }

  TXML doc;
  TXMLElement* show = nullptr;
  FakePlayer player;
  TFakeViewerHost host;
  FakeWindow window;
  TViewer viewer{host.content, host, window, window, &player};
};

TEST_F(Viewer, AutoPlayRunsThroughThePresentationAndWraps) {
  viewer.EnableAutoPlay(true);
  viewer.SetMovie(Item(0), true, true, true);
  EXPECT_EQ(current().List(), show);
  viewer.PlayOnPageShown();
  EXPECT_TRUE(player.playing);
  int ends = 0; // the third end of the movie moves on
  for (; ends < 10 && window.nextPosted == 0; ++ends)
    viewer.PlayerStatus(ffsEOF);
  EXPECT_EQ(ends, 3);
  // The next item has COUNT 0: skipped for the picture, shown for two seconds.
  viewer.ItemForward();
  EXPECT_EQ(current().Shown(), Item(2));
  EXPECT_FALSE(player.playing);
  viewer.PlayOnPageShown();
  EXPECT_EQ(window.pictureTimerMs, 2000);
  viewer.ItemForward(); // wraps to the first
  EXPECT_EQ(current().Shown(), Item(0));
  EXPECT_TRUE(viewer.AutoPlay());
}

TEST_F(Viewer, AllItemsSkippedEndsAutoPlayWithNothingShown) {
  viewer.SetMovie(Item(0), true, true, true);
  for (int i = 0; i < show->ElementCount(); ++i)
    Item(i)->SetAttribute("COUNT", "0");
  viewer.EnableAutoPlay(true);
  viewer.ItemForward();
  EXPECT_FALSE(viewer.AutoPlay());
  EXPECT_EQ(current().Shown(), Item(0));
  EXPECT_EQ(window.opens, 1);
  EXPECT_EQ(window.pictureShows, 0);
}

TEST_F(Viewer, EndOfMovieLoopsOrStops) {
  viewer.SetMovie(Item(0), true, true, true);
  viewer.PlayPause();
  player.frame = 9;
  viewer.Controls().SetLoop(true);
  viewer.PlayerStatus(ffsEOF);
  EXPECT_TRUE(window.playing);
  EXPECT_EQ(player.frame, 0);
  viewer.Controls().SetLoop(false);
  player.frame = 9;
  viewer.PlayerStatus(ffsEOF);
  EXPECT_FALSE(window.playing);
  EXPECT_EQ(player.frame, 9);
  EXPECT_EQ(window.nextPosted, 0);
}

TEST_F(Viewer, NextAndPreviousAtTheEdges) {
  viewer.SetMovie(Item(0), true, true, true);
  viewer.ItemBack();
  EXPECT_EQ(current().Shown(), Item(0));
  viewer.ItemForward();
  EXPECT_EQ(current().Shown(), Item(1));
  viewer.ItemForward();
  viewer.ItemForward(); // outside auto-play the last item stays
  EXPECT_EQ(current().Shown(), Item(2));
  // A copy of an item that is no child of the list is found by its Name.
  TXMLElement* copy = Item(1)->Clone();
  current().Select(current().List(), copy);
  viewer.ItemBack();
  EXPECT_EQ(current().Shown(), Item(0));
  delete copy;
}

// With Previous/Next kept to the presentation the viewer steps from the item it keeps itself. Freed (its tile
// dragged out of the presentation), that item is let go of, not read: the next step starts from the first item. A
// sibling freed first is not the item kept.
TEST_F(Viewer, LetsGoOfTheItemItKeepsWhenItIsFreed) {
  SetOption("RestrictToPresentaton", true);
  TXMLElement *chew = Item(0), *glide = Item(1), *bite = Item(2);
  viewer.SetMovie(glide, true, true, true);
  ASSERT_EQ(viewer.LastSequenceItem(), glide);
  removals().Delete(chew);
  EXPECT_EQ(viewer.LastSequenceItem(), glide);
  removals().Delete(glide);
  EXPECT_EQ(viewer.LastSequenceItem(), nullptr);
  viewer.ItemForward();
  EXPECT_EQ(current().Shown(), bite) << "the first item left";
  EXPECT_EQ(viewer.LastSequenceItem(), bite);
  // The whole list goes: the viewer keeps nothing of it and a step does nothing.
  removals().Delete(show);
  EXPECT_EQ(viewer.LastSequenceItem(), nullptr);
  viewer.ItemBack();
  EXPECT_EQ(current().Shown(), nullptr);
}

// With Previous/Next kept to the presentations, the item they step from follows the presentation chosen since (as
// the presentations' page or a drop chooses it), not the item shown last in the one before; an item chosen in a
// list that is no presentation leaves it where it was.
TEST_F(Viewer, StepsFromTheItemChosenInThePresentationChosenSince) {
  SetOption("RestrictToPresentaton", true);
  viewer.SetMovie(Item(0), true, true, true);
  TXMLElement* other = show->Owner()->NewElement("PRESENTATION");
  other->SetAttribute("Name", "Other");
  for (const char* name : {"Jaw", "Bite"})
    other->NewElement("Image")->SetAttribute("Name", name);
  current().Select(other, other->GetElement(0));
  EXPECT_EQ(viewer.LastSequenceItem(), other->GetElement(0));
  viewer.ItemForward();
  EXPECT_EQ(current().Shown(), other->GetElement(1));
  current().Select(host.content.MoviesXML, host.content.MoviesXML->GetElement(1));
  EXPECT_EQ(viewer.LastSequenceItem(), other->GetElement(1));
}

TEST_F(Viewer, SameItemIsNeitherReopenedNorReloadedUnlessRewound) {
  viewer.SetMovie(Item(0), true, true, true);
  EXPECT_EQ(window.opens, 1);
  player.frame = 5;
  viewer.SetMovie(Item(0), false, true, true);
  EXPECT_EQ(window.opens, 1);
  EXPECT_EQ(player.frame, 5);
  viewer.SetMovie(Item(0), true, true, true);
  EXPECT_EQ(window.opens, 2);
  EXPECT_EQ(player.frame, 0);

  viewer.SetMovie(Item(2), false, true, true);
  EXPECT_EQ(window.pictureShows, 1);
  EXPECT_EQ(window.lastFadeMs, 500);
  viewer.SetMovie(Item(2), false, true, true);
  EXPECT_EQ(window.pictureShows, 1);
  viewer.SetMovie(Item(2), false, true, false);
  EXPECT_EQ(window.pictureShows, 1);
  viewer.ForceRedisplay();
  viewer.SetMovie(Item(2), false, true, false);
  EXPECT_EQ(window.pictureShows, 2);
  EXPECT_EQ(window.lastFadeMs, 0);
}

// The detail lines of opening a movie are written from debug level 2 on.
TEST_F(Viewer, OpeningAMovieWritesItsDetailLinesFromLevelTwo) {
  const auto details = [this] { return host.debugLines.filter(QStringLiteral("SetMovie(")); };
  host.debugLevel = 1;
  viewer.SetMovie(Item(0), true, true, true);
  EXPECT_TRUE(details().isEmpty());
  EXPECT_FALSE(host.debugLines.isEmpty()) << "the routine lines are written at level 1";
  host.debugLevel = 2;
  host.debugLines.clear();
  viewer.SetMovie(Item(0), true, true, true);
  EXPECT_EQ(details(), QStringList({"SetMovie(Set FPS)", "SetMovie(Stop)"}));
  viewer.PlayPause();
  host.debugLines.clear();
  viewer.SetMovie(Item(1), true, true, true);
  EXPECT_EQ(details(), QStringList({"SetMovie(Set FPS)", "SetMovie(Play)"}));
  host.debugLines.clear();
  viewer.SetMovie(Item(1), false, true, true); // already open: nothing opened, nothing written
  EXPECT_TRUE(details().isEmpty());
}

TEST_F(Viewer, SpeedOfAMovieWithoutAStoredOnePlaysAtOne) {
  viewer.SetMovie(Item(0), true, true, true);
  EXPECT_EQ(window.speedPosition, 8);
  EXPECT_EQ(window.frameRepeatMs, 40) << "held frame buttons step at 1.0 times the opened animation's 25 frames";
  viewer.SetMovie(Item(1), true, true, true);
  EXPECT_EQ(window.speedPosition, 3);
}

TEST(PictureChanged, ByKindNameAndFile) {
  TXML doc;
  doc.XMLFromString(
      QStringLiteral("<L><Image Name=\"A\"/><Image Name=\"a\"/><Image Name=\"B\"/><MOVIE Name=\"A\"/>"
                     "<Image FILENAME=\"x.jpg\"/><Image FILENAME=\"y.jpg\"/><Image FILENAME=\"X.JPG\"/></L>"));
  TXMLElement* l = doc.GetElement(0);
  const struct {
    int last, item;
    bool changed;
  } rows[] = {{0, 1, false}, {0, 2, true}, {0, 3, true}, {4, 5, true}, {4, 6, false}};
  for (const auto& r : rows)
    EXPECT_EQ(PictureChanged(l->GetElement(r.last), l->GetElement(r.item)), r.changed) << r.last << "," << r.item;
  EXPECT_TRUE(PictureChanged(nullptr, l->GetElement(0)));
}

} // namespace
