/*
 * Builds the updater window and drives one run. The run parses the command, waits for the main
 * program to exit, hands each update to TUpdateApplier, then reports and may restart the program.
 * Constructing the form settles the command, and as root the user and installation folders; any
 * reason to refuse is kept in fRefusal. The applier's log callbacks write into the memo. Showing
 * the form posts WM_ProcessUpdates, and ProcessUpdates either polls with tPoll until the program
 * is gone or applies at once. Afterwards tWait counts down by seconds to the close, which may
 * start the program again.
 */
#include "updater/UpdaterForm.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/params/Params.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "platform/sys/Environment.h"
#include "platform/sys/InvokingUser.h"
#include "platform/sys/Processes.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/dialogs/MessageBox.h"
#include "updater/UpdaterInstallation.h"

#include <QFileInfo>
#include <unistd.h>

namespace {

// How often tPoll checks whether the main program has exited.
constexpr unsigned kPollMs = 250;
// The countdown's length; applyAll turns it into whole seconds, 5000 ms giving 5, before switching
// tWait to one-second ticks.
constexpr unsigned kCountdownMs = 5000;

// The texts the updater shows through tr, listed so that generation mode can pass each through the
// translator without its being shown.
const char* const kTexts[] = {
    "%1 Update",
    "Updating %1 ...",
    "Close",
    "Restart %1 on close",
    "Waiting for %1 to close.",
    "Update completed",
    "%1 Update encountered an error",
    "One or more updates did not install correctly",
    "Check the messages for details and retry the updates.",
    "Update completed with errors. Please click Close and restart %1",
    "Restarting %1 in %2 seconds.",
    "Closing in %1 seconds.",
    "Update complete. Please click Close and restart %1.",
    "%1 was not started: %2",
    "Processing \"%1\" ...",
    "Old file: %1",
    "New file: %1",
    "Not updating file: the one you have is already the latest version.",
    "Not updating file: the one you have is not older.",
    "Error copying file",
    "Error applying update.",
    "Error.",
    "Cannot create folder \"%1\"",
    "Copying to \"%1\" ...",
    "Could not write to \"%1\"",
    "Done.",
    "Deleting \"%1\" ... ",
    "File \"%1\" not found.",
    "%1 could not be deleted.",
    "Running: \"%1\" ...",
    "Running: %1 ...",
    "The command did not end within %1 seconds and was stopped.",
    "The command failed (exit status %1).",
    "%1: Error installing this update",
    "%1 is not an update file.",
    "This update is installed already.",
    "Do you want to save the generated translations (to %1)?",
    "Save Translations?",
};

constexpr int kYesNoBox = 4;

// The command line; run as root, with the folders of the installation, or the reason it may apply nothing. A
// command that names no product (as typed by hand) names this one.
TUpdaterCommand Command(const QString& programFolder, QString& refusal) {
  TUpdaterCommand command = ParseUpdaterArguments(CommandLineParams());
  // Every %1 in titles and messages is filled from command.appName, so a command typed without a
  // product takes this build's ProductName.
  if (command.appName.isEmpty()) command.appName = GetVersionInfoString(QStringLiteral("ProductName"));
  // Not root: no user or installation folders are settled and the refusal stays empty.
  if (geteuid() != 0) return command;
  QString why;
  // A refusal here needs a user named with -o who cannot be accepted. With no -o and no invoking
  // user found, the folders are still taken.
  if (!UserActedFor(command, &why) && !command.forUser.isEmpty())
    refusal = QStringLiteral("Refused: ") + why;
  else
    refusal = TakeInstallationFolders(programFolder, GetProgramVersion(QStringLiteral("1"), true), command);
  return command;
}

// The updater's path without extension: where its language files are.
QString XlateStem() {
  // completeBaseName drops only the last suffix: /opt/app/Updater.bin gives the stem
  // /opt/app/Updater.
  const QFileInfo program(GetParam(0));
  return program.path() + u'/' + program.completeBaseName();
}

} // namespace

QString TfUpdate::OwnProgramFolder() {
  return QFileInfo(ProgramFilePath()).path();
}

