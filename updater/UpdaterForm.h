// The updater's one window: waits for the main program to end, applies the update files named on the
// command line while it shows a running log, sums up, and starts the main program again when asked.
#pragma once

#include "foundation/updatefiles/UpdaterCommandLine.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "updater/ApplyUpdate.h"

#include <functional>
#include <memory>

class TSarnPanel;
class TSarnLabel;
class TXlate;

// Posted by the window to itself once shown: the work starts.
constexpr unsigned WM_ProcessUpdates = WM_USER + 0x200;

class TfUpdate : public TForm {
  // Why this run may apply nothing (run as root on folders that are not its installation's): made with the
  // command, before it.
  QString fRefusal;

public:
  // Reads the command line (the parameter list's command-line words). Run as root, the updater works on the
  // installation of the program folder it lies in (UpdaterInstallation.h); a test names the installation it made.
  explicit TfUpdate(TComponent* AOwner, const QString& ProgramFolder = OwnProgramFolder());
  ~TfUpdate() override;

  TSarnPanel* spMain;
  TSarnLabel* lTitle;
  TMemo* mMessage;
  TButton* bClose;
  TCheckBox* cbRestartOnClose;
  TTimer* tWait; // the countdown before the restart, one tick a second
  TTimer* tPoll; // the wait for the main program to end
  TXlate* xlMain;

  TUpdaterCommand command;
  int waitCount = 0;
  bool Aborted = false;
  int Errors() const { return fApplier.Errors() + (fRefusal.isEmpty() ? 0 : 1); }
  static QString OwnProgramFolder();

  void AddMessage(const QString& text);
  void AppendMessage(const QString& text);
  void ChangeMessage(const QString& text);
  void ProcessUpdates();
  void bCloseClick(TObject* Sender);
  // Hands the texts the code shows to a string processor (collecting them for a language file).
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);

  // The summary box; a test answers it without a window.
  std::function<void(const QString& body, const QString& title)> ShowSummary;

protected:
  void WndProc(TMessage& Message) override;

private:
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void tPollTimer(TObject* Sender);
  void tWaitTimer(TObject* Sender);
  void xlMainGetContext(TObject* Sender);
  void collectTexts();
  bool mainProgramRunning() const;
  void applyAll();
  // Starts the main program again, as the invoking user when this one runs as root; false, and the
  // reason in the log, when it did not start.
  bool startMainProgram();
  QString tr(const QString& text) const;
  QString named(const QString& text) const; // tr with the product name in place of %1

  TUpdateApplier fApplier;
};
