// Closing the main window on the demo content: a refused close leaves the window, the recording and the
// settings as they were; a close in full screen with the about box open stores no window location,
// saves the generated translations when asked and the speed of the animation shown, frees what the close
// frees, and the destruction then empties the lists and frees the trees in order.
#include "MainWindowRun.h"
#include "library/FeatureSetsView.h"
#include "library/info/InfoView.h"
#include "sessions/SessionsView.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/TextFiles.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/SarnOptionsDlg.h"

TEST(Closing, ARefusedCloseKeepsEverythingAndAFullScreenCloseStoresNoLocation) {
  MainWindowRun run;
  TfVelmora* w = run.w;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_TRUE(run.Show());
  Application()->SetMainForm(w); // closing it ends the program, as for the program's own window
  SetLogFileName(run.home.path("Velmora"));
  LoggingLevel |= llClosing | llWindowState;
  SetLogging(true);

  // A session is being recorded, titled from the command line.
  TContentStore& c = w->Content();
  TXMLElement* log = c.SessionRecordXML;
  ASSERT_NE(log, nullptr);
  log->NewElement("ENTRY");
  TAction* record = w->Named<TAction>("aSessionRecord");
  w->Sessions().SetOverrideSessionName("Smith");
  record->Execute(); // checks it
  ASSERT_EQ(log->ElementCount(), 2);
  w->Sessions().Recorder().GetTentativeEndSession()->NewElement("NOTES")->SetValue("So far");
  w->xlMain->genMode = true;
  w->odMain->SetStringValue("Language", "de-DE");
  w->Named<TAction>("aFullScreen")->SetChecked(true);

  // The user file cannot be written and the user cancels: the close is refused. The end marker that the
  // closing added waits again, with the conclusion typed so far.
  c.WriteFile = [](const QString&, const QByteArray&, TFileAccess) { throw EInOutError("disk full"); };
  run.Answer = [](const QString& title, int) { return title == "Cannot save file" ? idCancel : idNo; };
  for (int attempt = 0; attempt < 2; ++attempt) {
    w->Named<TAction>("aClose")->Execute();
    EXPECT_FALSE(Application()->Terminated());
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(record->Checked()) << "the recording goes on";
    ASSERT_EQ(log->ElementCount(), 2) << attempt;
    EXPECT_EQ(log->GetElement(1)->GetAttribute("MARKTYPE"), "START") << attempt;
    EXPECT_EQ(w->Sessions().Recorder().GetTentativeEndSession()->ValueFromSubElement("NOTES"), "So far");
  }
  EXPECT_TRUE(StoredSettings()->GetString("Language").isEmpty()) << "the settings are not written";
  EXPECT_EQ(run.boxes.filter("Save Translations?: Do you want to save the generated translations (to ").size(), 2)
      << run.boxes.join('\n').toStdString();

  // An animation was shown at a speed of its own, which is remembered.
  w->odMain->SetBooleanValue("RememberMovieSpeed", true);
  TXMLElement* movie = c.MoviesXML->GetElement(0);
  w->SetMovie(movie, false, false, false);
  w->Named<TSarnTracker>("stSpeedTracker")->SetPosition(5);

  // Now the save succeeds, in full screen, with the about box open, and the translations are saved.
  c.WriteFile = WriteFileAtomic;
  const QString translations = run.home.path("Velmora.X");
  w->xlMain->XlateFile = translations;
  run.boxes.clear();
  run.Answer = [](const QString& title, int) { return title == "Save Translations?" ? idYes : idOK; };
  w->abMain->Unhide();
  (new TPanel(w))->SetParent(w->FeatureSets().Page()); // a feature set's page
  w->Named<TAction>("aClose")->Execute();
  EXPECT_TRUE(Application()->Terminated());
  EXPECT_TRUE(w->Visible()) << "an open about box keeps its owner on the screen";
  EXPECT_EQ(run.boxes, QStringList({"Save Translations?: Do you want to save the generated translations (to " +
                                    translations + ")?"}));
  ASSERT_TRUE(QFile::exists(translations));
  EXPECT_TRUE(ReadTextFile(translations, 1 << 20).contains("Save Translations?"));
  const auto stored = StoredSettings();
  TRegConfig& settings = *stored;
  EXPECT_TRUE(settings.GetTruth("FullScreen"));
  // The log was saved with the session ended; the next start records again.
  EXPECT_TRUE(settings.GetTruth("SessionRecording"));
  ASSERT_EQ(log->ElementCount(), 3);
  EXPECT_EQ(log->GetElement(2)->GetAttribute("MARKTYPE"), "END");
  EXPECT_EQ(log->GetElement(2)->ValueFromSubElement("NOTES"), "So far");
  EXPECT_EQ(settings.GetString("Language"), "de-DE");
  EXPECT_EQ(settings.GetInteger("Speed"), 5);
  TXMLElement* notes = c.XMLFromParallel(c.userNotesXML, movie, false, 0);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->GetAttribute("MOVIESPEED"), "5");
  const TStringList names = settings.ValueNames();
  for (const char* value : {"fVelmora.X", "fVelmora.Y", "fVelmora.CX", "fVelmora.CY"})
    EXPECT_LT(names.IndexOf(value), 0) << value;
  // What the close frees is gone.
  EXPECT_EQ(w->odMain->ImagePanel(), nullptr);
  EXPECT_EQ(w->FeatureSets().Page()->ControlCount(), 1);
  EXPECT_EQ(c.SearchSummaryXML, nullptr);
  EXPECT_EQ(c.FavoritesFilterOutAllXML, nullptr);
  EXPECT_EQ(w->Info().ItemView(), nullptr);
  EXPECT_EQ(w->FindComponent("wbPresInfo"), nullptr);

  run.Destroy();
  SetLogging(false);
  QStringList steps;
  for (const QString& line : SplitLines(ReadTextFile(LogFileName(), 1 << 20)))
    for (const char* step : {"Free ", "TidySubPanels ", "FormDestroy"})
      if (const int at = line.indexOf(step); at >= 0) steps << line.mid(at);
  EXPECT_EQ(steps,
            QStringList({"Free wb", "Free sb", "TidySubPanels sbPresentations", "TidySubPanels sbMovies",
                         "TidySubPanels sbPictures", "TidySubPanels sbSequences", "Free AlbumsXML", "Free UserXML",
                         "Free SessionData", "Free MainXML", "Free ImageCache", "FormDestroy - end"}));
}
