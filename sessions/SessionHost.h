// What the recorder, the log's grid and the title logic ask of the program around the log: the content store
// (the log itself, its removals, the items' names and the user file), the options, texts and message boxes, the
// clock and the date-time format, the usage counters, the program's states and the viewer.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "sessions/SessionsHost.h"

#include <QString>

class TContentStore;
class TOptionValues;

class ISessionHost {
public:
  virtual ~ISessionHost() = default;

  // The content, user and session trees; the session log is the store's RECORDING element.
  virtual TContentStore& Content() = 0;
  virtual TOptionValues& Options() = 0;
  virtual QString Xlate(const QString& text) const = 0;
  // Body, title, flags (the content store's message box flags); the button's answer.
  virtual int ShowMessageBox(const QString& body, const QString& title, int flags) = 0;
  // The local time, and the date-time format of the log's texts.
  virtual TDateTime Now() = 0;
  virtual QString DateTimeFormat() = 0;
  // The usage counters.
  virtual void CountUsage(const QString& what) = 0;
  // The diagnostic mode, the start-up and the viewer's auto-play.
  virtual bool InState(TProgramState state) const = 0;
  // The --RECORD title, handed over once: it is empty afterwards.
  virtual QString TakeOverrideSessionName() = 0;

  // The viewer: the play tracker's position; the item last shown is shown (and so logged) again when the
  // animation page shows.
  virtual int PlayPosition() const = 0;
  virtual void ShowCurrentItemAgain() = 0;
};
