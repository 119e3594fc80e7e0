// The main window in this process on the demo content: creation and showing, the hand-over while
// starting and after, coalesced messages, and closing with the user file and the settings saved.
#include "../ScreenShot.h"
#include "library/ListsView.h"
#include "MainWindowRun.h"
#include "library/info/InfoView.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Menus.h"
#include "playback/LibraryOpener.h"
#include "playback/ViewerView.h"
#include "platform/sys/IpcWindows.h"
#include "platform/sys/SharedMemory.h"
#include "platform/web/WebBrowser.h"
#include "sessions/SessionsView.h"
#include "shell/ShellArt.h"
#include "shell/ShellMessages.h"
#include "shell/Sideload.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/templates/TemplateClone.h"

#include <QScopeGuard>
#include <QUrl>
#include <cstring>

namespace {

// Puts a hand-over text where the running instance of the user file reads it, as a second start does.
std::unique_ptr<TSharedMemory> OfferSideload(const QString& text, const QString& userFile) {
  auto memory = TSharedMemory::Create(SideloadMemoryName(userFile), size_t(text.size()) * 2);
  std::memcpy(memory->Data(), text.utf16(), size_t(text.size()) * 2);
  return memory;
}

// The system's libraries, without libavdevice.
class TWithoutAVDevice : public TLibraryOpener {
public:
  void* Open(const char* soname, QString& error) override {
    if (QByteArray(soname).startsWith("libavdevice")) {
      error = QStringLiteral("No such file or directory");
      return nullptr;
    }
    return SystemLibraryOpener().Open(soname, error);
  }
  void* Symbol(void* handle, const char* name) override { return SystemLibraryOpener().Symbol(handle, name); }
  void Close(void* handle) override { SystemLibraryOpener().Close(handle); }
};

} // namespace

TEST(MainWindow, StartsWithoutMoviesWhenALibraryIsMissing) {
  MainWindowRun run;
  TWithoutAVDevice opener;
  run.w->movieLibraryOpener = &opener;
  run.w->Choices().AdditionalOptions = "FlipMoviesHorizontally=True";
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_EQ(run.boxes.size(), 1);
  const QString& box = run.boxes[0];
  EXPECT_TRUE(box.startsWith("FFMpeg library missing.: The FFMpeg libraries failed to load.\r\n")) << box.toStdString();
  EXPECT_TRUE(box.contains("Error: AVDevice-nn.dll:")) << box.toStdString();
  EXPECT_TRUE(box.endsWith("\r\nPlease check your installation.\r\nYou can continue using Velmora, but you will not "
                           "be able to view movies"));
  EXPECT_EQ(run.w->ffmpegMain, nullptr);
  EXPECT_NE(run.w->iMain, nullptr);
  EXPECT_FALSE(run.w->Named<TSarnImageButton>("sibMovieFlip")->Down()) << "no player to flip";
  // A message has one handler: wiring a message that a feature wired already raises.
  EXPECT_THROW(run.w->SetMessageHandler(WM_Sideload, [](TMessage&) {}), EComponentError);
}

// A running window handed an animation, a group of animations or a presentation's item shows what was named, from
// whatever it showed before.
TEST(MainWindow, AHandOverShowsTheAnimationOrGroupItNames) {
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_TRUE(run.Show());
  TfVelmora* w = run.w;
  const struct {
    QStringList lines;
    const char *list, *item; // the list's element and Name, the item's Name
  } cases[] = {
      {{"-A", "LateralGlide"}, "MOVIES", "LateralGlide"},
      // An animation the first user presentation holds is shown there, as at a first start.
      {{"-a=ChewingCycle"}, "SEQUENCE:My consultation", "ChewingCycle"},
      {{"-A", "MOVIE\\LateralGlide"}, "MOVIES", "LateralGlide"},
      {{"-A", "Function"}, "MOVIEGROUP:Function", "ChewingCycle"},
      {{"-A", "open-close"}, "MOVIEGROUP:Open-Close", "GoodOpenNoMusclesSide"},
      {{"-S", "Quick check", "-A", "GoodCloseFront"}, "SEQUENCE:Quick check", "GoodCloseFront"},
      {{"-S", "PRESENTATION\\Chewing", "-A", "LateralGlide"}, "PRESENTATION:Chewing", "LateralGlide"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(' ').toStdString());
    // Each starts from an item that none ends on; a lost name would end on the first user presentation's first.
    w->Content().SetCurrentSequenceAndMovieFromName("MOVIEGROUP\\Function", "MOVIE\\LateralGlide");
    w->ApplySideload(c.lines);
    TXMLElement* list = w->Content().Current().List();
    TXMLElement* item = w->Content().Current().Item();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(item, nullptr);
    const QString name = list->GetAttribute("Name");
    EXPECT_EQ(name.isEmpty() ? list->Name() : list->Name() + ':' + name, QString::fromLatin1(c.list));
    EXPECT_EQ(item->GetAttribute("Name"), QString::fromLatin1(c.item));
    EXPECT_EQ(w->Content().Current().Shown(), item) << "the viewer shows it";
  }
}

