// A practitioner reads what the program tells about itself: the What's New page at start and its links, the help
// by F1 and by its button, the information page of the animation shown, the user guide on a computer without a
// PDF reader, and every page of the options dialog, answering the question about usage data on the way; the flip of
// the movies ticked in the options, and the viewer's flip button that shows it.
#include "Journey.h"
#include "foundation/regconfig/RegConfig.h"
#include "library/info/InfoView.h"
#include "online/WhatsNewForm.h"
#include "online/WhatsNewView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "platform/web/WebBrowser.h"
#include "playback/MoviePlayer.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionDlg.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>

namespace {

bool MenuOpen() {
  return QApplication::activePopupWidget() != nullptr;
}

// Whether the open menu shows an item whose caption begins with Caption.
bool MenuShows(const QString& Caption) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return false;
  for (QAction* a : menu->actions())
    if (a->isVisible() && QString(a->text()).remove('&').startsWith(Caption)) return true;
  return false;
}

// Opens the main menu and picks the item whose caption begins with Caption.
void FromMenu(TJourney& j, const QString& Caption) {
  j.Click("sibMenu");
  ASSERT_TRUE(j.Until("the main menu open", MenuOpen, [] { return QStringLiteral("no menu"); }));
  j.ClickAt(j.MenuItemRect(Caption).center());
}

// Where a person clicks the link to Href on the page the browser shows.
QPoint LinkAt(TWebBrowser* Browser, const QString& Href) {
  auto* view = qobject_cast<QTextBrowser*>(WidgetOf(Browser));
  if (!view) return {};
  for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
    for (auto f = b.begin(); !f.atEnd(); ++f)
      if (f.fragment().charFormat().anchorHref() == Href) {
        QTextCursor at(view->document());
        at.setPosition(f.fragment().position() + 1);
        return view->viewport()->mapToGlobal(view->cursorRect(at).center());
      }
  ADD_FAILURE() << "the page has no link to " << Href.toStdString();
  return {};
}

QString Location(TWebBrowser* Browser) {
  return Browser ? Browser->LocationURL() : QStringLiteral("no browser");
}

bool EndsWith(TWebBrowser* Browser, const QString& Page) {
  return Browser && QString(Browser->LocationURL()).replace('\\', '/').endsWith(Page, Qt::CaseInsensitive);
}

TOptionDlg* OpenOptions() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* d = dynamic_cast<TOptionDlg*>(Screen()->Forms(i)); d && d->Visible()) return d;
  return nullptr;
}

// The control of the shown options page with that name.
TControl* PageControl(TOptionDlg* Dialog, const QString& Name) {
  for (int i = 0; i < Dialog->sbMain->ControlCount(); ++i)
    if (Dialog->sbMain->Controls(i)->Name().compare(Name, Qt::CaseInsensitive) == 0) return Dialog->sbMain->Controls(i);
  ADD_FAILURE() << "the page shows no " << Name.toStdString();
  return nullptr;
}

// Where a person clicks the page list's entry of that index.
QPoint PageEntry(TOptionDlg* Dialog, int Index) {
  auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(Dialog->tvMain));
  if (!tree || !tree->topLevelItem(Index)) return {};
  return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(Index)).center());
}

// What a person finds wrong with a message box: beyond the screen, a body line wider than the box or cut off by
// its bottom, or mark-up shown as text.
QString BoxFaults(TMessageBox* Box) {
  QString faults;
  const QRect screen = Screen()->MonitorFromRect(Box->BoundsRect()).BoundsRect;
  if (!screen.contains(Box->BoundsRect()))
    faults += QStringLiteral(" box %1x%2 at %3,%4 beyond the screen")
                  .arg(Box->Width())
                  .arg(Box->Height())
                  .arg(Box->Left())
                  .arg(Box->Top());
  for (TLabel* label : Box->labels) {
    if (!label->Visible()) continue;
    const QPoint at = label->ClientToScreen(QPoint(0, 0)) - Box->ClientToScreen(QPoint(0, 0));
    if (at.x() + label->Width() > Box->ClientWidth())
      faults += QStringLiteral(" \"%1\" wider than the box").arg(label->Caption().left(30));
    if (at.y() + label->Height() > Box->ClientHeight())
      faults += QStringLiteral(" \"%1\" cut off at the bottom").arg(label->Caption().left(30));
    if (label->Caption().contains('<') || label->Caption().contains('>'))
      faults += QStringLiteral(" mark-up in \"%1\"").arg(label->Caption().left(30));
  }
  return faults;
}

