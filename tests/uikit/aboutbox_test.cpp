#include "foundation/params/Params.h"
#include "platform/ui/Timers.h"
#include "platform/web/WebBrowser.h"
#include "tests/platform/UiTestEnvironment.h"
#include "uikit/dialogs/AboutBox.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class AboutBox : public ::testing::Test {
protected:
  void SetUp() override {
    SetProcessCommandLine({"velmora"});
    InitParams(false);
  }
  void TearDown() override {
    SetProcessCommandLine({"velmora"});
    InitParams(false);
  }
};

// The splash's own timer, which ends the wait when nothing else does.
TTimer* SplashTimer(TForm* Form) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TTimer*>(Form->Components(i)); t && t->Interval() == 60000) return t;
  return nullptr;
}

} // namespace

TEST(AboutBoxLayout, TextColourFollowsTheBackground) {
  EXPECT_EQ(AboutTextColor(0x503E00, 0x362700), clWhite);
  EXPECT_EQ(AboutTextColor(0xF0F0F0, 0xD0E0FF), clBlack);
  EXPECT_EQ(AboutTextColor(0xF0F0F0, 0x202020), clWhite); // both must be light
  EXPECT_NEAR(Luminance(0x00FF00), 0.7175 * 255, 1e-9);
}

TEST(AboutBoxLayout, RowsStackAndEmptyRowsTakeNoRoom) {
  QList<TAboutRowItem> items = {
      {1, true, true, false, 50, 15, 0},  {1, true, true, false, 30, 20, 0}, // row 1: two labels
      {3, true, true, true, 400, 12, 0},                                     // centred: no width
      {6, true, false, false, 80, 15, 0},                                    // no text: no height
      {7, false, true, false, 90, 40, 0},                                    // hidden
      {8, true, true, false, 60, 10, 0},
  };
  const QSize size = LayoutAboutRows(items);
  EXPECT_EQ(items[0].top, 20);
  EXPECT_EQ(items[1].top, 20);
  EXPECT_EQ(items[2].top, 20 + 20 + 9);
  EXPECT_EQ(items[3].top, 49 + 12 + 9);
  EXPECT_EQ(items[4].top, 70); // the empty row before it adds nothing
  EXPECT_EQ(items[5].top, 70);
  EXPECT_EQ(size, QSize(50 + 10 + 30 + 10, 70 + 10));
}

TEST(AboutBoxLayout, StringsContent) {
  QString url, html;
  AboutStringsContent({"file:///%exedir%/credits.html"}, "/opt/velmora/", url, html);
  EXPECT_EQ(url, "file:////opt/velmora/credits.html");
  EXPECT_TRUE(html.isEmpty());
  // The lines are mark-up; a break between lines and one within a line both end a line on the page.
  AboutStringsContent({"<H2>Versions</H2>", "one\r\ntwo", "three"}, "/opt", url, html);
  EXPECT_TRUE(url.isEmpty());
  EXPECT_EQ(html, "<html><body><H2>Versions</H2><BR>\r\none<BR>\r\ntwo<BR>\r\nthree</body></html>");
}

TEST_F(AboutBox, NoSplashWhenOffOrSuppressed) {
  TAboutBoxDlg off(nullptr);
  off.SplashTime = 0;
  off.Loaded();
  EXPECT_EQ(off.Form(), nullptr);

  SetProcessCommandLine({"velmora", "--SuppressSplashScreen"});
  InitParams(false);
  TAboutBoxDlg suppressed(nullptr);
  suppressed.AllowSuppress = true;
  int before = 0;
  suppressed.OnBeforeShow = [&](TObject*) { ++before; };
  suppressed.Loaded();
  EXPECT_EQ(suppressed.Form(), nullptr);
  EXPECT_EQ(before, 0);
}

// The splash shows while the program starts; hiding it waits until its time is over.
TEST_F(AboutBox, SplashShowsProgressAndEnds) {
  TForm owner(nullptr);
  TAboutBoxDlg dlg(&owner);
  dlg.SplashTime = 30;
  int before = 0, ownerClicks = 0;
  dlg.OnBeforeShow = [&](TObject*) { ++before; };
  owner.OnClick = [&](TObject*) { ++ownerClicks; };
  dlg.Loaded();
  ASSERT_NE(dlg.Form(), nullptr);
  EXPECT_EQ(before, 1);
  EXPECT_TRUE(dlg.Showing());
  EXPECT_FALSE(dlg.Form()->bOK->Visible());
  dlg.SetSplashMessage("Loading content...");
  EXPECT_EQ(dlg.Form()->lMessage->Caption(), "Loading content...");
  TModalResult atHide = mrNone;
  dlg.Form()->OnHide = [&](TObject*) { atHide = dlg.Form()->ModalResult(); };
  EXPECT_TRUE(dlg.Hide());
  EXPECT_EQ(atHide, mrOk); // its time was over
  EXPECT_EQ(dlg.Form(), nullptr);
  EXPECT_FALSE(dlg.Showing());
  owner.Click();
  EXPECT_EQ(ownerClicks, 1); // the owner's click handler is back
  EXPECT_TRUE(dlg.Hide());   // nothing left to hide
}

