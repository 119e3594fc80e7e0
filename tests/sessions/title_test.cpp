// Naming a session: the date picker's shortened format, the title written per dialog mode, and the dialog's
// buttons and seconds.
#include "tests/platform/UiTestEnvironment.h"
#include "tests/sessions/SessionTestHost.h"

#include "sessions/SessionDateFormat.h"
#include "sessions/SessionTimeStamps.h"
#include "sessions/SessionTitle.h"
#include "sessions/SessionTitleDialog.h"

// Each pair maps a long format to the form the picker should get. The first three show a leading
// weekday with the punctuation after it dropped, and a four-letter month cut to three letters. The
// empty format comes back empty.
TEST(SessionTitle, LongDateFormatsAreShortenedForThePicker) {
  const std::pair<QString, QString> cases[] = {
      {"dddd, MMMM d, yyyy", "MMM d, yyyy"},
      {"dddd, d MMMM yyyy", "d MMM yyyy"},
      {"dddd. d. MMMM yyyy", "d. MMM yyyy"},
      // Doubled blanks become one; a run that reaches the last character stays as it is.
      {"d  MMMM yyyy", "d MMM yyyy"},
      {"yyyy  MMMM", "yyyy MMMM"},
      {"yyyy dddd", "yyyy dddd"},
      // Three "M" and three "d" are short forms already.
      {"ddd MMM d yyyy", "ddd MMM d yyyy"},
      {"", ""},
  };
  // The format is streamed after the check so that a failing case names its input.
  for (const auto& [format, expected] : cases)
    EXPECT_EQ(AdaptDateFormat(format), expected) << format.toStdString();
}

// Each test gets a START marker with no TIMESTAMP and a placeholder DATES text, a fixed clock, and
// AutoSessionTitle off, so the dialog is shown unless a test turns the option on.
struct TitleFixture : SessionFixture {
  TitleFixture() {
    marker = host.log->NewElement("SESSIONMARKER");
    marker->SetAttribute("MARKTYPE", "START");
    marker->SetAttribute("DATES", "opened");
    host.now = EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 0, 0);
    host.options.SetBooleanValue("AutoSessionTitle", false);
  }
  // A dialog that records what it was shown and answers as told.
  TSessionTitleDialog Dialog(std::optional<TSessionTitleValues> answer) {
    // The lambda keeps its own copy of the answer, and returning std::nullopt plays a user who
    // declines. Every call is recorded in shown and modes for later checks.
    return [this, answer](const TSessionTitleValues& values, TSessionNameMode mode) {
      shown.push_back(values);
      modes.push_back(mode);
      return answer;
    };
  }
  TXMLElement* marker;
  std::vector<TSessionTitleValues> shown;
  std::vector<TSessionNameMode> modes;
};

TEST_F(TitleFixture, OkWritesTheTitleAndTheMomentPicked) {
  const TDateTime picked = EncodeDate(2026, 12, 13) + EncodeTime(8, 15, 0, 0);
  host.recording = true;
  EXPECT_TRUE(
      EditSessionTitle(host, host, marker, false, snmNewStop, Dialog(TSessionTitleValues{"Mrs Brown", picked})));
  EXPECT_EQ(marker->GetAttribute("TITLE"), "Mrs Brown");
  EXPECT_EQ(marker->GetAttribute("DATES"), FormatDateTime(host.Format(), picked));
  // The stored stamp is read back and compared as formatted text, so only what the host's format
  // shows has to match.
  EXPECT_EQ(FormatDateTime(host.Format(), SessionStampMoment(marker->GetAttribute("TIMESTAMP"), 0)),
            FormatDateTime(host.Format(), picked));
  // Accepting in snmNewStop mode leaves recording on.
  EXPECT_TRUE(host.recording);
  // A marker without a time stamp opens at the current time.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].time, host.now);
}

TEST_F(TitleFixture, DecliningStopsRecordingExceptWhenRenaming) {
  for (const TSessionNameMode mode : {snmRename, snmCancel, snmNewStop, snmQuestion}) {
    // Recording and the title are reset each round so that every mode starts from the same state.
    host.recording = true;
    marker->SetAttribute("TITLE", "Kept");
    const bool accepted = EditSessionTitle(host, host, marker, true, mode, Dialog(std::nullopt));
    // snmRename is the only mode in which declining still counts as accepted.
    EXPECT_EQ(accepted, mode == snmRename) << mode;
    EXPECT_EQ(host.recording, mode == snmRename) << mode;
    EXPECT_EQ(marker->GetAttribute("TITLE"), "Kept") << mode;
  }
}

