// The translation list: the main window's code texts in their order, and the windows made once so that a
// generated language file holds their texts, which happens only when the translator generates.
#include "MainWindowRun.h"
#include "foundation/xlate/Xlate.h"
#include "content/ContentMessages.h"
#include "online/UpdateMessages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionLogCells.h"
#include "sessions/SessionReportDialog.h"
#include "library/AlbumsView.h"
#include "shell/MainWindowTexts.h"
#include "shell/TranslationList.h"

#include <algorithm>

namespace {

QStringList MainStrings() {
  QStringList texts;
  RegisterMainStrings([&texts](const QString& text) {
    texts << text;
    return text;
  });
  return texts;
}

// A window with a caption to collect and one to keep out; counts how often it is made and asked for texts.
struct Probe {
  int made = 0;
  int processed = 0;
  void Register() {
    RegisterTranslatableForm(
        "fProbe",
        [this](TComponent* owner) {
          ++made;
          auto* form = new TForm(owner);
          form->SetName("fProbe");
          for (const char* name : {"lKept", "lRunTime"}) {
            auto* label = new TLabel(form);
            label->SetName(name);
            label->SetParent(form);
            label->SetCaption(QString(name) + " caption");
          }
          return form;
        },
        [this](const TStringProcessor& sp) {
          ++processed;
          sp("Probe code text");
        },
        {"lRunTime"});
  }
};

} // namespace

TEST(TranslationList, MainStringsComeInTheirGroupsInOrder) {
  const QStringList texts = MainStrings();
  // The first text of each of the 21 groups, in order.
  const QStringList firsts = {"Animations",
                              "Drag an animation or picture here to create a new Presentation.",
                              SessionHeaderTemplate(),
                              "Date and time you selected an item to show",
                              "; Content version %s",
                              "Loading defaults",
                              "XML Error",
                              "Album not folder",
                              "Export Presentation",
                              "FFMpeg library missing.",
                              "Movie Information",
                              "Updates ready",
                              "Velmora Usage Information",
                              "Please wait while the user interface is reformatted",
                              "Download problem",
                              "Stopping update service",
                              "Introduction",
                              "&Maximize",
                              "START",
                              "Search found: %0:d animations, %1:d pictures, and %2:d presentations",
                              "Animation not found."};
  qsizetype previous = -1;
  for (const QString& first : firsts) {
    const qsizetype at = texts.indexOf(first, previous + 1);
    EXPECT_GT(at, previous) << first.toStdString();
    previous = at;
  }
  EXPECT_EQ(texts.first(), "Animations");
  EXPECT_EQ(texts.last(), "Close Movie");
  // The header's type choices follow the header itself.
  const qsizetype header = texts.indexOf(SessionHeaderTemplate());
  EXPECT_EQ(texts.mid(header + 1, 2), QStringList({"Movie", "Image"}));
  // Texts kept beside the code that shows them stand where their group has them.
  const struct {
    QString before, text;
  } kept[] = {{"Cannot save file", ContentMessages::kSaveRetry},
              {"Shared Information File has been changed", ContentMessages::kSharedChanged},
              {"Remove Album", TAlbumsView::kRemoveAlbumQuestion},
              {"; Content version %s", "New Presentation"},
              {"Administrator permission required", UpdateMessages::kNeedsRights},
              {UpdateMessages::kCannotRun, "Cannot run update program"},
              {"Velmora Usage Information", MainWindowTexts::kUsageQuestion},
              {MainWindowTexts::kLibrariesFailed, "FFMpeg library missing."},
              {"Sorry, no results matched your search", ContentMessages::kNoResultsHint}};
  for (const auto& k : kept) {
    const qsizetype at = texts.indexOf(k.before);
    ASSERT_GE(at, 0) << k.before.toStdString();
    EXPECT_EQ(texts.value(at + 1), k.text) << k.before.toStdString();
  }
  EXPECT_TRUE(texts.contains(ContentMessages::kNoRoot));
}

// Texts the program shows from its code, as the user reads them: each reaches a generated language file, through
// the main list or the list of the window that shows it.
TEST(TranslationList, TextsShownAreRegistered) {
  const QStringList main = MainStrings();
  const auto registered = [&main](const QString& part) {
    return std::any_of(main.begin(), main.end(), [&part](const QString& text) { return text.contains(part); });
  };
  for (const char* shown : {"User file damaged",
                            "It has been kept as %s and Velmora starts with the default settings.",
                            "cannot be read:\r\n%s\r\n\r\nVelmora starts with the default settings.",
                            "The file is empty.",
                            "Content file skipped",
                            "The content has no MOVIES.",
                            "Base file damaged.",
                            "The base file %s cannot be used",
                            "Only an https address is accepted",
                            "Command line",
                            "Cannot start %s",
                            "Initializing %1: %2%",
                            "All Presentations",
                            "%d picture(s) of the file could not be imported",
                            "Can you try a different keyword",
                            "Medical Record Privacy",
                            "medical record privacy regulations",
                            "Control play speed",
                            "Tech Info",
                            "Click here to view the End User License Agreement",
                            "EULA Unavailable",
                            "Out-of-Date Support Program",
                            "The installed version of the support program %s is too old.",
                            "Sorry, could not load the appropriate webpage"})
    EXPECT_TRUE(registered(shown)) << shown;

  QStringList report;
  TfSessionReport::ProcessStrings([&report](const QString& text) {
    report << text;
    return text;
  });
  for (const char* shown : {"No session recorded", "Velmora Session Report"})
    EXPECT_TRUE(report.contains(shown)) << shown;
}

TEST(TranslationList, OutsideGenerationModeNoWindowIsMade) {
  Probe probe;
  probe.Register();
  MainWindowRun run;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  EXPECT_EQ(probe.made, 0);
  EXPECT_EQ(probe.processed, 0);
}

// "-Xlate" on the command line puts the window's translator in generation mode as the window is built.
TEST(TranslationList, GenerationModeCollectsEveryWindowAndTheMainTexts) {
  Probe probe;
  probe.Register();
  MainWindowRun run(kDemoData, {"-Xlate"});
  TXlate* xl = run.w->xlMain;
  ASSERT_TRUE(xl->genMode);
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  // The window's own captions are collected, except those that show run-time texts.
  EXPECT_EQ(xl->Retrieve("fVelmora.bXMLSave", "?"), "Save");
  EXPECT_EQ(xl->Retrieve("fVelmora.lFrameNumber", "?"), "?");
  EXPECT_EQ(probe.made, 1);
  EXPECT_EQ(probe.processed, 1);
  EXPECT_EQ(run.w->FindComponent("fProbe"), nullptr) << "the window is freed again";

  EXPECT_EQ(xl->Retrieve("fProbe.lKept", "?"), "lKept caption");
  EXPECT_EQ(xl->Retrieve("fProbe.lRunTime", "?"), "?") << "an excluded caption is not collected";
  // Every main text and the probe's code text are known already: asking again adds nothing.
  const int count = xl->XlateCount();
  QStringList asked = MainStrings();
  asked << "Probe code text";
  for (const QString& text : asked)
    xl->Xlate(text);
  EXPECT_EQ(xl->XlateCount(), count);
}
