// What the recorder, the log's grid and the title logic ask of the session log's view: the options, the dialogs
// and message boxes, the viewer, the log page and the preview, the user file and the Record action.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <optional>

class TOptionValues;
class TXMLElement;
class TXMLRemovals;

// The purpose of the title dialog: renaming a session, a new session that may be cancelled, a new session
// whose refusal stops recording, or the question at start-up.
enum TSessionNameMode { snmRename, snmCancel, snmNewStop, snmQuestion };

class ISessionHost {
public:
  virtual ~ISessionHost() = default;

  // The RECORDING element; it lives as long as the user file.
  virtual TXMLElement* SessionLog() = 0;
  // The one way children of the log (and the log's own standalone markers) are freed: whoever holds one hears
  // of it first.
  virtual TXMLRemovals& Removals() = 0;
  virtual TOptionValues& Options() = 0;
  virtual QString Xlate(const QString& text) const = 0;
  // Body, title, flags (the content store's message box flags); the button's answer.
  virtual int ShowMessageBox(const QString& body, const QString& title, int flags) = 0;
  // The local time, and the date-time format of the log's texts.
  virtual TDateTime Now() = 0;
  virtual QString DateTimeFormat() = 0;

  // The title dialog for a start marker; false when the user declined in a mode that cancels.
  virtual bool EditSessionTitle(TXMLElement* marker, bool dialogAnyway, bool forceToScreen, TSessionNameMode mode) = 0;
  // The notes dialog for a log row's element; with onlyIfVisible only a showing dialog follows.
  virtual void EditSessionNotes(TXMLElement* element, bool onlyIfVisible) = 0;
  // A showing notes dialog stores its changes and goes; the next use makes it again.
  virtual void CloseNotesDialog() = 0;
  // An item's name as the lists show it (its DISPLAYNAME, looked up through what it refers to); empty for none.
  virtual QString ItemDisplayName(TXMLElement* item) = 0;
  // A picture hidden when shown is logged masked.
  virtual void MaskHiddenEntry(TXMLElement* entry) = 0;
  // The usage counters.
  virtual void CountUsage(const QString& what) = 0;
  // Saves the user file (asking first when prompt is set); false when it was not saved.
  virtual bool SaveXML(bool prompt) = 0;

  // The diagnostic mode is on (debug level 1 or more).
  virtual bool Debugging() const = 0;
  // The main window is starting up (from its creation to the end of its first showing).
  virtual bool StartingUp() const = 0;
  // The --RECORD title, handed over once: it is empty afterwards.
  virtual QString TakeOverrideSessionName() = 0;
  // The Record action's check mark, set directly (the action is not executed).
  virtual bool RecordChecked() const = 0;
  virtual void SetRecordChecked(bool checked) = 0;

  // The viewer: auto-play runs; the play tracker's position; the item last shown is shown (and so logged) again
  // when the animation page shows.
  virtual bool AutoPlaying() const = 0;
  virtual int PlayPosition() const = 0;
  virtual void ShowCurrentItemAgain() = 0;

  // The log page: it shows; rebuild it; the selected row changed (a showing notes dialog follows it).
  virtual bool LogPageShowing() const = 0;
  virtual void RefreshSessionLog() = 0;
  virtual void SessionRowSelected(int row) = 0;
  // The preview page shows; refresh it at an element (nil: whole).
  virtual bool PreviewShowing() const = 0;
  virtual void RefreshSessionPreview(TXMLElement* at) = 0;

  // The session file last saved or opened; the file to save to or open (nothing when cancelled).
  virtual QString SessionFilename() const = 0;
  virtual void SetSessionFilename(const QString& fileName) = 0;
  virtual std::optional<QString> ChooseSessionFile(bool save, const QString& fileName) = 0;
};