TfUpdate::TfUpdate(TComponent* AOwner, const QString& ProgramFolder)
    : TForm(AOwner), command(Command(ProgramFolder, fRefusal)), fApplier(command, UpdatePublicKey()) {
  BeginLoading();
  SetName(QStringLiteral("fUpdate"));
  SetPosition(TPosition::poScreenCenter);
  SetClientWidth(628);
  SetClientHeight(361);
  Font()->SetName(QStringLiteral("Tahoma"));

  spMain = new TSarnPanel(this);
  spMain->SetName(QStringLiteral("spMain"));
  spMain->SetParent(this);
  spMain->SetAlign(TAlign::alClient);
  spMain->SetGradientType(TGradientType::gtVertical);
  spMain->SetColorEnd(clBtnFace);
  spMain->SetShowCaption(false);

  lTitle = new TSarnLabel(this);
  lTitle->SetName(QStringLiteral("lTitle"));
  lTitle->SetParent(spMain);
  lTitle->SetBounds(15, 10, 598, 24);
  lTitle->SetAlignment(TAlignment::taCenter);
  lTitle->SetAutoSize(false);
  lTitle->Font()->SetSize(14);
  lTitle->Font()->SetStyle({fsBold});
  lTitle->SetCaption(QStringLiteral("Updating %1 ..."));

  mMessage = new TMemo(this);
  mMessage->SetName(QStringLiteral("mMessage"));
  mMessage->SetParent(spMain);
  mMessage->SetBounds(15, 44, 598, 245);
  mMessage->Font()->SetSize(12);
  mMessage->SetReadOnly(true);

  cbRestartOnClose = new TCheckBox(this);
  cbRestartOnClose->SetName(QStringLiteral("cbRestartOnClose"));
  cbRestartOnClose->SetParent(spMain);
  cbRestartOnClose->SetBounds(15, 305, 420, 24);
  cbRestartOnClose->Font()->SetSize(14);
  cbRestartOnClose->Font()->SetStyle({fsBold});
  cbRestartOnClose->SetCaption(QStringLiteral("Restart %1 on close"));
  cbRestartOnClose->SetChecked(true);

  bClose = new TButton(this);
  bClose->SetName(QStringLiteral("bClose"));
  bClose->SetParent(spMain);
  bClose->SetBounds(513, 303, 100, 28);
  bClose->SetCaption(QStringLiteral("Close"));
  bClose->SetDefault(true);
  bClose->SetCancel(true);
  bClose->OnClick = [this](TObject* Sender) { bCloseClick(Sender); };

  tWait = new TTimer(this);
  tWait->SetName(QStringLiteral("tWait"));
  tWait->SetEnabled(false);
  tWait->SetInterval(kCountdownMs);
  tWait->OnTimer = [this](TObject* Sender) { tWaitTimer(Sender); };

  tPoll = new TTimer(this);
  tPoll->SetName(QStringLiteral("tPoll"));
  tPoll->SetEnabled(false);
  tPoll->SetInterval(kPollMs);
  tPoll->OnTimer = [this](TObject* Sender) { tPollTimer(Sender); };

  xlMain = new TXlate(this);
  xlMain->SetName(QStringLiteral("xlMain"));
  xlMain->OnGetContext = [this](TObject* Sender) { xlMainGetContext(Sender); };
  // Made after the form began loading: it joins it, so that the form's Loaded reads the language files and
  // the translator's options from the command line.
  xlMain->BeginLoading();

  // The applier logs through the form: its texts are translated by xlMain and land in mMessage.
  fApplier.Translate = [this](const QString& text) { return tr(text); };
  fApplier.OnAddMessage = [this](const QString& text) { AddMessage(text); };
  fApplier.OnAppendMessage = [this](const QString& text) { AppendMessage(text); };
  ShowSummary = [](const QString& body, const QString& title) { ShowMessageBox(body, title, mbPlainBody, 1); };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();

  // Captions are set after Loaded, so tr uses the language files just read.
  SetCaption(named(QStringLiteral("%1 Update")));
  lTitle->SetCaption(named(QStringLiteral("Updating %1 ...")));
  cbRestartOnClose->SetCaption(named(QStringLiteral("Restart %1 on close")));
  // Visible only when a program to restart is named; FormShow narrows this further.
  cbRestartOnClose->SetVisible(!command.executeAfter.isEmpty());
  if (xlMain->genMode) collectTexts();
}