// The user guide: a program folder of its own with a guide in it, and no program on this computer that opens
// PDF files (none associated, no xdg-open on the PATH).
void NoPdfReader() {
  const QString root = QDir(qEnvironmentVariable("HOME")).absoluteFilePath("..");
  QDir(root).mkpath("program");
  QDir(root).mkpath("empty");
  QFile guide(root + "/program/VelmoraUserGuide.pdf");
  ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
  guide.write("%PDF-1.4\n%%EOF\n");
  guide.close();
  qputenv("VELMORA_JOURNEY_PROGRAM", (root + "/program/Velmora").toLocal8Bit());
  qputenv("XDG_DATA_DIRS", (root + "/empty").toLocal8Bit());
  qputenv("PATH", (root + "/empty").toLocal8Bit());
}

// What the viewer's area shows on the screen, in shares of its pixels (0 .. 1): the picture the player presented
// last (black around it included), and neither that picture nor black, which is what the page before left there.
struct TViewerLook {
  double picture = 0, stale = 1;
};
TViewerLook ViewerLook(TJourney& j, TFFMpegMoviePlayer* Player, const QImage& Screen) {
  const QRect area = j.ScreenRect(Player);
  const QImage picture = Player->CopyLastFrame().convertToFormat(QImage::Format_RGB32);
  if (picture.size() != area.size()) return {};
  // The screen's picture is scaled and converted apart from the player's copy: a channel may be a little off.
  const auto near = [](QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) <=
           24;
  };
  int shown = 0, stale = 0, pixels = 0;
  for (int y = 0; y < area.height(); y += 4)
    for (int x = 0; x < area.width(); x += 4, ++pixels) {
      const QRgb on = Screen.pixel(area.x() + x, area.y() + y);
      shown += near(on, picture.pixel(x, y));
      stale += !near(on, picture.pixel(x, y)) && !near(on, qRgb(0, 0, 0));
    }
  return {double(shown) / pixels, double(stale) / pixels};
}

