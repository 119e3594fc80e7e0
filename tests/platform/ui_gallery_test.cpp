// A picture of each of the layer's newer controls, as it shows on a form, written to
// build/tests/platform/output/layer-<name>.png for a person to look at; each must show more than a plain fill.
#include "UiTestEnvironment.h"
#include "tests/ScreenShot.h"

#include "platform/ui/BalloonHint.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"

#include <QPainter>
#include <QRadioButton>
#include <set>

namespace {

// The number of different colours in the picture.
int Colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      seen.insert(image.pixel(x, y));
  return int(seen.size());
}

// Each picture is written to the platform output as layer-<name>.png, so names are passed without
// prefix or extension.
void Save(const QImage& image, const QString& name) {
  SaveShot(image, QStringLiteral("platform"), "layer-" + name + ".png");
}

QImage Picture(TControl* control) {
  return ShotOf(*control, Qt::white);
}

} // namespace

// Distinct QRgb values, alpha included, are gathered in a set, so one flat fill counts 1 and a
// fill with a one-colour border counts 2.
TEST(Gallery, EveryNewControlShowsItself) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 700, 500);
  form.Show();
  // Parents a control to the form and sets its bounds in form coordinates; every control below is
  // also owned by the form through its constructor.
  auto place = [&](TControl* c, int left, int top, int width, int height) {
    c->SetParent(&form);
    c->SetBounds(left, top, width, height);
    return c;
  };
  // One moment feeds both pickers: the first shows its date part, and the second, switched to the
  // time kind, shows its time part.
  const TDateTime moment = EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0);

  auto* date = new TDateTimePicker(&form);
  place(date, 10, 10, 160, 24);
  date->SetFormat("dd/MM/yyyy");
  date->SetDateTime(moment);
  auto* time = new TDateTimePicker(&form);
  place(time, 180, 10, 120, 24);
  time->SetKind(TDateTimeKind::dtkTime);
  time->SetFormat("HH:mm:ss");
  time->SetDateTime(moment);

  auto* tree = new TTreeView(&form);
  place(tree, 10, 50, 150, 120);
  tree->SetItems({"General", "Display", "Sessions", "Online"});
  tree->SetItemIndex(1);

  auto* edit = new TEdit(&form);
  place(edit, 180, 50, 60, 24);
  auto* upDown = new TUpDown(&form);
  place(upDown, 240, 50, 17, 24);
  // The maximum is raised and the edit associated before the position is set, so 60 lies in range
  // and is what the edit shows.
  upDown->SetMax(90);
  upDown->SetAssociate(edit);
  upDown->SetPosition(60);

  auto* bar = new TTrackBar(&form);
  place(bar, 180, 90, 200, 45);
  bar->SetMin(-4);
  bar->SetMax(10);
  bar->SetPosition(2);

  auto* group = new TRadioGroup(&form);
  place(group, 400, 10, 280, 110);
  group->SetCaption("Circular controller speed");
  group->SetItems({"Very slow", "Slow", "Medium", "Fast", "Very fast"});
  group->SetColumns(2);
  group->SetItemIndex(2);

  auto* box = new TScrollBox(&form);
  place(box, 10, 190, 200, 100);
  // The panel is 300 by 150 inside a 200 by 100 box, so it overflows both ways and brings up both
  // scroll bars.
  auto* inside = new TPanel(&form);
  inside->SetParent(box);
  inside->SetBounds(10, 10, 300, 150);
  inside->SetCaption("Scrolled");
  box->Realign();
  // The bars and the group's layout settle only as events are processed, so the test waits for
  // both before taking any shot.
  ASSERT_TRUE(ProcessUntil([&] { return box->VertScrollBarVisible() && box->HorzScrollBarVisible(); }));
  // The group's buttons are placed by its layout once events run.
  const QList<QRadioButton*> buttons = WidgetOf(group)->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 5);
  // With two columns, the fifth button sits in the second column, so its lying right of the first
  // shows the layout has run.
  ASSERT_TRUE(ProcessUntil([&] { return buttons[4]->isVisible() && buttons[4]->x() > buttons[0]->x(); }));

  const std::pair<TControl*, const char*> shots[] = {{date, "datepicker"}, {time, "timepicker"}, {tree, "treeview"},
                                                     {upDown, "updown"},   {bar, "trackbar"},    {group, "radiogroup"},
                                                     {box, "scrollbox"}};
  for (const auto& [control, name] : shots) {
    const QImage image = Picture(control);
    Save(image, name);
    // More than three colours rules out a blank fill with a border; the message names the control
    // that failed.
    EXPECT_GT(Colours(image), 3) << name << " shows no more than a plain fill";
  }

  TBalloonHint balloon(nullptr);
  balloon.SetTitle("Session log");
  balloon.SetDescription("Double-click an entry to open the session it belongs to.");
  balloon.SetDelay(0);
  // With no delay the balloon opens on ShowHint, so its tool-tip window can be looked for straight
  // afterwards.
  balloon.ShowHint(QPoint(200, 200));
  QWidget* window = nullptr;
  // The balloon is searched for among visible top-level tool-tip windows; if several match, the
  // last one listed is taken.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::ToolTip) window = w;
  ASSERT_NE(window, nullptr);
  QImage image(window->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // The grab is drawn onto an RGB32 image already filled white, so the clear corners come out
  // white instead of whatever the pixmap holds there.
  QPainter(&image).drawPixmap(0, 0, window->grab()); // the balloon's corners are clear: on white
  Save(image, "balloonhint");
  EXPECT_GT(Colours(image), 3) << "the balloon shows no more than a plain fill";
}