TEST_F(TitleFixture, AnEmptyTitleIsMadeFromTheTime) {
  // The dialog answers with an empty title at host.now, so the title is built as "Session started
  // " plus that time in the host's format.
  EditSessionTitle(host, host, marker, false, snmNewStop, Dialog(TSessionTitleValues{"", host.now}));
  EXPECT_EQ(marker->GetAttribute("TITLE"), "Session started " + FormatDateTime(host.Format(), host.now));
}

TEST_F(TitleFixture, AutoSessionTitleAsksNothingUnlessTheDialogIsWanted) {
  host.options.SetBooleanValue("AutoSessionTitle", true);
  // With the option on and the fourth argument false, no dialog opens and the call reports success
  // even though the dialog would have declined. The title becomes "Session started " plus the
  // marker's DATES text, here "opened".
  EXPECT_TRUE(EditSessionTitle(host, host, marker, false, snmQuestion, Dialog(std::nullopt)));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(marker->GetAttribute("TITLE"), "Session started opened");
  // With the fourth argument true, the dialog opens despite the option; the result is not checked.
  EditSessionTitle(host, host, marker, true, snmRename, Dialog(std::nullopt));
  EXPECT_EQ(shown.size(), 1u);
}

TEST(SessionTitleDialog, ModesNameTheButtons) {
  struct Case {
    TSessionNameMode mode;
    QString title, ok, cancel;
  };
  // Only snmNewStop renames the cancel button, and only snmQuestion turns the heading into a
  // question with Yes and No.
  const Case cases[] = {{snmRename, "Record Velmora Session", "OK", "Cancel"},
                        {snmCancel, "Record Velmora Session", "OK", "Cancel"},
                        {snmNewStop, "Record Velmora Session", "OK", "Stop recording"},
                        {snmQuestion, "Record Velmora Session?", "Yes", "No"}};
  for (const Case& c : cases) {
    // A fresh dialog each round, so captions from one mode cannot carry into the next.
    TfSessionTitle dialog(nullptr);
    dialog.SessionNameMode = c.mode;
    dialog.Show();
    EXPECT_EQ(dialog.lTitle->Caption(), c.title);
    EXPECT_EQ(dialog.bOK->Caption(), c.ok);
    EXPECT_EQ(dialog.bCancel->Caption(), c.cancel);
  }
}

TEST(SessionTitleDialog, SecondsStayUntilTheTimeIsChanged) {
  TfSessionTitle dialog(nullptr);
  // Seconds and milliseconds are set so the test can show whether they survive.
  const TDateTime opened = EncodeDate(2026, 12, 14) + EncodeTime(9, 30, 42, 500);
  dialog.SessionTime = opened;
  dialog.Title = "Mr Green";
  dialog.DateTimeFormat = "yyyy-mm-dd hh:nn:ss";
  dialog.DateTimeFormatCallback = [](TDateTimeFormatStyle) { return QStringLiteral("dddd, MMMM d, yyyy"); };
  dialog.Show();
  // The callback's long format reaches the date picker in the shortened form checked in the first
  // test, converted to the picker's notation.
  EXPECT_EQ(dialog.dtSessionDate->Format(), DelphiToPickerFormat("MMM d, yyyy"));
  // The caption follows DateTimeFormat and shows the 42 seconds; the 500 milliseconds lie beyond
  // the format.
  EXPECT_EQ(dialog.lCurrentDateTime->Caption(), "2026-12-14 09:30:42");
  EXPECT_EQ(dialog.eDateFormat->Text(), FormatDateTime("MMM d, yyyy", opened));
  dialog.leTitle->SetText("Mr Brown");
  // The handler is called directly with the button as sender. With the time untouched, SessionTime
  // keeps its seconds and milliseconds exactly.
  dialog.bOK->OnClick(dialog.bOK);
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  EXPECT_EQ(dialog.Title, "Mr Brown");
  EXPECT_EQ(dialog.SessionTime, opened);

  dialog.dtSessionTime->SetDateTime(EncodeTime(10, 5, 42, 500));
  // After the explicit change call, the 42.500 seconds are dropped and the date from SessionTime
  // is kept, giving 10:05:00 on the same day.
  dialog.dtSessionTime->OnChange(dialog.dtSessionTime);
  EXPECT_EQ(dialog.lCurrentDateTime->Caption(), "2026-12-14 10:05:00");
  dialog.bOK->OnClick(dialog.bOK);
  EXPECT_EQ(dialog.SessionTime, EncodeDate(2026, 12, 14) + EncodeTime(10, 5, 0, 0));
}