TEST(InformationJourney, HelpInformationUserGuideAndOptions) {
  // The message boxes of these steps show as they do to a person, to be read and answered.
  const auto realBox = ShellMessageBox;
  const QByteArray path = qgetenv("PATH"), dataDirs = qgetenv("XDG_DATA_DIRS");
  const auto restore = qScopeGuard([&] {
    qputenv("PATH", path);
    qputenv("XDG_DATA_DIRS", dataDirs);
  });
  TJourney j("information", {}, NoPdfReader);
  qunsetenv("VELMORA_JOURNEY_PROGRAM");
  TfVelmora& w = j.Window();
  auto* info = j.Find<TControl>("spInfo");
  const auto state = [&] {
    return QStringLiteral("page %1, information panel showing %2, help %3, at %4, box %5")
        .arg(int(w.currentPage))
        .arg(info->Showing())
        .arg(w.Info().ShowingHelp())
        .arg(Location(w.Info().ItemView()))
        .arg(OpenBox() ? OpenBox()->Caption() : QStringLiteral("none"));
  };

  // What's New switched off (as the demo has it): the menu has no entry for it.
  j.Click("sibMenu");
  ASSERT_TRUE(j.Until("the main menu open", MenuOpen, [] { return QStringLiteral("no menu"); }));
  EXPECT_FALSE(MenuShows("Welcome to Velmora")) << "What's New is in the menu while it is switched off";
  EXPECT_FALSE(MenuShows("What's New")) << "What's New is in the menu while it is switched off";
  j.Shot("menu-without-whats-new");
  j.Click("sibMenu");
  ASSERT_TRUE(j.Until(
      "the menu closed", [] { return !MenuOpen(); }, [] { return QStringLiteral("still open"); }));

  // Help: F1 shows it, Esc closes it; its button shows it, F1 closes it.
  if (info->Showing() && w.Info().ShowingHelp()) {
    j.Key("Escape");
    ASSERT_TRUE(j.Until(
        "the help closed", [&] { return !info->Showing(); }, state));
  }
  j.Key("F1");
  EXPECT_TRUE(j.Until(
      "the help shown",
      [&] { return info->Showing() && w.Info().ShowingHelp() && EndsWith(w.Info().ItemView(), "WelcomeAndHelp.html"); },
      state));
  j.Shot("help-by-F1");
  j.Key("Escape");
  EXPECT_TRUE(j.Until(
      "the help closed by Esc", [&] { return !info->Showing(); }, state));
  j.Click("sibHelp");
  EXPECT_TRUE(j.Until(
      "the help shown by its button",
      [&] { return info->Showing() && w.Info().ShowingHelp() && EndsWith(w.Info().ItemView(), "WelcomeAndHelp.html"); },
      state));
  j.Key("F1");
  EXPECT_TRUE(j.Until(
      "the help closed by F1", [&] { return !info->Showing(); }, state));

  // The information page of the animation on the main screen, by the information button; its close button.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, state));
  if (!j.Tile("sbMovies", "GoodOpenNoMusclesSide")) j.Click("sibFavoriteControl"); // every animation
  ASSERT_TRUE(j.Until(
      "the animation in the list", [&] { return j.Tile("sbMovies", "GoodOpenNoMusclesSide"); }, state));
  j.ClickAt(j.ScreenRect(j.Tile("sbMovies", "GoodOpenNoMusclesSide")).center());
  ASSERT_TRUE(j.Until(
      "the main screen with the animation", [&] { return w.currentPage == riMovies; }, state));
  if (info->Showing()) {
    j.Click("bCloseInfo");
    ASSERT_TRUE(j.Until(
        "the information page closed", [&] { return !info->Showing(); }, state));
  }
  j.Click("sibInfo");
  EXPECT_TRUE(j.Until(
      "the animation's information page",
      [&] { return info->Showing() && !w.Info().ShowingHelp() && EndsWith(w.Info().ItemView(), "pages/open.html"); },
      state));
  j.Shot("information-page");
  j.Click("bCloseInfo");
  EXPECT_TRUE(j.Until(
      "the information page closed", [&] { return !info->Showing(); }, state));

  // The user guide, on a computer where nothing opens PDF files: the program says so.
  ShellMessageBox = realBox;
  FromMenu(j, "User Guide");
  TMessageBox* box = nullptr;
  ASSERT_TRUE(j.Until(
      "the program to say that nothing opens the guide", [&] { return (box = OpenBox()); }, state));
  EXPECT_EQ(box->Caption(), "PDF Reader");
  EXPECT_TRUE(box->lBody0->Caption().startsWith("No program on this computer opens PDF files"))
      << box->lBody0->Caption().toStdString();
  j.Shot("no-pdf-reader");
  j.ClickAt(BoxButton(j, box, "OK").center());
  EXPECT_TRUE(j.Until(
      "the box closed", [] { return !OpenBox(); }, state));

  // The options dialog, every page in turn from the page list: one width throughout, each page at its top.
  FromMenu(j, "Options");
  TOptionDlg* dialog = nullptr;
  ASSERT_TRUE(j.Until(
      "the options dialog", [&] { return (dialog = OpenOptions()); }, state));
  const QStringList pages = dialog->tvMain->Items();
  ASSERT_GT(pages.size(), 2);
  j.ClickAt(PageEntry(dialog, 0));
  ASSERT_TRUE(j.Until(
      "the first page", [&] { return dialog->tvMain->ItemIndex() == 0; },
      [&] { return QStringLiteral("page %1").arg(dialog->tvMain->ItemIndex()); }));
  const int width = dialog->Width();
  EXPECT_LE(j.ScreenRect(dialog).right(), Screen()->MonitorFromRect(dialog->BoundsRect()).BoundsRect.right());
  for (int step = 1; step <= pages.size(); ++step) {
    const int i = step % int(pages.size()); // every page after the first, and the first again
    // The page before scrolled down, as a person reading it does.
    j.Wheel(j.ScreenRect(dialog->sbMain).center(), 3);
    j.ClickAt(PageEntry(dialog, i));
    EXPECT_TRUE(j.Until(
        "the page " + pages[i], [&] { return dialog->tvMain->ItemIndex() == i; },
        [&] { return QStringLiteral("page %1").arg(dialog->tvMain->ItemIndex()); }));
    EXPECT_EQ(dialog->Width(), width) << "the dialog changed its width on the page " << pages[i].toStdString();
    EXPECT_EQ(dialog->sbMain->VertScrollPosition(), 0) << pages[i].toStdString() << " did not open at its top";
    // Every group whole across the page, beside the vertical bar where the page scrolls: none sideways.
    EXPECT_FALSE(dialog->sbMain->HorzScrollBarVisible()) << pages[i].toStdString() << " scrolls sideways";
    j.Shot("options-" + QString::number(i + 1));
  }

  // Usage data: ticking "Track usage data" asks whether the practitioner agrees; the question fits the screen
  // and shows its text, not its mark-up. The practitioner declines.
  const int usage = int(pages.indexOf("Usage Tracking"));
  ASSERT_GE(usage, 0);
  j.ClickAt(PageEntry(dialog, usage));
  ASSERT_TRUE(j.Until(
      "the usage page", [&] { return dialog->tvMain->ItemIndex() == usage; },
      [&] { return QStringLiteral("page %1").arg(dialog->tvMain->ItemIndex()); }));
  TControl* send = PageControl(dialog, "SendUsage");
  ASSERT_NE(send, nullptr);
  j.ClickAt(j.ScreenRect(send).center());
  ASSERT_TRUE(j.Until(
      "the question about usage data", [&] { return (box = OpenBox()); }, state));
  EXPECT_EQ(box->Caption(), "Velmora Usage Information");
  EXPECT_TRUE(BoxFaults(box).isEmpty()) << BoxFaults(box).toStdString();
  j.Shot("usage-question");
  j.ClickAt(BoxButton(j, box, "No").center());
  EXPECT_TRUE(j.Until(
      "the question answered", [] { return !OpenBox(); }, state));
  EXPECT_FALSE(w.odMain->GetBooleanValue("SendUsage"));
  j.Shot("usage-declined");
  j.ClickAt(j.ScreenRect(dialog->bCancel).center());
  EXPECT_TRUE(j.Until(
      "the options dialog closed", [] { return !OpenOptions(); }, state));
}

