/*
 * Tests TSarnTracker, a 16 x 16 knob placed over a track formed by base control L (and optionally
 * H), in linear and circular track types. The fixture wires a knob picture, the track type and L
 * into the tracker, and records the sender of every OnTrackChange. Programmatic changes report
 * TrackChangeByProgram as the sender, while mouse-driven ones report the tracker itself. OnTrack
 * maps a point on L into tracker coordinates for direct MouseDown/MouseMove/MouseUp calls.
 */
#include "tests/platform/UiTestEnvironment.h"

#include "uikit/controls/SarnTracker.h"

namespace {

// A track picture L at (10, 20) on a panel with a knob of 16 x 16 pixels over it.
struct TrackFixture {
  // The panel owns L and the tracker, so they are freed with the fixture.
  TPanel panel{nullptr};
  TImage* L;
  TSarnTracker* tracker;
  QList<TObject*> events;

  TrackFixture(TTrackType type, int trackWidth, int trackHeight) {
    panel.SetBounds(0, 0, 400, 400);
    L = new TImage(&panel);
    L->SetParent(&panel);
    L->SetBounds(10, 20, trackWidth, trackHeight);
    tracker = new TSarnTracker(&panel);
    tracker->SetParent(&panel);
    TBitmap knob(16, 16);
    TPicture picture;
    picture.SetGraphic(&knob);
    // The 16 x 16 knob bitmap gives the tracker its size; the placement tests expect bounds of 16
    // x 16.
    tracker->SetPictures(&picture);
    tracker->SetTrackType(type);
    tracker->SetBaseControlL(L);
    // Keeps senders in order so tests can check both the number and the kind of change reports.
    tracker->OnTrackChange = [this](TObject* Sender) { events << Sender; };
  }
  // A point of L's client area in the tracker's coordinates.
  QPoint OnTrack(int x, int y) const { return tracker->ScreenToClient(L->ClientToScreen(QPoint(x, y))); }
};

} // namespace

TEST(SarnTracker, ProgramChangesAndClamping) {
  TrackFixture f(TTrackType::ttHorizontal, 116, 20);
  f.tracker->SetPosition(0);
  f.tracker->SetPosition(0);
  // Both calls with 0 report a change, while the two calls with 50 below report only once.
  EXPECT_EQ(f.events, (QList<TObject*>{TrackChangeByProgram, TrackChangeByProgram}));
  f.events.clear();
  f.tracker->SetPosition(50);
  f.tracker->SetPosition(50);
  EXPECT_EQ(f.events.size(), 1);
  // The position is clamped to the maximum of 100.
  f.tracker->SetPosition(150);
  EXPECT_EQ(f.tracker->Position(), 100);
  f.tracker->SetMin(10);
  f.tracker->SetMax(5);
  f.tracker->SetPosition(7);
  // With the minimum above the maximum, a requested 7 becomes the minimum of 10.
  EXPECT_EQ(f.tracker->Position(), 10);
}

TEST(SarnTracker, LinearPlacement) {
  struct Case {
    TTrackType type;
    int border, max, position;
    QPoint expected; // in the panel
  } cases[] = {
      {TTrackType::ttHorizontal, 0, 100, 1, QPoint(10 + 1, 20 + 2)},
      {TTrackType::ttHorizontal, 3, 100, 1, QPoint(10 + 1 + 3, 20 + 2)},
      {TTrackType::ttHorizontal, 0, 3, 1, QPoint(10 + 34, 20 + 2)}, // rounded up
      {TTrackType::ttVertical, 0, 100, 1, QPoint(10 + 2, 20 + 1)},
      {TTrackType::ttVertical, 3, 100, 1, QPoint(10 + 2, 20 + 1 + 3)},
      {TTrackType::ttVertical, 0, 3, 1, QPoint(10 + 2, 20 + 33)}, // truncated
      {TTrackType::ttHorizontal, 0, 0, 0, QPoint(10, 20 + 2)},    // no range
  };
  for (const Case& c : cases) {
    // The usable length is the track length less the knob's 16 and two borders: 116 + 2b - 16 - 2b
    // = 100. The knob is centred across the 20-pixel width at offset 2.
    const bool h = c.type == TTrackType::ttHorizontal;
    // The track's usable length is 100 after the knob and both borders.
    TrackFixture f(c.type, h ? 116 + 2 * c.border : 20, h ? 20 : 116 + 2 * c.border);
    f.tracker->SetTrackBorder(c.border);
    f.tracker->SetMax(c.max);
    f.tracker->SetPosition(c.position);
    EXPECT_EQ(f.tracker->BoundsRect(), QRect(c.expected, QSize(16, 16))) << int(c.type) << " " << c.max;
  }
}

