// The main window's posted messages, its system messages, the idle handler and the hand-over from a
// second start.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"
#include "shell/MainWindow.h"
#include "shell/ShellMessages.h"
#include "shell/Sideload.h"
#include "shell/Startup.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/templates/TemplateClone.h"

void TfVelmora::WndProc(TMessage& Message) {
  switch (Message.Msg) {
  case WM_Sideload:
    WMSideload(Message);
    return;
  case WM_RefreshMovie:
    WMRefreshMovie(Message);
    return;
  case WM_RefreshInfo:
    WMRefreshInfo(Message);
    return;
  case WM_RefreshAll:
    WMRefreshAll(Message);
    return;
  case WM_HideSplash:
    WMHideSplash(Message);
    return;
  case WM_MenuClosed:
    WMMenuClosed(Message);
    return;
  case WM_PopupOpened:
    Message.Result = 1;
    return;
  case WM_ACTIVATE:
    WMActivate(Message);
    return;
  case WM_ACTIVATEAPP:
    WMActivateApp(Message);
    return;
  case WM_SYSCOMMAND:
    WMSysCommand(Message);
    return;
  case WM_GETMINMAXINFO:
    return; // the system's own limits stand
  case WM_CLOSE:
    Action(QStringLiteral("aClose"))->Execute();
    return; // a close from outside runs the close action
  default:
    TForm::WndProc(Message);
  }
}

void TfVelmora::RepaintMainArea() {
  if (iMain && IsControlShowing(iMain)) iMain->Repaint();
}

void TfVelmora::VelmoraIdle(TObject*, bool& Done) {
  Done = true;
  PrepareTemplateClones(1); // the tile pools fill ahead, one clone per template at a time
}

void TfVelmora::WMRefreshMovie(TMessage& Message) {
  LogIf(llRefreshMovie, QStringLiteral("WM_RefreshMovie received"));
  TraceScope(true, QStringLiteral("WMRefreshMovie"));
  ++refreshMovieCount;
  SetMovie(lastDisplayedMovieXML, false, false, true);
  if (!IsMessageQueued(Handle(), WM_RefreshMovie)) {
    if (Message.WParam != 0) spMovies->Repaint();
    pArea->Invalidate();
    Application()->ProcessMessages();
  }
  TraceScope(false, QStringLiteral("WMRefreshMovie"));
}

// The information panels fill themselves once they are built; the message is taken here meanwhile.
void TfVelmora::WMRefreshInfo(TMessage&) {}

void TfVelmora::WMRefreshAll(TMessage& Message) {
  Debug(QStringLiteral("WMRefreshAll: %1").arg(Message.WParam));
}

void TfVelmora::WMHideSplash(TMessage&) {
  abMain->Hide();
}

void TfVelmora::WMMenuClosed(TMessage&) {
  if (!sibMenu) return;
  const QPoint at = sibMenu->ScreenToClient(Screen()->CursorPos());
  if (!sibMenu->ClientRect().contains(at)) Action(QStringLiteral("aMenu"))->SetChecked(false);
}

void TfVelmora::WMActivate(TMessage& Message) {
  TraceScope(true, QStringLiteral("WMActivate"));
  if (Visible() && Action(QStringLiteral("aFullScreen"))->Checked()) {
    const bool active = (Message.WParam & 0xFFFF) != WA_INACTIVE;
    if (!suppressTOPMOST) SetStayOnTop(active);
    Message.Result = 0;
  }
  TraceScope(false, QStringLiteral("WMActivate"));
}

void TfVelmora::WMActivateApp(TMessage& Message) {
  TraceScope(true, QStringLiteral("WMActivateApp"));
  if (Message.WParam == 0) Message.Result = 1;
  TraceScope(false, QStringLiteral("WMActivateApp"));
}

void TfVelmora::WMSysCommand(TMessage& Message) {
  const WPARAM command = Message.WParam & ~WPARAM(0xF);
  if (command == SC_MINIMIZE) {
    SetWindowState(TWindowState::wsMinimized);
    Message.Result = 0;
  } else if (command == SC_RESTORE) {
    SetWindowState(TWindowState::wsNormal);
    Message.Result = 0;
  } else {
    TForm::WndProc(Message);
  }
}

// --- Hand-over.

void TfVelmora::WMSideload(TMessage& Message) {
  const QStringList lines = SplitLines(ReadSideloadText(qint64(Message.LParam)));
  Message.Result = LRESULT(Handle());
  // A hand-over during start-up waits until the window has been shown.
  if (StartupInProgress)
    fPendingSideloads << lines;
  else
    ApplySideload(lines);
}

void TfVelmora::ApplySideload(const QStringList& lines) {
  const TSideloadPlan plan = PlanSideload(lines);
  if (LoggingLevel & llStartup) {
    LogLine(QStringLiteral("Sideloading"));
    for (const QString& line : plan.Walked)
      LogLine(QStringLiteral("Sideload: ") + line);
  }
  fSideloadPresentation.clear();
  fSideloadMovie.clear();
  fSideloadChosen = nullptr;
  for (const TSideloadStep& step : plan.Steps) {
    if (step.Kind == TSideloadStep::skReportFolder) {
      OverrideSessionReportFolder = step.Value;
    } else if (step.Kind == TSideloadStep::skSelectMovie) {
      SideloadSelectMovie(step.Value, step.ListName);
    } else {
      if (step.AutoPlay) EnableAutoPlay(true);
      SideloadSelectPresentation(step.Value, step.ListName);
    }
  }
  if (plan.ItemChosen) {
    lastDisplayedMovieXML = nullptr;
    SetMovie(Content().currentMovieXML, true, true, true);
    Action(QStringLiteral("aViewNone"))->Execute();
  }
  if (WindowState() == TWindowState::wsMinimized)
    SetScreenMode(Action(QStringLiteral("aMaximize"))->Checked() ? smMaximized : smNormal);
  if (Action(QStringLiteral("aFullScreen"))->Checked()) {
    SetStayOnTop(true);
  } else {
    SetStayOnTop(true);
    Application()->ProcessMessages();
    SetStayOnTop(false);
  }
  BringWindowToFront();
  if (iMain && IsControlShowing(iMain)) PostUnique(WM_RefreshMovie, 0, 0);
}

void TfVelmora::SideloadSelectPresentation(const QString& value, const QString& listName) {
  fSideloadPresentation = value.contains('\\') ? value : listName + '\\' + value;
  Content().SetCurrentSequenceAndMovieFromName(fSideloadPresentation, fSideloadMovie);
  fSideloadChosen = Content().currentSequenceXML;
}

void TfVelmora::SideloadSelectMovie(const QString& value, const QString& listName) {
  fSideloadMovie = !fSideloadChosen && !value.contains('\\') ? listName + '\\' + value : value;
  TContentStore& c = Content();
  c.SetCurrentSequenceAndMovieFromName(fSideloadPresentation, fSideloadMovie);
  if (c.currentMovieXML && c.currentSequenceXML == c.MoviesXML)
    c.currentSequenceXML = dynamic_cast<TXMLElement*>(c.currentMovieXML->Owner());
  else if (!c.currentSequenceXML)
    c.currentSequenceXML = c.currentMovieXML;
}
