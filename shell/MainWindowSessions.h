// The session log's feature object on the main window: the host the recorder and the log page reach the window
// through, the recorder itself and the log page's grid.
#pragma once

#include "sessions/SessionHost.h"
#include "sessions/SessionLogGrid.h"
#include "sessions/SessionRecorder.h"

#include <memory>

class TfVelmora;

class TSessionFeature : public ISessionHost {
public:
  explicit TSessionFeature(TfVelmora& form);
  ~TSessionFeature() override;

  TSessionRecorder& Recorder() { return fRecorder; }
  TSessionLogGrid& Grid() { return *fGrid; }

  TXMLElement* SessionLog() override;
  TXMLRemovals& Removals() override;
  TOptionValues& Options() override;
  QString Xlate(const QString& text) const override;
  int ShowMessageBox(const QString& body, const QString& title, int flags) override;
  TDateTime Now() override;
  QString DateTimeFormat() override;
  bool EditSessionTitle(TXMLElement* marker, bool dialogAnyway, bool forceToScreen, TSessionNameMode mode) override;
  void EditSessionNotes(TXMLElement* element, bool onlyIfVisible) override;
  void CloseNotesDialog() override;
  QString ItemDisplayName(TXMLElement* item) override;
  void MaskHiddenEntry(TXMLElement* entry) override;
  void CountUsage(const QString& what) override;
  bool SaveXML(bool prompt) override;
  bool Debugging() const override;
  bool StartingUp() const override;
  QString TakeOverrideSessionName() override;
  bool RecordChecked() const override;
  void SetRecordChecked(bool checked) override;
  bool AutoPlaying() const override;
  int PlayPosition() const override;
  void ShowCurrentItemAgain() override;
  bool LogPageShowing() const override;
  void RefreshSessionLog() override;
  void SessionRowSelected(int row) override;
  bool PreviewShowing() const override;
  void RefreshSessionPreview(TXMLElement* at) override;
  QString SessionFilename() const override;
  void SetSessionFilename(const QString& fileName) override;
  std::optional<QString> ChooseSessionFile(bool save, const QString& fileName) override;

private:
  TfVelmora& fForm;
  TSessionRecorder fRecorder{*this};
  std::unique_ptr<TSessionLogGrid> fGrid;
  // The log before the user file is loaded: nothing is kept in it.
  std::unique_ptr<TXMLElement> fNoLog;
};
