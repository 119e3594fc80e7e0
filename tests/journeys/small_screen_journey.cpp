// A practitioner starts the program on a 1024 x 768 screen after using it on a 1600 x 1000 one: the window, stored
// larger than this screen and partly beyond it, comes up on the screen whole, its title bar's buttons and its
// control panel in reach, and the options dialog, stored beyond the right edge, opens on the screen with its
// buttons in reach.
#include "Journey.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/ui/Forms.h"

#include <QGuiApplication>
#include <QScreen>
#include <utility>

namespace {

// The screen's work area, as the program's forms see it.
QRect WorkArea() {
  return Screen()->PrimaryMonitor().WorkareaRect;
}

QString Where(const QRect& R) {
  return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

TEST(SmallScreenJourney, AWindowFromALargerScreenFitsThisOne) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
  // Stored on the larger screen: the window near its top left and as large as it was there, the options dialog
  // toward its right edge.
  TJourney j("small-screen", {}, [] {
    TRegConfig settings;
    settings.SetPreviousVersions(true);
    settings.SetDefaultKeyBase();
    for (const auto& [name, value] : {std::pair{"fVelmora.X", 200}, {"fVelmora.Y", 30}, {"fVelmora.CX", 1190},
                                      {"fVelmora.CY", 944}, {"OptionDlg.X", 800}, {"OptionDlg.Y", 250}})
      settings.SetInteger(QString::fromLatin1(name), value);
    settings.SetTruth(QStringLiteral("fVelmora.Maximized"), false);
  });
  ASSERT_FALSE(HasFatalFailure());
  TfVelmora& w = j.Window();
  const QRect work = WorkArea();
  const auto state = [&] {
    TForm* options = ShownForm("OptionDlg");
    return QStringLiteral("window %1, options %2, work area %3")
        .arg(Where(w.BoundsRect()), options ? Where(options->BoundsRect()) : QStringLiteral("not shown"),
             Where(work));
  };

  EXPECT_TRUE(j.Until(
      "the window on the screen", [&] { return j.Shown() && work.contains(w.BoundsRect()); }, state));
  for (const char* button : {"sibMinimize", "sibMaximize", "sibClose", "sibMenu", "sibSessionRecord"})
    EXPECT_TRUE(work.contains(j.ScreenRect(button))) << button << ": " << state().toStdString();
  j.Shot("window");

  // The options dialog by its keys, and its Cancel button clicked.
  j.Key("o", {"Alt_L"});
  ASSERT_TRUE(j.Until(
      "the options dialog", [] { return ShownForm("OptionDlg") != nullptr; }, state));
  TForm* options = ShownForm("OptionDlg");
  EXPECT_TRUE(work.contains(options->BoundsRect())) << state().toStdString();
  auto* cancel = dynamic_cast<TControl*>(options->FindComponent("bCancel"));
  ASSERT_TRUE(cancel);
  EXPECT_TRUE(work.contains(j.ScreenRect(cancel))) << state().toStdString();
  j.Shot("options");
  j.ClickAt(j.ScreenRect(cancel).center());
  EXPECT_TRUE(j.Until(
      "the options dialog closed by its Cancel button", [] { return !ShownForm("OptionDlg"); }, state));
}

} // namespace