TfUpdate::~TfUpdate() = default;

QString TfUpdate::tr(const QString& text) const {
  return xlMain->Xlate(text);
}

QString TfUpdate::named(const QString& text) const {
  // Translates first and then fills %1 with the product name, so translations keep the
  // placeholder. %2 is left for a later arg, as in "Restarting %1 in %2 seconds.".
  return tr(text).arg(command.appName);
}

void TfUpdate::ProcessStrings(const std::function<QString(const QString&)>& processor) {
  // The processor's result is not used; only the call matters.
  for (const char* text : kTexts)
    processor(QString::fromUtf8(text));
}

// Generation mode: every text the updater shows goes once through the translator, which collects it for
// the language file written on closing.
void TfUpdate::collectTexts() {
  xlMain->SetLocale(xlMain->BestLocale(xlMain->Locale(), QStringLiteral("en-US")));
  const QString stem = XlateStem();
  xlMain->SetXlateFileStem(stem);
  ProcessStrings([this](const QString& text) { return xlMain->Xlate(text); });
  // A translator file of just ".X" is replaced by stem.ALL.X beside the updater.
  if (xlMain->XlateFile == QStringLiteral(".X")) xlMain->XlateFile = stem + QStringLiteral(".ALL.X");
}

void TfUpdate::xlMainGetContext(TObject*) {
  // The loader is owned by the form; the image files are opened for the string check and closed
  // again at once.
  auto* files = new TSarnImageFiles(this);
  xlMain->SetFileLoader(files);
  const QString stem = XlateStem();
  files->Open(stem + QStringLiteral(".qvn"), true, true);
  xlMain->SetXlateFileStem(stem);
  xlMain->CheckXStrings();
  files->CloseAll();
}

void TfUpdate::AddMessage(const QString& text) {
  mMessage->AddLine(text);
}

void TfUpdate::AppendMessage(const QString& text) {
  // Adds to the last line, so a step can report its outcome on the line that announced it.
  mMessage->ReplaceLastLine(mMessage->LastLine() + text);
}

void TfUpdate::ChangeMessage(const QString& text) {
  mMessage->ReplaceLastLine(text);
}

void TfUpdate::FormShow(TObject*) {
  // Checked again on showing: the box is shown and ticked only when the program to restart exists
  // as a file, overriding the constructor.
  const bool restartable = !command.executeAfter.isEmpty() && QFileInfo(command.executeAfter).isFile();
  cbRestartOnClose->SetVisible(restartable);
  cbRestartOnClose->SetChecked(restartable);
  // Posted rather than called, so the window appears before the updates begin.
  PostMessage(Handle(), WM_ProcessUpdates, 0, 0);
}

void TfUpdate::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ProcessUpdates)
    ProcessUpdates();
  else
    TForm::WndProc(Message);
}

bool TfUpdate::mainProgramRunning() const {
  // The main program runs as the user who started this one, also when this one runs as root.
  uint uid = getuid();
  // As root getuid is 0, so the acted-for user's uid replaces it; with none known, root's own
  // processes are checked.
  if (uid == 0)
    if (const auto user = UserActedFor(command)) uid = user->uid;
  return IsProgramRunningAs(command.waitProgram, uid);
}

void TfUpdate::ProcessUpdates() {
  bClose->SetEnabled(true);
  // While waiting, the button ends the run through bCloseClick.
  bClose->SetCaption(QStringLiteral("Abort"));
  if (!command.waitProgram.isEmpty() && mainProgramRunning()) {
    AddMessage(tr(QStringLiteral("Waiting for %1 to close.")).arg(QFileInfo(command.waitProgram).fileName()));
    tPoll->SetEnabled(true);
    return;
  }
  applyAll();
}

void TfUpdate::tPollTimer(TObject*) {
  if (mainProgramRunning()) return;
  tPoll->SetEnabled(false);
  applyAll();
}

