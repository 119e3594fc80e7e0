// The session log's screens as the recorder, the log's grid and the title logic drive them: the log page and
// the preview page, the title and notes dialogs, the Record action's check mark and the session file dialogs.
// The session log's view (sessions/SessionsView.h) implements it.
#pragma once

#include <QString>
#include <optional>

class TXMLElement;

// The purpose of the title dialog: renaming a session, a new session that may be cancelled, a new session
// whose refusal stops recording, or the question at start-up.
enum TSessionNameMode { snmRename, snmCancel, snmNewStop, snmQuestion };

class ISessionScreens {
public:
  virtual ~ISessionScreens() = default;

  // The title dialog for a start marker; false when the user declined in a mode that cancels.
  virtual bool EditSessionTitle(TXMLElement* marker, bool dialogAnyway, bool forceToScreen, TSessionNameMode mode) = 0;
  // The notes dialog for a log row's element; with onlyIfVisible only a showing dialog follows.
  virtual void EditSessionNotes(TXMLElement* element, bool onlyIfVisible) = 0;
  // A showing notes dialog stores its changes and goes; the next use makes it again.
  virtual void CloseNotesDialog() = 0;

  // The Record action's check mark, set directly (the action is not executed).
  virtual bool RecordChecked() const = 0;
  virtual void SetRecordChecked(bool checked) = 0;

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