TEST(InformationJourney, WhatsNewAtStart) {
  // What's New switched on in the stored settings; its newest page is not yet confirmed.
  TJourney j("whats-new", {}, [] {
    TRegConfig settings;
    settings.SetPreviousVersions(true);
    settings.SetDefaultKeyBase();
    settings.SetString("ShowWhatsNew", "Y");
  });
  TfVelmora& w = j.Window();
  const auto window = [&w] { return w.WhatsNew().Window(); }; // the What's New window while it is open
  const auto state = [&] {
    const QRect r = window() ? window()->BoundsRect() : QRect();
    return QStringLiteral("window %1 (%4,%5 %6x%7, on the screen %8), at %2, confirmed \"%3\"")
        .arg(window() && window()->Visible())
        .arg(window() ? Location(window()->wbWhatsNew) : QStringLiteral("none"))
        .arg(w.rcMain->GetString("LastWhatsNew"))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(window() && j.Input().Viewable(uint32_t(WidgetOf(window())->winId())));
  };
  ASSERT_TRUE(j.Until(
      "the What's New page at start",
      [&] {
        return window() && window()->Visible() && EndsWith(window()->wbWhatsNew, "/WhatsNew/Velmora/Welcome.html");
      },
      state));
  TfWhatsNew* page = window();
  EXPECT_EQ(page->lTitle->Caption(), "Welcome");
  // A short page takes a window as tall as it needs: no wide empty area under it.
  const auto emptyBelow = [&] { return page->wbWhatsNew->Height() - page->wbWhatsNew->ContentHeight(); };
  const auto fitted = [&] {
    return QStringLiteral("%1 pixels empty under the page; %2").arg(emptyBelow()).arg(state());
  };
  EXPECT_TRUE(j.Until(
      "the window fitted to the page", [&] { return emptyBelow() <= 48; }, fitted));
  j.Shot("whats-new");

  // A link to a page in the folder above shows that page in the same window.
  j.ClickAt(LinkAt(page->wbWhatsNew, "../Sessions.html"));
  EXPECT_TRUE(j.Until(
      "the linked page", [&] { return EndsWith(page->wbWhatsNew, "/WhatsNew/Sessions.html"); }, state));
  EXPECT_TRUE(j.Until(
      "the window fitted to the linked page", [&] { return emptyBelow() <= 48; }, fitted));
  j.Shot("whats-new-linked-page");
  // "Got it" confirms the page and closes the window.
  j.ClickAt(LinkAt(page->wbWhatsNew, "velmora://GotIt"));
  EXPECT_TRUE(j.Until(
      "the page confirmed and the window closed",
      [&] { return !window() && !w.rcMain->GetString("LastWhatsNew").isEmpty(); }, state));

  // The menu shows it again on request; its close button closes it.
  FromMenu(j, "Welcome to Velmora");
  ASSERT_TRUE(j.Until(
      "What's New from the menu",
      [&] {
        return window() && window()->Visible() && EndsWith(window()->wbWhatsNew, "/WhatsNew/Velmora/Welcome.html");
      },
      state));
  j.Shot("whats-new-from-menu");
  j.ClickAt(j.ScreenRect(window()->bClose).center());
  EXPECT_TRUE(j.Until(
      "the window closed", [&] { return !window(); }, state));
}