TEST(SarnTracker, TrackFromLToHWithProgressToTheKnobsCentre) {
  TrackFixture f(TTrackType::ttHorizontal, 10, 20); // L is the track's left cap
  auto* H = new TImage(&f.panel);
  H->SetParent(&f.panel);
  // L starts at 10 and H ends at 126: 116 pixels, or 100 usable, so position 50 puts the knob's
  // left edge at 60.
  H->SetBounds(116, 20, 10, 20); // the track runs 116 pixels from L's start to H's end
  auto* progress = new TImage(&f.panel);
  progress->SetParent(&f.panel);
  progress->SetBounds(0, 25, 5, 6);
  f.tracker->SetBaseControlH(H);
  f.tracker->SetProgressControl(progress);
  f.tracker->SetPosition(50);
  EXPECT_EQ(f.tracker->Left(), 10 + 50);
  // The progress image keeps its top and height and now ends at 68, the knob's centre (60 + 8).
  EXPECT_EQ(progress->BoundsRect(), QRect(19, 25, 60 + 8 - 19, 6));
}

TEST(SarnTracker, CircleDragFollowsTheAngle) {
  TrackFixture f(TTrackType::ttCircle, 100, 100);
  // A press at the knob's centre (8, 8) starts tracking.
  f.tracker->MouseDown(TMouseButton::mbLeft, 0, 8, 8);
  EXPECT_TRUE(f.tracker->isTracking());
  struct Case {
    QPoint onTrack;
    int position;
  } cases[] = {{{50, 10}, 25}, {{10, 50}, 50}, {{90, 50}, 0}, {{50, 90}, 75}};
  for (const Case& c : cases) {
    const QPoint p = f.OnTrack(c.onTrack.x(), c.onTrack.y());
    f.tracker->MouseMove(0, p.x(), p.y());
    EXPECT_EQ(f.tracker->Position(), c.position) << c.onTrack.x() << "," << c.onTrack.y();
  }
  // Position 25 sits straight above the centre (counter-clockwise from three o'clock).
  f.tracker->SetPosition(25);
  // (100 - 16) / 2 = 42 centres the knob horizontally over the circle.
  EXPECT_EQ(f.tracker->Left() - 10, (100 - 16) / 2);
  EXPECT_LT(f.tracker->Top() - 20, 10);
}

TEST(SarnTracker, LinearDragEventsAndRelease) {
  TrackFixture f(TTrackType::ttHorizontal, 116, 20);
  QList<TObject*> ends;
  f.tracker->OnEndDrag = [&](TObject*, TObject* Target, int, int) { ends << Target; };
  // A press reports a change with the tracker as sender.
  f.tracker->MouseDown(TMouseButton::mbLeft, 0, 4, 8);
  EXPECT_EQ(f.events, (QList<TObject*>{f.tracker}));
  f.events.clear();
  // The grab point (4, 8) stays under the cursor: the knob's left edge lands at 30 on the track.
  const QPoint p = f.OnTrack(30 + 4, 10);
  f.tracker->MouseMove(0, p.x(), p.y());
  EXPECT_EQ(f.tracker->Position(), 30);
  // One drag step reports both a programmatic change and a change from the tracker, in that order.
  EXPECT_EQ(f.events, (QList<TObject*>{TrackChangeByProgram, f.tracker}));
  f.events.clear();
  f.tracker->MouseUp(TMouseButton::mbLeft, 0, p.x(), p.y());
  EXPECT_FALSE(f.tracker->isTracking());
  EXPECT_EQ(f.events, (QList<TObject*>{f.tracker}));
  // Releasing ends the drag with no target.
  EXPECT_EQ(ends, (QList<TObject*>{nullptr}));
}

TEST(SarnTracker, TrackNoLongerThanTheKnobIsSafe) {
  // With a track as long as the knob, the usable length is 0; dragging leaves the position at 5.
  TrackFixture f(TTrackType::ttHorizontal, 16, 20);
  f.tracker->SetPosition(5);
  f.tracker->MouseDown(TMouseButton::mbLeft, 0, 4, 8);
  const QPoint p = f.OnTrack(40, 10);
  f.tracker->MouseMove(0, p.x(), p.y());
  EXPECT_EQ(f.tracker->Position(), 5);
  f.tracker->MouseUp(TMouseButton::mbLeft, 0, p.x(), p.y());
}

TEST(SarnTracker, PressOnTheTrackGrabsTheKnob) {
  TrackFixture f(TTrackType::ttHorizontal, 116, 20);
  // Setting L installs a mouse-down handler on it.
  ASSERT_TRUE(f.L->OnMouseDown);
  // Pressing L itself at x 90 starts tracking without touching the knob.
  f.L->OnMouseDown(f.L, TMouseButton::mbLeft, 0, 90, 10);
  EXPECT_TRUE(f.tracker->isTracking());
  f.tracker->SetBaseControlL(nullptr);
  // Clearing L removes the handler the tracker installed.
  EXPECT_FALSE(f.L->OnMouseDown);
}
