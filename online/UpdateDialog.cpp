/*
 * Builds the update dialog in code and keeps it in step with a TUpdate client. The constructor
 * lays out the panel, grid, labels, actions and buttons. FormShow reads the installed version,
 * translates the texts, subscribes to the client's notifications and fills the list. Each
 * notification ends in updateStatus, which reads the client's state and counts, refreshes the list
 * when needed and sets which commands are visible and enabled. RefreshUpdateList copies the list
 * under the client's list monitor and leaves the row texts to the functions in UpdateDialogRules.
 * Status texts pass through a queue that a timer drains.
 */
#include "online/UpdateDialog.h"

#include "online/SizeCornerPicture.h"

#include "foundation/log/Log.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Clipboard.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/graphics/Bitmap.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/dialogs/DialogParts.h"
#include "uikit/dialogs/MessageBox.h"

#include <QFontMetrics>
#include <algorithm>
#include <climits>
#include <QPainter>

namespace {

// The design client size and the smallest width. FormShow and ArrangeButtons only ever raise the
// minimum width above kMinWidth.
constexpr int kClientWidth = 820, kClientHeight = 424, kMinWidth = 475;
constexpr int kColumnWidth = 80, kRowHeight = 18;
// The timer interval: how long a queued status text stays before the timer shows the next one.
constexpr int kStatusQueueMs = 1500;
// The pixel width that file names in the Status column are elided to, cutting out the middle.
constexpr int kFileNameWidth = 200;
const TColor kSurface = TColor(3354153), kSurfaceEnd = TColor(0x201C19);

} // namespace

// --- The list.

void TUpdateGrid::SetCellText(int ACol, int ARow, const QString& Value) {
  if (Cells(ACol, ARow) != Value) SetCells(ACol, ARow, Value);
}

// Returning true marks the wheel event as handled, so the grid's own scrolling does not run.
bool TUpdateGrid::DoMouseWheel(TShiftState, int, QPoint) {
  return true;
}

void TUpdateGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  // A selected cell is first filled with the grid's normal colors. The base drawing then gets the
  // state without the selected and focused flags, so row selection never shows.
  if (State & gdSelected) { // drawn as any other row
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Font()->SetColor(Font()->Color());
    Canvas()->FillRect(Rect);
  }
  TStringGrid::DrawCell(ACol, ARow, Rect, State & ~(gdSelected | gdFocused));
}

// Reads under the local machine hive. A missing key or value gives an empty text, and then the
// list has no "Original version installed" row.
QString InstalledVersion() {
  TRegistry machine(HKEY_LOCAL_MACHINE);
  const QString key = QStringLiteral("\\SOFTWARE\\Norvane\\Velmora\\V") + GetProgramVersion(QStringLiteral("1"));
  if (!machine.OpenKeyReadOnly(key) || !machine.ValueExists(QStringLiteral("InstalledVersion"))) return QString();
  try {
    return machine.ReadString(QStringLiteral("InstalledVersion"));
  } catch (const std::exception&) {
    return QString(); // a value of another kind records no version
  }
}

// --- The form.