// A start sets a message for every list it builds: the status line follows at most every kMessageIntervalMs, and
// only then does the event loop turn (a zero-time timer runs); the message set last always shows in the end.
TEST_F(AboutBox, SplashMessagesAtABoundedRate) {
  TForm owner(nullptr);
  TAboutBoxDlg dlg(&owner);
  int64_t now = 5000;
  dlg.Clock = [&now] { return now; };
  dlg.Unhide();
  ASSERT_NE(dlg.Form(), nullptr);
  const auto turned = [&](const QString& text, int64_t at) {
    now = at;
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, [ran] { *ran = true; });
    dlg.SetSplashMessage(text);
    return *ran;
  };
  const auto shown = [&] { return dlg.Form()->lMessage->Caption(); };
  const int64_t interval = TAboutBoxDlg::kMessageIntervalMs;
  EXPECT_TRUE(turned("Loading", 5000));
  EXPECT_EQ(shown(), "Loading");
  for (int i = 1; i < interval; ++i)
    ASSERT_FALSE(turned(QString("Initializing: %1%").arg(i), 5000 + i)) << i;
  EXPECT_EQ(shown(), "Loading");
  EXPECT_EQ(dlg.SplashMessage(), QString("Initializing: %1%").arg(interval - 1));
  EXPECT_TRUE(turned("Loading images", 5000 + interval));
  EXPECT_EQ(shown(), "Loading images");
  // Nothing follows the last message of a burst: it shows once its time is over.
  EXPECT_FALSE(turned("Ready", 5000 + interval + 1));
  EXPECT_EQ(shown(), "Loading images");
  EXPECT_TRUE(ProcessUntil([&] { return shown() == "Ready"; }));
  // A new splash shows its first message at once.
  dlg.Hide(true);
  dlg.Unhide();
  EXPECT_TRUE(turned("Again", 5000 + interval + 2));
  EXPECT_EQ(shown(), "Again");
}

TEST_F(AboutBox, ClickDismissesTheSplashEarly) {
  TForm owner(nullptr);
  TAboutBoxDlg dlg(&owner);
  dlg.SplashTime = 60000;
  dlg.Loaded(); // returns at once: the program starts while the splash shows
  ASSERT_NE(dlg.Form(), nullptr);
  EXPECT_EQ(dlg.Form()->ModalResult(), mrNone);
  dlg.Form()->pBorder->Click();
  EXPECT_EQ(dlg.Form()->ModalResult(), mrOk);
  TTimer* timer = SplashTimer(dlg.Form());
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->Enabled()) << "the splash ended by the click, not by its time";

  // While Hide waits for the rest of the splash time, a click on the owning form ends the wait.
  dlg.Form()->SetModalResult(mrNone);
  bool timerRunningAtHide = false;
  dlg.Form()->OnHide = [&](TObject*) { timerRunningAtHide = timer->Enabled(); };
  QTimer::singleShot(0, [&] { owner.Click(); });
  EXPECT_TRUE(dlg.Hide());
  EXPECT_TRUE(timerRunningAtHide);
  EXPECT_EQ(dlg.Form(), nullptr);
}

TEST_F(AboutBox, CreditsLinkTogglesTheView) {
  TForm owner(nullptr);
  TAboutBoxDlg dlg(&owner);
  dlg.SplashTime = 0;
  dlg.CreditsMode = TCreditsMode::TCMButtonUnderVersion;
  dlg.Translator = [](const QString& s) { return s == "Close" ? QString("Schliessen") : s; };
  dlg.Credits.SetText("Made by\nthe team");
  dlg.GetTechInfo = [] { return QStringList{"CPU: 8", "Memory: <lots>"}; };
  QStringList captions;
  QString page;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(ProcessUntil([&] { return dlg.Showing(); }));
    TAboutBoxForm* f = dlg.Form();
    EXPECT_TRUE(f->bOK->Visible());
    const int okFromBottom = f->pTextLayout->Height() - f->bOK->Top();
    f->lCreditsLink->Click();
    captions << f->lCreditsLink->Caption();
    page = f->IEStrings->DocumentHTML();
    EXPECT_TRUE(f->sbStrings->Visible());
    EXPECT_FALSE(f->lCopyright->Visible());
    // The box grows, OK goes down with its bottom, and the view fills the room down to it.
    EXPECT_EQ(f->pTextLayout->Height() - f->bOK->Top(), okFromBottom);
    EXPECT_EQ(f->sbStrings->Top() + f->sbStrings->Height(), f->bOK->Top() - 5);
    f->lCreditsLink->Click();
    captions << f->lCreditsLink->Caption();
    EXPECT_FALSE(f->sbStrings->Visible());
    EXPECT_EQ(f->pTextLayout->Height() - f->bOK->Top(), okFromBottom);
    f->lTechInfo->Click();
    captions << f->lTechInfo->Caption();
    f->bOK->Click(); // closes the view and the box
  });
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(captions, QStringList({"Schliessen Credits", "Credits", "Schliessen Tech Info"}));
  EXPECT_TRUE(page.contains("Made by<BR>\r\nthe team"));
  EXPECT_EQ(dlg.Form(), nullptr);
}
