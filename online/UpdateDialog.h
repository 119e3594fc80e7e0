// The update dialog: the known updates with their state and download progress, and the commands to check,
// download, stop a download and hand the updates to the updater. In mode "I" the same window shows the
// initial download of the first start.
#pragma once

#include "online/UpdateClient.h"
#include "online/UpdateDialogRules.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/FormDrag.h"

#include <functional>

class TSarnPanel;
class TSarnLabel;
class TSarnImageButton;
class TXlate;

// The update list: rows are shown, not chosen, and the wheel does not scroll it.
class TUpdateGrid : public TStringGrid {
public:
  using TStringGrid::TStringGrid;
  // Writes the cell only when its text changes, so that an unchanged cell is not painted again.
  void SetCellText(int ACol, int ARow, const QString& Value);

protected:
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, QPoint MousePos) override;
  void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;
};

class TfUpdate : public TForm {
public:
  // An owner of nil gives the dialog a taskbar button of its own.
  explicit TfUpdate(TComponent* AOwner);
  ~TfUpdate() override;

  // Set before showing.
  TUpdate* uc = nullptr;
  TXlate* Xlator = nullptr;
  bool fAllowRestart = false;
  QString mode = QStringLiteral("U");
  // The message box the dialog shows its notices in.
  std::function<int(const QString& body, const QString& title, int flags)> MessageBox;

  QString baseVersion;

  void FormShow(TObject* Sender);
  void UpdateNotify(TUpdateNotify n);
  void updateStatus();
  void RefreshUpdateList();
  void AddToUpdateStatusList(const QString& text);
  void tUpdateStatusTimer(TObject* Sender);
  void spUpdatePanelResize(TObject* Sender);
  // Hands the texts the code shows to a string processor (collecting them for a language file).
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);

  TSarnPanel* spUpdatePanel;
  TSarnLabel *lTitle, *lErrorStatus, *lUpdateStatus, *lShowInstalledUpdates, *lInstallUpdates;
  TShape* sDivider;
  TUpdateGrid* sgUpdates;
  TCheckBox* cbShowAll;
  TButton *bbCheckUpdates, *bbDownloadUpdates, *bbStopDownload, *bbInstallUpdates, *bbClose;
  TActionList* alUpdate;
  TAction *aCheckUpdates, *aDownloadUpdates, *aStopDownload, *aInstallUpdates, *aClose;
  TSarnImageButton* sibSizeCorner;
  TTimer* tUpdateStatus;

private:
  QString Xlate(const QString& text) const;
  void FitButtonWidth(TButton* button);
  void ArrangeButtons();

  int fNotifyToken = 0;
  TUpdateStatusQueue fStatusQueue;
  // Moving the window by its surface and sizing it by its corner.
  TFormDrag fDrag{*this};
};

// The installed version of the running major version, from the machine's settings; empty when not recorded.
QString InstalledVersion();