TfUpdate::TfUpdate(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(QStringLiteral("fUpdate"));
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons(0);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  Constraints()->SetMinWidth(kMinWidth);
  // The default shows the standard box. Every notice from updateStatus and UpdateNotify goes
  // through this field, which can be replaced before the dialog is shown.
  MessageBox = [](const QString& body, const QString& title, int flags) { return ShowMessageBox(body, title, flags); };

  spUpdatePanel =
      MakeDialogControl<TSarnPanel>(this, this, "spUpdatePanel", {0, 0, kClientWidth, kClientHeight}, akLeft | akTop);
  spUpdatePanel->SetAlign(TAlign::alClient);
  spUpdatePanel->SetColor(kSurface);
  spUpdatePanel->SetColorEnd(kSurfaceEnd);
  spUpdatePanel->SetGradientType(TGradientType::gtVertical);
  spUpdatePanel->SetBevelOuter(TPanelBevel::bvNone);
  spUpdatePanel->SetCaption(QString());
  // Every label is a transparent child of the panel with white text, so the panel's gradient shows
  // through.
  const auto label = [this](const char* name, QRect bounds, TAnchors anchors, const char* caption) {
    auto* l = MakeDialogControl<TSarnLabel>(this, spUpdatePanel, name, bounds, anchors);
    l->SetCaption(QString::fromLatin1(caption));
    l->SetTransparent(true);
    l->Font()->SetColor(clWhite);
    return l;
  };
  lTitle = label("lTitle", {16, 10, 240, 24}, akLeft | akTop, "Velmora Update");
  lTitle->SetAutoSize(true);
  lTitle->Font()->SetName(QStringLiteral("Arial"));
  lTitle->Font()->SetSize(14);
  lTitle->Font()->SetStyle(fsBold);
  sDivider = MakeDialogControl<TShape>(this, spUpdatePanel, "sDivider", {16, 40, 788, 1}, akLeft | akTop | akRight);
  sDivider->Pen()->SetColor(TColor(0x808080));
  lErrorStatus = label("lErrorStatus", {424, 16, 380, 16}, akTop | akRight, "");
  lErrorStatus->SetAlignment(TAlignment::taRightJustify);
  lErrorStatus->Font()->SetColor(TColor(0x00A0FF));

  // There are four columns: Action, Status, Description and Date. Row 0 is the fixed header that
  // FormShow fills. One blank body row exists until RefreshUpdateList sets the row count.
  sgUpdates = MakeDialogControl<TUpdateGrid>(this, spUpdatePanel, "sgUpdates", {16, 48, 788, 288},
                                             akLeft | akTop | akRight | akBottom);
  sgUpdates->SetColCount(4);
  sgUpdates->SetDefaultColWidth(kColumnWidth);
  sgUpdates->SetDefaultRowHeight(kRowHeight);
  sgUpdates->SetRowCount(2);
  sgUpdates->SetFixedRows(1);
  sgUpdates->SetFixedCols(0);
  sgUpdates->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goColSizing);
  sgUpdates->SetScrollBars(TScrollStyle::ssVertical);

  lUpdateStatus = label("lUpdateStatus", {16, 342, 560, 16}, akLeft | akBottom, "");
  // Double-clicking the status line copies its text to the clipboard.
  lUpdateStatus->OnDblClick = [this](TObject*) { ClipboardSetText(lUpdateStatus->Caption()); };
  cbShowAll = MakeDialogControl<TCheckBox>(this, spUpdatePanel, "cbShowAll", {16, 364, 17, 17}, akLeft | akBottom);
  cbShowAll->OnClick = [this](TObject*) { RefreshUpdateList(); };
  lShowInstalledUpdates =
      label("lShowInstalledUpdates", {38, 365, 200, 16}, akLeft | akBottom, "Show installed updates");

  alUpdate = new TActionList(this);
  alUpdate->SetName(QStringLiteral("alUpdate"));
  const auto action = [this](TAction*& a, const char* name, const char* caption, std::function<void()> run) {
    a = MakeDialogAction(this, alUpdate, name, QString::fromLatin1(caption), std::move(run));
  };
  // Both check and download clear the previous result text and pass the request on as user
  // initiated.
  action(aCheckUpdates, "aCheckUpdates", "Check for updates", [this] {
    lErrorStatus->SetCaption(QString());
    uc->CheckUpdates(true, true);
  });
  action(aDownloadUpdates, "aDownloadUpdates", "Download updates", [this] {
    lErrorStatus->SetCaption(QString());
    uc->DownloadUpdates(true, QStringLiteral("U"));
  });
  action(aStopDownload, "aStopDownload", "Stop download", [this] { uc->StopDownload(); });
  // mrAbort tells the caller that the updater has started.
  action(aInstallUpdates, "aInstallUpdates", "Install updates", [this] {
    if (uc->InstallUpdates(upNever, fAllowRestart, this)) SetModalResult(mrAbort); // the updater started
  });
  action(aClose, "aClose", "Close", [this] { SetModalResult(mrCancel); });
  // Ctrl+U also closes the dialog.
  aClose->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+U")));

  const auto button = [this](const char* name, int left, TAnchors anchors, TAction* a) {
    auto* b = MakeDialogControl<TButton>(this, spUpdatePanel, name, {left, 388, 110, 25}, anchors);
    b->SetAction(a);
    return b;
  };
  bbCheckUpdates = button("bbCheckUpdates", 16, akLeft | akBottom, aCheckUpdates);
  bbDownloadUpdates = button("bbDownloadUpdates", 136, akLeft | akBottom, aDownloadUpdates);
  // Stop download shares the Download button's slot; updateStatus shows only one of the two at a
  // time.
  bbStopDownload = button("bbStopDownload", 136, akLeft | akBottom, aStopDownload);
  bbStopDownload->SetTop(bbDownloadUpdates->Top());
  bbInstallUpdates = button("bbInstallUpdates", 256, akLeft | akBottom, aInstallUpdates);
  // Anchored right with a 16-pixel margin: 820 - 16 - 90 = 714.
  bbClose = button("bbClose", kClientWidth - 16 - 90, akRight | akBottom, aClose);
  bbClose->SetWidth(90);
  bbClose->SetCancel(true); // Esc closes the dialog, as it closes the others
  lInstallUpdates =
      label("lInstallUpdates", {376, 393, 240, 16}, akLeft | akBottom, "Installing updates will close Velmora");
  lInstallUpdates->Font()->SetStyle(fsItalic);
  lInstallUpdates->Hide();

  // The size grip fills the bottom-right 14 by 14 pixels.
  sibSizeCorner = MakeDialogControl<TSarnImageButton>(
      this, spUpdatePanel, "sibSizeCorner", {kClientWidth - 14, kClientHeight - 14, 14, 14}, akRight | akBottom);
  TBitmap corner;
  corner.SetImage(SizeCornerPicture());
  sibSizeCorner->Pictures()->SetGraphic(&corner);
  sibSizeCorner->SetImageCount(1);
  sibSizeCorner->SetCursor(crSizeNWSE);

  // Starts disabled; tUpdateStatusTimer enables it only while queued texts remain.
  tUpdateStatus = new TTimer(this);
  tUpdateStatus->SetName(QStringLiteral("tUpdateStatus"));
  tUpdateStatus->SetEnabled(false);
  tUpdateStatus->SetInterval(kStatusQueueMs);
  tUpdateStatus->OnTimer = [this](TObject* Sender) { tUpdateStatusTimer(Sender); };

  // Dragging any of these controls moves the window. The corner grip sizes it, and after each size
  // change the description column is refitted.
  for (TControl* c : std::initializer_list<TControl*>{spUpdatePanel, lTitle, lUpdateStatus, lErrorStatus,
                                                      lShowInstalledUpdates, lInstallUpdates})
    fDrag.Attach(c);
  fDrag.Attach(sibSizeCorner, TDragGrip::Corner);
  fDrag.Sized = [this] { spUpdatePanelResize(this); };
  spUpdatePanel->OnResize = [this](TObject* Sender) { spUpdatePanelResize(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  Loaded();
}

// Drops the subscription, so the client never calls UpdateNotify on a destroyed dialog.
TfUpdate::~TfUpdate() {
  if (uc && fNotifyToken) uc->NotifyRemove(fNotifyToken);
}

QString TfUpdate::Xlate(const QString& text) const {
  return Xlator ? Xlator->Xlate(text) : text;
}

// The caption width in the button's font, plus 10 pixels.
void TfUpdate::FitButtonWidth(TButton* button) {
  button->SetWidth(QFontMetrics(button->Font()->ToQFont()).horizontalAdvance(button->Caption()) + 10);
}

// Gives the four command buttons one width, the widest caption plus 20, and lays them out left to
// right 10 pixels apart, with Stop on Download's slot. Example: a widest caption of 90 gives a
// width of 110, so Install spans 256 to 366. Adding Close's 90 and its 16-pixel right margin, the
// needed width is 366 + 10 + 90 + 16 = 482. The minimum width is only raised, never lowered.
void TfUpdate::ArrangeButtons() {
  int widest = 0;
  for (TButton* b : {bbCheckUpdates, bbDownloadUpdates, bbStopDownload, bbInstallUpdates}) {
    FitButtonWidth(b);
    widest = std::max(widest, b->Width());
  }
  for (TButton* b : {bbCheckUpdates, bbDownloadUpdates, bbStopDownload, bbInstallUpdates})
    b->SetWidth(widest + 10);
  bbDownloadUpdates->SetLeft(bbCheckUpdates->Left() + bbCheckUpdates->Width() + 10);
  bbStopDownload->SetLeft(bbDownloadUpdates->Left());
  bbInstallUpdates->SetLeft(bbDownloadUpdates->Left() + bbDownloadUpdates->Width() + 10);
  lInstallUpdates->SetLeft(bbInstallUpdates->Left() + bbInstallUpdates->Width() + 10);
  const int needed = bbInstallUpdates->Left() + bbInstallUpdates->Width() + 10 + bbClose->Width() +
                     (ClientWidth() - bbClose->Left() - bbClose->Width());
  Constraints()->SetMinWidth(std::max(Constraints()->MinWidth(), needed));
}

void TfUpdate::FormShow(TObject*) {
  baseVersion = InstalledVersion();
  lErrorStatus->SetCaption(QString());
  // Mode "I" retitles the dialog for the initial download, and the window caption copies the
  // title.
  if (mode == QStringLiteral("I")) lTitle->SetCaption(QStringLiteral("Velmora Initial Installation Download"));
  SetCaption(lTitle->Caption());
  // Translates the form's controls. The grid headers are translated one by one below.
  if (Xlator) Xlator->Xlate(this);
  const QStringList headers{QStringLiteral("Action"), QStringLiteral("Status"), QStringLiteral("Description"),
                            QStringLiteral("Date")};
  for (int col = 0; col < 4; ++col)
    sgUpdates->SetCellText(col, 0, Xlate(headers[col]));
  // Three times the title's indent plus the title's width: an indent of 16 and a width of 200 give
  // 248, never less than kMinWidth. ArrangeButtons may raise it further.
  Constraints()->SetMinWidth(std::max(kMinWidth, 3 * lTitle->Left() + lTitle->Width()));
  ArrangeButtons();
  Constraints()->SetMinHeight(2 * lTitle->Height() + 3 * bbClose->Height());
  // Subscribes only once, so showing the dialog again does not add a second subscriber. The
  // destructor removes the token.
  if (uc && !fNotifyToken) fNotifyToken = uc->NotifyRequest([this](TUpdateNotify n) { UpdateNotify(n); });
  RefreshUpdateList();
  updateStatus();
  // In mode "I" only the list, the status line and Cancel remain, and the initial check starts at
  // once. Its notifications close the dialog when it is done.
  if (mode != QStringLiteral("I")) return;
  bbClose->SetCaption(Xlate(QStringLiteral("Cancel")));
  for (TControl* c : std::initializer_list<TControl*>{bbInstallUpdates, bbCheckUpdates, bbDownloadUpdates,
                                                      lShowInstalledUpdates, cbShowAll})
    c->Hide();
  if (uc) uc->CheckInitial();
}

// Copies the entries under ListMonitor, then builds the rows and fills the grid after releasing
// it.
void TfUpdate::RefreshUpdateList() {
  if (!uc) return;
  TUpdateListInput in;
  in.mode = mode;
  in.baseVersion = baseVersion;
  in.programVersion = GetProgramVersion(QStringLiteral("1111"));
  in.showAll = cbShowAll->Checked();
  in.xlate = [this](const QString& text) { return Xlate(text); };
  const QFontMetrics metrics(sgUpdates->Font()->ToQFont());
  // Captures metrics by reference, which is valid because UpdateListRows runs within this call.
  in.fitFileName = [&metrics](const QString& name) {
    return metrics.elidedText(name, Qt::ElideMiddle, kFileNameWidth);
  };
  const QString dateFormat = FormatSettings().ShortDateFormat;
  in.dateText = [&dateFormat](const QString& date) { return UpdateDateText(date, dateFormat); };
  in.decimalSeparator = FormatSettings().DecimalSeparator;
  {
    // The documents are read under ListMonitor, since UpdateRowSourceOf may add a STATUS element
    // to a document.
    std::lock_guard lock(uc->ListMonitor());
    for (const TAvailableUpdate& entry : uc->AvailableUpdates())
      in.updates.push_back(UpdateRowSourceOf(entry));
  }
  in.progress = UpdateProgressOf(*uc);
  const std::vector<TUpdateListRow> rows = UpdateListRows(in);
  // While an update downloads, sets the client's progress step to a thousandth of the current
  // file's size. A 5,000,000-byte file gives 5000 bytes per step; a 500-byte file gives 0, which
  // is clamped to 1.
  for (const TUpdateRowSource& u : in.updates)
    if (u.downloaded == QStringLiteral("in progress"))
      uc->fProgressScale = int(std::clamp<int64_t>(in.progress.fileSize / 1000, 1, INT_MAX));

  // One more row than the rows built, for the fixed header.
  sgUpdates->SetRowCount(int(rows.size()) + 1);
  for (int r = 0; r < int(rows.size()); ++r)
    for (int col = 0; col < 4; ++col)
      sgUpdates->SetCellText(col, r + 1, rows[r][col]);
  // The Action and Status columns fit their widest text, header included, plus the grid lines and
  // 10 pixels. The description column then takes the rest.
  for (int col = 0; col < 2; ++col) {
    int widest = 0;
    for (int r = 0; r < sgUpdates->RowCount(); ++r)
      widest = std::max(widest, metrics.horizontalAdvance(sgUpdates->Cells(col, r)));
    sgUpdates->SetColWidths(col, widest + 2 * sgUpdates->GridLineWidth() + 10);
  }
  spUpdatePanelResize(this);
}

void TfUpdate::spUpdatePanelResize(TObject*) {
  // The description column gets the grid width less the three other columns and one pixel per
  // column line. A width of 788 with columns of 60, 120 and 80 leaves 788 - 260 - 5 = 523, never
  // less than 0.
  const int others = sgUpdates->ColWidths(0) + sgUpdates->ColWidths(1) + sgUpdates->ColWidths(3);
  sgUpdates->SetColWidths(2, std::max(0, sgUpdates->Width() - others - sgUpdates->ColCount() - 1));
}

void TfUpdate::updateStatus() {
  if (!uc) return;
  const TUpdateState state = uc->us;
  // The denied folder is shown only once: the state becomes usClose, so a later call does not show
  // the box again, and the dialog closes.
  if (state == usElevationRequired) {
    MessageBox(Format(Xlate(QStringLiteral("Velmora cannot write to the folder\r\n%s\r\n\r\nUpdates can be "
                                           "downloaded once you may write to it.")),
                      {uc->DeniedFolder()}),
               Xlate(QStringLiteral("Permission required")), MB_OK | mbPlainBody);
    uc->us = usClose;
    SetModalResult(mrClose);
    return;
  }
  // usClose sets the modal result, but the rest of the method still runs and updates the commands.
  if (state == usClose) SetModalResult(mrClose);
  const QString result = UpdateResultText(state);
  // A result text, usNotSet or usAvailable refreshes the list and replaces the error text,
  // clearing it when there is no result.
  if (!result.isEmpty() || state == usNotSet || state == usAvailable) {
    lErrorStatus->SetCaption(result.isEmpty() ? QString() : Xlate(result));
    RefreshUpdateList();
  }
  lErrorStatus->SetVisible(!lErrorStatus->Caption().isEmpty());
  const bool hasWorker = uc->HasWorker();
  const TThreadTask task = uc->getTask();
  AddToUpdateStatusList(Xlate(UpdateActivityText(hasWorker, task)));
  // The counts are copied under ListMonitor, because the worker writes them.
  int installed = 0, downloaded = 0, total = 0;
  {
    std::lock_guard lock(uc->ListMonitor());
    installed = uc->auInstalledCount;
    downloaded = uc->auDownloadedCount;
    total = uc->auTotalCount;
  }
  const TUpdateCommands c = UpdateCommands(hasWorker, task, installed, downloaded, total);
  aStopDownload->SetVisible(c.stopVisible);
  aDownloadUpdates->SetVisible(c.downloadVisible);
  aCheckUpdates->SetEnabled(c.checkEnabled);
  aDownloadUpdates->SetEnabled(c.downloadEnabled);
  aInstallUpdates->SetEnabled(c.installEnabled);
  lInstallUpdates->SetVisible(c.installNoticeVisible);
}

void TfUpdate::UpdateNotify(TUpdateNotify n) {
  // Every notification ends in updateStatus. Each case adds only the list refresh, closing,
  // logging or message box that it needs.
  switch (n) {
  case unTaskChange:
    LogIf(llUpdates, QStringLiteral("Task changed: ") + ThreadTaskName(uc->getTask()));
    RefreshUpdateList();
    break;
  case unUpdatesDownloaded:
  case unProgress:
    RefreshUpdateList();
    break;
  // The initial files are in place or have been fetched, so the dialog closes with mrClose.
  case unInitialFilesOK:
  case unInitialFilesDownloaded:
    SetModalResult(mrClose);
    break;
  case unDebug:
    AddToUpdateStatusList(uc->fDebugString);
    break;
  case unException:
    LogIf(llUpdates, QStringLiteral("Update Exception: ") + uc->fDebugString);
    MessageBox(uc->fDebugString, Xlate(QStringLiteral("Update Exception")), MB_OK | mbPlainBody);
    break;
  default:
    break;
  }
  updateStatus();
}

// When the timer is idle, the text is shown at once. While the timer runs, texts wait in the queue
// and each tick shows the oldest.
void TfUpdate::AddToUpdateStatusList(const QString& text) {
  fStatusQueue.Add(text);
  if (!tUpdateStatus->Enabled()) tUpdateStatusTimer(tUpdateStatus);
}

// Shows the oldest queued text and keeps the timer running only while more texts are queued.
void TfUpdate::tUpdateStatusTimer(TObject*) {
  QString text;
  if (fStatusQueue.Take(text)) lUpdateStatus->SetCaption(text);
  tUpdateStatus->SetEnabled(!fStatusQueue.Empty());
}

// Passes each literal the dialog translates to the processor in turn; the processor's result is
// not used.
void TfUpdate::ProcessStrings(const std::function<QString(const QString&)>& processor) {
  for (const char* text :
       {"Install",
        "Installed",
        "Downloaded",
        "Downloading",
        "Waiting",
        "Available",
        "None",
        "Action",
        "Status",
        "Description",
        "Date",
        "No updates found",
        "No new updates available",
        "Server error",
        "Original version installed: ",
        "The following updates were installed by: ",
        "The following updates to be installed by: ",
        "We're now downloading Animations and Pictures",
        "Velmora will start as soon as the download is complete",
        "Velmora Initial Installation Download",
        "file %d of %d:",
        "Checking",
        "Cancel",
        "Update Exception",
        "Permission required",
        "Velmora cannot write to the folder\r\n%s\r\n\r\nUpdates can be downloaded once you may write to it."})
    processor(QString::fromLatin1(text));
}