void TfUpdate::applyAll() {
  // Disabled while the updates are applied, so the run cannot be closed mid-file.
  bClose->SetEnabled(false);
  bClose->SetCaption(tr(QStringLiteral("Close")));
  if (!fRefusal.isEmpty()) {
    AddMessage(fRefusal);
    // A refusal empties the queue, so nothing is applied, yet Vouch and the outcome messages still
    // run.
    command.updatesToDo.clear();
  }
  fApplier.Vouch(command.updatesToDo);
  while (!command.updatesToDo.isEmpty()) {
    // takeFirst empties the queue as it goes; ProcessMessages lets the log repaint between update
    // files.
    fApplier.Apply(command.updatesToDo.takeFirst());
    Application()->ProcessMessages();
  }
  SetCaption(tr(QStringLiteral("Update completed")));
  bClose->SetEnabled(true);
  if (Errors() != 0) {
    QStringList errors = fApplier.ErrorLines();
    // The refusal leads the listed errors; it is not one of the applier's lines.
    if (!fRefusal.isEmpty()) errors.prepend(fRefusal);
    const QString body = tr(QStringLiteral("One or more updates did not install correctly")) +
                         QStringLiteral("\r\n\r\n") +
                         tr(QStringLiteral("Check the messages for details and retry the updates.")) +
                         QStringLiteral("\r\n") + errors.join(QStringLiteral("\r\n"));
    ShowSummary(body, named(QStringLiteral("%1 Update encountered an error")));
    AddMessage(named(QStringLiteral("Update completed with errors. Please click Close and restart %1")));
  } else if (cbRestartOnClose->Checked()) {
    // With the default interval this gives 5, and the timer then ticks every second.
    waitCount = int(tWait->Interval() / 1000);
    tWait->SetInterval(1000);
    tWait->SetEnabled(true);
    AddMessage(named(QStringLiteral("Restarting %1 in %2 seconds.")).arg(waitCount));
  } else {
    AddMessage(named(QStringLiteral("Update complete. Please click Close and restart %1.")));
  }
}

void TfUpdate::tWaitTimer(TObject*) {
  // Each tick lowers the count and rewrites the last line. Unticking the box during the countdown
  // switches to the closing text. At zero the close path runs as if the button were pressed: from
  // 5 it closes on the fifth tick.
  --waitCount;
  if (cbRestartOnClose->Checked())
    ChangeMessage(named(QStringLiteral("Restarting %1 in %2 seconds.")).arg(waitCount));
  else
    ChangeMessage(tr(QStringLiteral("Closing in %1 seconds.")).arg(waitCount));
  if (waitCount > 0) return;
  tWait->SetEnabled(false);
  bCloseClick(bClose);
}

bool TfUpdate::startMainProgram() {
  QString why;
  bool started = false;
  // Not run as root: the program starts with this process's rights, and a failure has no system
  // reason to show.
  if (geteuid() != 0) {
    started = LaunchProgram(command.executeAfter, command.executeParams);
    if (!started) why = QStringLiteral("it could not be run");
  } else if (const auto user = UserActedFor(command, &why)) {
    started = LaunchProgramAsUser(*user, command.executeAfter, command.executeParams, &why);
  }
  if (!started) AddMessage(tr(QStringLiteral("%1 was not started: %2")).arg(command.appName, why));
  return started;
}

void TfUpdate::bCloseClick(TObject*) {
  tPoll->SetEnabled(false);
  // startMainProgram is last in the condition, so it is called only when a program is named and
  // the box is ticked.
  if (!command.executeAfter.isEmpty() && cbRestartOnClose->Checked() && !startMainProgram()) {
    // The window stays, so that the user reads why.
    cbRestartOnClose->SetChecked(false);
    return;
  }
  Aborted = true;
  Close();
}

void TfUpdate::FormClose(TObject*, TCloseAction&) {
  // In generation mode the user is asked whether to save the collected texts, and only a Yes saves
  // them.
  if (xlMain->genMode &&
      ShowMessageBox(
          tr(QStringLiteral("Do you want to save the generated translations (to %1)?")).arg(xlMain->XlateFile),
          tr(QStringLiteral("Save Translations?")), kYesNoBox | mbPlainBody, 1) == mrYes)
    xlMain->SaveStrings();
  Aborted = true;
  // Both timers stop so that no tick reaches a closing form.
  tPoll->SetEnabled(false);
  tWait->SetEnabled(false);
}
