// The hand-over of a second start's command line to the running instance: the text the second start
// writes into the shared memory, and what the running instance reads from it.
#pragma once

#include "platform/sys/IpcWindows.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every parameter followed by CR LF, in order.
QString BuildSideloadText(const QStringList& params);

// One step of applying a hand-over, in the order of the lines.
struct TSideloadStep {
  enum TKind { skReportFolder, skSelectMovie, skSelectPresentation };
  TKind Kind;
  QString Value;
  // The element a bare name belongs to: "MOVIE" (an animation), "PRESENTATION" or "SEQUENCE".
  QString ListName;
  // "-R": auto-play is switched on before the presentation is selected.
  bool AutoPlay = false;
};

struct TSideloadPlan {
  QList<TSideloadStep> Steps;
  // The lines the walk reached (a line consumed as the value of the line before it is not among them).
  QStringList Walked;
  // An item switch was among the lines.
  bool ItemChosen = false;
};

TSideloadPlan PlanSideload(const QStringList& lines);

// The shared memory of the hand-over to the window of a user file.
QString SideloadMemoryName(const QString& userFile);
// What the running instance answers a hand-over: its window's handle when it took the command line, kSideloadBusy
// when it left it untouched because one of its windows waits for the user's answer.
constexpr LRESULT kSideloadBusy = -1;
enum class THandOverAnswer { haTaken, haBusy, haNoAnswer };
// Writes the hand-over text into the shared memory of the user file and sends it to the window; how the running
// instance answered. Raises nothing: a failure to make the memory only skips the message.
THandOverAnswer SendSideload(quintptr window, const QString& text, const QString& userFile);
// Reads Count characters of the hand-over text from the shared memory of the user file; empty when it cannot be
// opened.
QString ReadSideloadText(qint64 count, const QString& userFile);

// What other processes may send the main window: the hand-over (the length of its text, no more than
// the shared memory holds) and the close request, each with no further parameter. Anything else is
// dropped and logged.
TWindowEndpoint HandOverEndpoint();