TEST(InformationJourney, TheFlipButtonFollowsTheOption) {
  TJourney j("flip");
  TfVelmora& w = j.Window();
  TFFMpegMoviePlayer* player = w.ffmpegMain;
  ASSERT_NE(player, nullptr);
  auto* flip = j.Find<TSarnImageButton>("sibMovieFlip");
  const auto option = [&w] { return w.odMain->GetBooleanValue("FlipMoviesHorizontally"); };
  const auto state = [&] {
    return QStringLiteral("page %1, option %2, button %3, player's flip %4, dialog %5")
        .arg(int(w.currentPage))
        .arg(option())
        .arg(flip->Down() ? QStringLiteral("down") : QStringLiteral("up"))
        .arg(int(player->FlipMode()))
        .arg(OpenOptions() ? QStringLiteral("open") : QStringLiteral("closed"));
  };

  // The main screen on the animation the program starts on, not mirrored, beside the help the program opens with.
  // From its first showing the viewer shows black or its picture, never the tiles of the page before.
  j.Key("m", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the main screen with the animation",
      [&] { return w.currentPage == riMovies && flip->Showing() && player->Visible(); }, state));
  ASSERT_FALSE(option());
  ASSERT_FALSE(flip->Down());
  const TFFMpegFlipMode unflipped = player->FlipMode();
  EXPECT_LT(ViewerLook(j, player, j.Shot("flip-before")).stale, 0.02) << "the viewer shows the page before";
  EXPECT_TRUE(j.Until(
      "the paused animation in the viewer", [&] { return ViewerLook(j, player, j.Look()).picture > 0.95; }, state));

  // Options, page "Advanced": the flip ticked and confirmed. The movie mirrors and the button shows it.
  FromMenu(j, "Options");
  TOptionDlg* dialog = nullptr;
  ASSERT_TRUE(j.Until(
      "the options dialog", [&] { return (dialog = OpenOptions()); }, state));
  const int advanced = int(dialog->tvMain->Items().indexOf("Advanced"));
  ASSERT_GE(advanced, 0);
  j.ClickAt(PageEntry(dialog, advanced));
  ASSERT_TRUE(j.Until(
      "the page Advanced", [&] { return dialog->tvMain->ItemIndex() == advanced; }, state));
  TControl* tick = PageControl(dialog, "FlipMoviesHorizontally");
  ASSERT_NE(tick, nullptr);
  j.ClickAt(j.ScreenRect(tick).center());
  ASSERT_TRUE(j.Until(
      "the flip ticked", [&] { return option(); }, state));
  j.Shot("flip-ticked");
  j.ClickAt(j.ScreenRect(dialog->bOK).center());
  EXPECT_TRUE(j.Until(
      "the movie mirrored and the flip button down",
      [&] { return !OpenOptions() && flip->Down() && player->FlipMode() != unflipped; }, state));
  j.Shot("flip-after-options");

  // The first click on the button takes the flip off again.
  j.Click("sibMovieFlip");
  EXPECT_TRUE(j.Until(
      "the option off, the button up and the movie as before",
      [&] { return !option() && !flip->Down() && player->FlipMode() == unflipped; }, state));
  j.Shot("flip-off-by-its-button");
}

} // namespace
