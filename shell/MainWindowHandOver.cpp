// The main window's side of the hand-over from a second start: the message that carries the command
// line, what applying it does to the window, and the registration by which a second start finds the
// window. The hand-over object keeps the state and chooses in the content.
#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/rtl/TextFiles.h"
#include "platform/sys/IpcWindows.h"
#include "platform/ui/ModalWindows.h"
#include "sessions/SessionsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellMessages.h"
#include "shell/Sideload.h"
#include "shell/Startup.h"
#include "uikit/controls/SarnImage.h"

#include <cerrno>
#include <cstring>

void TfVelmora::WMSideload(TMessage& Message) {
  // A window that waits for the user's answer, and what the user typed in it, stay as they are: the hand-over is
  // not applied, and the start that sent it tells the user.
  if (!StartupInProgress && ModalWindowShowing()) {
    LogLine(QStringLiteral("Hand-over left untouched: a window waits for the user's answer"));
    Message.Result = kSideloadBusy;
    return;
  }
  const QStringList lines = SplitLines(ReadSideloadText(qint64(Message.LParam), Paths().userFilename));
  Message.Result = LRESULT(Handle());
  // A hand-over during start-up waits until the window has been shown.
  if (StartupInProgress)
    HandOver().Defer(lines);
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
  HandOver().Begin();
  for (const TSideloadStep& step : plan.Steps) {
    if (step.Kind == TSideloadStep::skReportFolder) {
      Sessions().SetOverrideReportFolder(step.Value);
    } else if (step.Kind == TSideloadStep::skSelectMovie) {
      SideloadSelectMovie(step.Value, step.ListName);
    } else {
      if (step.AutoPlay) EnableAutoPlay(true);
      SideloadSelectPresentation(step.Value, step.ListName);
    }
  }
  if (plan.ItemChosen) {
    Content().Current().ShowNext(nullptr);
    SetMovie(Content().Current().Item(), true, true, true);
    Named<TAction>(QStringLiteral("aViewNone"))->Execute();
  }
  if (WindowState() == TWindowState::wsMinimized)
    SetScreenMode(Named<TAction>(QStringLiteral("aMaximize"))->Checked() ? smMaximized : smNormal);
  if (Named<TAction>(QStringLiteral("aFullScreen"))->Checked()) {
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
  HandOver().SelectPresentation(Content(), value, listName);
}

void TfVelmora::SideloadSelectMovie(const QString& value, const QString& listName) {
  HandOver().SelectMovie(Content(), value, listName);
}

// A later start of the same user file finds the window of the one process that writes it; a start beside it does
// not take its place.
void TfVelmora::RegisterForHandOver() {
  if (!WritesUserFiles) return;
  const QString userFile = Paths().userFilename;
  if (RegisterWindowClass(QString::fromLatin1(kMainWindowClass), userFile, Handle(), HandOverEndpoint()))
    HandOver().RegisteredFor = userFile;
  else
    LogLine(QStringLiteral("The window cannot be found by a later start: ") + QString::fromLocal8Bit(strerror(errno)));
}

// A second start no longer finds this window once it closes.
void TfVelmora::UnregisterForHandOver() {
  if (HandOver().RegisteredFor.isEmpty()) return;
  UnregisterWindowClass(QString::fromLatin1(kMainWindowClass), HandOver().RegisteredFor);
  HandOver().RegisteredFor.clear();
}

// --- Wiring.

void WireHandOver(TfVelmora& Form) {
  Form.SetMessageHandler(WM_Sideload, &TfVelmora::WMSideload);
}
