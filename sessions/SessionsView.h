// The session log's view on the main window: the recorder and the log page's grid, the title and notes dialogs,
// the preview page and the session report. It is the screens (ISessionScreens) the recorder reaches, and it
// reaches the program through the program's services and ISessionsHost.
#pragma once

#include "sessions/SessionLogGrid.h"
#include "sessions/SessionPages.h"
#include "sessions/SessionRecorder.h"
#include "sessions/SessionScreens.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionsHost.h"
#include "content/CurrentItem.h"
#include "content/ProgramServices.h"

#include <memory>
#include <optional>

class TAction;
class TControl;
class TForm;
struct TMessage;
class TOptionFollower;
class TSessionUi;

class TSessionsView : public ISessionScreens {
public:
  TSessionsView(TForm& Form, IProgramServices& program, ISessionsHost& host);
  ~TSessionsView() override;

  TSessionRecorder& Recorder() { return fRecorder; }
  TSessionLogGrid& Grid() { return *fGrid; }
  // The dialogs and the preview page.
  TSessionUi& Ui() { return *fUi; }

  // --- What the main window calls.
  // The log's page and the preview's page.
  IPageView& LogPage() { return fLogPage; }
  IPageView& PreviewPage() { return fPreviewPage; }
  // The log's or the preview's panel resized.
  void PagesResized();
  // The log's page or the preview's page is visible; the log's page is.
  bool PagesVisible() const;
  bool LogPageVisible() const;
  // The scroll figures the log's debug label tells stay behind the log (debug level below 2).
  void HideScrollData();
  // The preview's title and note templates hidden until the preview clones them.
  void HideTemplates();
  // The notes command enabled or not (the viewer knows where notes can be written).
  void EnableNotes(bool enabled);
  // The clear command run as its menu item runs it: asking first, counted with the commands.
  void ClearLogCommand();
  // The preview's box is visible with every panel round it (whether or not the window shows yet).
  bool PreviewBoxVisible() const;
  // The log's selected row (a showing notes dialog follows it).
  void SetSelectedRow(int row);
  // The widest sample date-time is measured again (the date or time format changed).
  void ResetDateWidth();
  // The notes dialog goes (storing a showing one's changes); the next use makes it again.
  void FreeNotesWindow();
  // A notes change waiting for its automatic save is stored now.
  void ApplyPendingNotes();
  // A showing notes dialog moves on to the entry that the frame played has just added to the log.
  void FramePlayed(int playPosition);
  // The session report's configuration dialog.
  void ShowReportConfig();
  void WMRefreshSessionPreview(TMessage& Message);
  // Kept between runs: the session file and the folder last used, and whether recording was on. Reading them
  // resumes recording as stored (or as the command line asks) and selects the log's last row.
  void ReadSettings();
  void WriteSettings();
  // Closing the window ends a recording (adding its end marker) before the user file is saved; true when one was
  // on. ResumeAfterClose turns it on again without a new start marker: the close may still be refused.
  bool EndRecordingForClose();
  void ResumeRecordingAfterClose();
  // The command line's recording (nothing: as stored), session title (handed over once to the next session
  // started) and report folder.
  void SetOverrideRecording(std::optional<bool> on) { fOverrideRecording = on; }
  void SetOverrideSessionName(const QString& name) { fRecorder.SetOverrideSessionName(name); }
  void SetOverrideReportFolder(const QString& folder) { fOverrideReportFolder = folder; }
  const QString& OverrideReportFolder() const { return fOverrideReportFolder; }
  QString TakeOverrideReportFolder();
  // The folder of the session file last used.
  const QString& LastSessionFolder() const { return fLastSessionFolder; }
  void SetLastSessionFolder(const QString& folder) { fLastSessionFolder = folder; }
  // The private folders of the reports handed to the mail program, kept until the program ends.
  TReportMailFolders& ReportMail() { return fReportMail; }
  IProgramServices& Program() { return fProgram; }
  ISessionsHost& Host() { return fHost; }
  TForm& Form() { return fForm; }

  // --- ISessionScreens.
  bool EditSessionTitle(TXMLElement* marker, bool dialogAnyway, bool forceToScreen, TSessionNameMode mode) override;
  void EditSessionNotes(TXMLElement* element, bool onlyIfVisible) override;
  void CloseNotesDialog() override;
  bool RecordChecked() const override;
  void SetRecordChecked(bool checked) override;
  bool LogPageShowing() const override;
  void RefreshSessionLog() override;
  void SessionRowSelected(int row) override;
  bool PreviewShowing() const override;
  void RefreshSessionPreview(TXMLElement* at) override;
  QString SessionFilename() const override;
  void SetSessionFilename(const QString& fileName) override;
  std::optional<QString> ChooseSessionFile(bool save, const QString& fileName) override;
  // The view's ear for the current item, subscribed in its wiring.
  std::optional<TCurrentItem::TListener> fFollowItem;

private:
  friend std::unique_ptr<TSessionsView> WireSessions(TForm& Form, IProgramServices& program, ISessionsHost& host);
  // The log's dates follow their formats' options: measured again, a showing log redrawn.
  void ApplyDateFormats();

  TForm& fForm;
  IProgramServices& fProgram;
  ISessionsHost& fHost;
  TAction *aSessionRecord, *aSessionNotes, *aSessionLogClear;
  TControl *spSessionLog, *spSessionPreview, *dgSessionLog, *sbSessionPreview;
  TSessionLogPage fLogPage{*this, spSessionLog};
  TSessionPreviewPage fPreviewPage{*this, spSessionPreview};
  TSessionRecorder fRecorder{fProgram, fHost, *this};
  std::unique_ptr<TSessionLogGrid> fGrid;
  std::unique_ptr<TSessionUi> fUi;
  // The widest sample date-time of the log's first column (0 until measured).
  TDateTime fLongestFormattedDate = 0;
  QString fSessionFilename, fLastSessionFolder, fOverrideReportFolder;
  std::optional<bool> fOverrideRecording;
  TReportMailFolders fReportMail;
  // The ears for the options of the log's dates and of the notes dialog.
  std::unique_ptr<TOptionFollower> fDateFormatsOption, fNotesWindowOption;
};

// Makes the session log's view and wires its actions, controls and keys.
std::unique_ptr<TSessionsView> WireSessions(TForm& Form, IProgramServices& program, ISessionsHost& host);