// A start beside the one that writes the same user file: its title says that it stores nothing, closing stores
// neither the user file nor the counters, and a later start does not find it in the writer's place.
TEST(MainWindow, BesideTheWriterTheTitleSaysSoAndNothingIsStored) {
  WritesUserFiles = false;
  const auto restore = qScopeGuard([] { WritesUserFiles = true; });
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_TRUE(run.Show());
  TfVelmora* w = run.w;
  EXPECT_EQ(w->Caption(), QStringLiteral("Velmora (changes not saved)"));
  auto* name = w->Named<TLabel>(QStringLiteral("lProductName"));
  EXPECT_TRUE(name->Visible());
  EXPECT_EQ(name->Caption(), QStringLiteral("(changes not saved)"));
  // It leads the title bar and the title keeps clear of it, in a narrow window and in a wide one.
  for (const int width : {800, 1600}) {
    w->SetBounds(0, 0, width, 1000);
    ASSERT_TRUE(ProcessUntil([&] { return w->spTitle->Width() == width; }));
    EXPECT_LE(name->Left() + name->Width(), w->lTitle->Left()) << width;
    SaveShot(ShotOf(*w->spTitle), "shell", QStringLiteral("velmora-beside-title-%1.png").arg(width));
  }
  const QString userFile = w->Paths().userFilename;
  EXPECT_FALSE(HasWindowEndpoint(QString::fromLatin1(kMainWindowClass), userFile));
  bool canClose = false;
  w->FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(QFile::exists(userFile));
  EXPECT_FALSE(QFile::exists(w->Paths().statsFilename));
}

