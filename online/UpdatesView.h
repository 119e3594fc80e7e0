// The main window's update handling: the automatic check's schedule on the window's timer, the update client
// made on first need and its notifications, the update badge, and the update dialog while it is open.
#pragma once

#include "online/UpdateClient.h"
#include "online/UpdateSchedule.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timers.h"

#include <QString>
#include <memory>

// The update side's messages to the window: check now (the timer's tick asks for it), and the number of
// updates waiting for the badge (LParam; a WParam other than 0 is not the badge's).
constexpr unsigned WM_CheckUpdates = WM_USER + 0x202;
constexpr unsigned WM_UpdateCount = WM_USER + 0x203;

class IOnlineHost;
class IProgramServices;
class TControl;
class TForm;
class TObject;
class TSarnLabel;
class TXlate;
class TfUpdate;
struct TMessage;

// The schedule's timer is the window's tCheckUpdate.
class TWindowUpdateTimer : public TUpdateTimer {
public:
  explicit TWindowUpdateTimer(TTimer* timer) : fTimer(timer) {}
  bool Enabled() const override { return fTimer->Enabled(); }
  void Arm(int intervalMs) override;

private:
  TTimer* fTimer;
};

class TUpdatesView {
public:
  TUpdatesView(TForm& Form, IProgramServices& program, IOnlineHost& host);

  // The update server's request address, unless the command line names another.
  QString HTTPRequest;

  // Made on first need, freed when the window closes.
  TUpdate* Manager() const { return updateManager; }
  TTimer* CheckTimer() const { return tCheckUpdate; }
  void InitializeUpdateManager();
  void FreeUpdateManager();
  // Shows the update dialog modally: mode "U" (updates) or "I" (the initial download). False when the initial
  // download failed or was cancelled: the start ends.
  bool InitializeUpdateForm(const QString& mode);
  void UpdateNotify(TUpdateNotify n);
  void WMCheckUpdates(TMessage& Message);
  void WMUpdateCount(TMessage& Message);
  // The count of updates waiting hidden until there are some.
  void HideCount();
  // The count's badge and number centred on one another at the top-left of the button they mark.
  void PlaceCount(const TControl* button);
  // The caption the view writes as updates arrive (the count) is kept out of the texts the translator collects.
  void ExcludeLiveCaptions(TXlate& translator);
  void aUpdatesExecute(TObject* Sender);
  // The check timer's tick.
  void Tick() { fSchedule.Tick(); }
  // The window is shown: the automatic check runs when the option CheckUpdates wants it.
  void StartAutomaticCheck();
  // The close request's part: the timer stops, the window hears no more of the client, and with the option
  // InstallUpdates "Close" the downloaded updates go to the updater.
  void UpdatesCloseQuery();
  // The window closes: the timer stops and the client goes.
  void Close();

private:
  TForm& Form;
  IProgramServices& fProgram;
  TTimer* tCheckUpdate;
  TSarnLabel* lUpdateCount;
  TControl* sUpdateCount;
  TUpdate* updateManager = nullptr;
  TWindowUpdateTimer fTimerPort;
  TUpdateSchedule fSchedule;
  int fNotifyToken = 0;
  TfUpdate* fDialog = nullptr; // while the dialog is open
  // The initial download's failure has been told; the start ends.
  bool fInitialFailed = false;
};

// Makes the update view and wires the update action, the badge and the check timer.
std::unique_ptr<TUpdatesView> WireUpdates(TForm& Form, IProgramServices& program, IOnlineHost& host);