TEST(MainWindow, StartsOnTheDemoContentTakesHandOversAndSavesWhenClosed) {
  MainWindowRun run(kDemoData, {"--OPTION=FlipMoviesHorizontally=True"});
  TfVelmora* w = run.w;
  const QStringList& boxes = run.boxes;
  w->Choices().editDefaultPresentations = true; // editing the predefined presentations offers the switch to them
  ASSERT_TRUE(run.Create()) << boxes.join('\n').toStdString();
  EXPECT_TRUE(w->Named<TControl>("sibSwitchSeqPres")->Visible());
  EXPECT_TRUE(w->Named<TSarnImageButton>("sibMovieFlip")->Down());
  EXPECT_TRUE(StartupInProgress);
  EXPECT_EQ(w->Paths().basePath, kDemoData);
  EXPECT_EQ(w->Paths().userFilename, run.home.path("config") + "/VelmoraV1/Velmora.mvs");
  ASSERT_NE(w->Content().MoviesXML, nullptr);
  EXPECT_GT(w->Content().MoviesXML->ElementCount(), 0);
  EXPECT_EQ(w->pages.Panel(riMovies), w->Viewer().Page());
  EXPECT_EQ(w->Named<TAction>("aClose")->GetShortCut(), TextToShortCut("Alt+F4"));
  EXPECT_EQ(w->Named<TAction>("aSessionStart")->GetShortCut(), TShortCut(0xDB));
  EXPECT_EQ(w->Named<TAction>("aFaster")->GetShortCut(), TShortCut(scCtrl | 0xBB));
  EXPECT_TRUE(w->Named<TAction>("aPlay")->SecondaryShortCuts().contains("Shift+F5"));
  EXPECT_TRUE(w->Named<TAction>("aThumbnailSmall")->Checked());
  EXPECT_FALSE(w->Named<TTimer>("tFrame")->Enabled());
  // Enabled in the form, it disables itself at its first tick.
  EXPECT_EQ(w->Named<TTimer>("tSequenceTracker")->Interval(), 100u);
  auto* mainMenu = dynamic_cast<TPopupMenu*>(w->FindComponent("pmMain"));
  ASSERT_NE(mainMenu, nullptr);
  EXPECT_EQ(mainMenu->Items()->Count(), 34);
  EXPECT_EQ(mainMenu->Items()->Items(0)->Action(), w->Named<TAction>("aMenuOptions"));
  auto* shape = dynamic_cast<TMenuItem*>(w->FindComponent("Shape1"));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Count(), 6);
  EXPECT_NE(w->anImageCache, nullptr);
  // The translator reads the data folder's language files; the options offer their languages.
  ASSERT_NE(w->xlMain, nullptr);
  EXPECT_EQ(w->xlMain->XlateFileStem(), kDemoData + "/Velmora");
  TXMLElement* language = w->odMain->defaultFromName("Language");
  ASSERT_NE(language, nullptr);
  EXPECT_GE(language->ElementCount(), 2);

  // A hand-over that arrives while starting waits until the window has been shown.
  {
    const QString text = BuildSideloadText({"-S", "Quick check", "--REPORTFOLDER=/srv/reports"});
    auto memory = OfferSideload(text, w->Paths().userFilename);
    EXPECT_EQ(SendMessage(w->Handle(), WM_Sideload, 0, text.size()), LRESULT(w->Handle()));
  }
  EXPECT_TRUE(w->Sessions().OverrideReportFolder().isEmpty());
  w->rcMain->SetInteger("CurrentPage", riMovies); // the main screen was open when the program last closed
  ASSERT_TRUE(run.Show());
  EXPECT_EQ(w->Sessions().OverrideReportFolder(), "/srv/reports");
  ASSERT_NE(w->Content().Current().List(), nullptr);
  EXPECT_EQ(w->Content().Current().List()->GetAttribute("Name"), "Quick check");
  EXPECT_TRUE(w->Viewer().Page()->Visible());
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
  // The splash is gone; the kit's controls carry their artwork and tracks; the tile templates are pooled.
  EXPECT_FALSE(w->abMain->Showing());
  auto* play = w->Named<TSarnImageButton>("sibPlay");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->ImageCount(), ShellButtonStripFrames);
  EXPECT_EQ(play->ImageSize(), QSize(48, 48));
  auto* small = w->Named<TSarnImageButton>("sibThumbnailSmall");
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(small->Down()) << "the button shows its action checked";
  w->Named<TAction>("aThumbnailLarge")->SetChecked(true);
  EXPECT_FALSE(small->Down());
  EXPECT_TRUE(w->Named<TSarnImageButton>("sibThumbnailLarge")->Down());
  auto* tracker = w->Named<TSarnTracker>("stPlayTracker");
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->baseControlL(), w->Named<TControl>("iPlayTrackerBackgroundL"));
  EXPECT_EQ(tracker->baseControlH(), w->Named<TControl>("iPlayTrackerBackgroundH"));
  EXPECT_NE(dynamic_cast<TSarnImage*>(w->iMain), nullptr);
  ASSERT_NE(w->Lists().spDragTemplateImage, nullptr);
  EXPECT_EQ(w->Named<TControl>("lDropTitle")->Parent(), w->Named<TControl>("spDragTemplate"))
      << "tile parts are found by name";
  QStringList pools;
  TemplateCloneReport(pools);
  EXPECT_EQ(pools.size(), 3) << pools.join('\n').toStdString();
  EXPECT_NE(w->FindComponent("fodAlbum"), nullptr);
  EXPECT_NE(dynamic_cast<TBrowseFolderDlg*>(w->FindComponent("bfdSharedMVS")), nullptr);
  // The information views show pages of the content tree rewritten: styles inline, pictures as data.
  for (const auto& [view, panel] :
       {std::pair{w->Info().ItemView(), "pInfo"}, std::pair{w->Info().PresentationView(), "pPresInfo"}}) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Parent(), w->Named<TControl>(panel));
    view->Navigate(QUrl::fromLocalFile(kDemoData + "/pages/bite.html").toString());
    EXPECT_TRUE(view->DocumentHTML().contains("The bite under load")) << view->DocumentHTML().toStdString();
    EXPECT_TRUE(view->DocumentHTML().contains("data:image/")) << view->DocumentHTML().toStdString();
  }

  // A burst of refresh requests yields one refresh: one queued message, also with a request still queued
  // from the start.
  const int before = w->Viewer().RefreshMovieCount();
  w->PostUnique(WM_RefreshMovie);
  w->PostUnique(WM_RefreshMovie);
  DispatchQueuedMessages(w->Handle());
  EXPECT_EQ(w->Viewer().RefreshMovieCount(), before + 1);
  // Idle time fills the tile pools ahead.
  bool done = false;
  w->VelmoraIdle(nullptr, done);
  pools.clear();
  TemplateCloneReport(pools);
  EXPECT_TRUE(pools.contains("Template Clone: spDragTemplate has 1/1")) << pools.join('\n').toStdString();

  // Closing saves the user file and the settings.
  const QString userFile = w->Paths().userFilename;
  w->odMain->SetStringValue("Language", "de-DE");
  w->Named<TAction>("aClose")->Execute();
  EXPECT_TRUE(Application()->Terminated());
  EXPECT_TRUE(QFile::exists(userFile));
  const auto stored = StoredSettings();
  TRegConfig& settings = *stored;
  EXPECT_EQ(settings.GetString("Language"), "de-DE");
  run.Destroy();
  pools.clear();
  TemplateCloneReport(pools);
  EXPECT_TRUE(pools.isEmpty()) << "the freed window's templates are forgotten";
}

TEST(MainWindow, SearchSummarySections) {
  const QString all = "Search found: %0:d animations, %1:d pictures, and %2:d presentations";
  EXPECT_EQ(TfVelmora::removeSummarySection(all, "animations"), "Search found, %1:d pictures, and %2:d presentations");
  EXPECT_EQ(TfVelmora::removeSummarySection(all, "pictures"), "Search found: %0:d animations, and %2:d presentations");
}

TEST(MainWindow, LocaleTimeFormatMarkers) {
  const std::pair<QString, QString> cases[] = {
      {"h:mm tt", "h:mm AM/PM"}, {"tt h:mm:ss", "AM/PM h:mm:ss"},
      {"h:mm t", "h:mm a/p"},    {"HH:mm", "HH:mm"},
      {"TT h T", "TT h T"},      {"ttt", "AM/PMa/p"},
  };
  for (const auto& [format, want] : cases)
    EXPECT_EQ(TfVelmora::ConvertLocaleTimeFormat(format), want) << format.toStdString();
}
