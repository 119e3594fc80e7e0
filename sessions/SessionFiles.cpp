// Session files (.mvx): a copy of the whole log, written and read as a document of its own.
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "sessions/SessionRecorder.h"
#include "sessions/SessionTimeStamps.h"
#include "content/ContentVocabulary.h"

void TSessionRecorder::WriteSessionFile(const QString& fileName) {
  TXMLElement* log = Log();
  SetMarkerTimeStamp(log, DateTimeFormat(), nullptr, Now());
  TXML doc;
  doc.AddElement(log->Clone());
  doc.XMLToFile(fileName);
  fScreens.SetSessionFilename(fileName);
}

void TSessionRecorder::aSessionLogSaveAsExecute() {
  if (const std::optional<QString> fileName = fScreens.ChooseSessionFile(true, fScreens.SessionFilename()))
    WriteSessionFile(*fileName);
}

void TSessionRecorder::aSessionlogSaveExecute() {
  const QString fileName = fScreens.SessionFilename();
  if (fileName.isEmpty())
    aSessionLogSaveAsExecute();
  else
    WriteSessionFile(fileName);
}

void TSessionRecorder::aSessionLogOpenExecute() {
  const std::optional<QString> fileName = fScreens.ChooseSessionFile(false, fScreens.SessionFilename());
  if (!fileName) return;
  // A file that cannot be read raises here, before anything changes.
  TXML doc;
  doc.XMLFromFile(*fileName);
  fScreens.SetSessionFilename(*fileName);
  // The notes dialog stores what was typed while the log it was typed for is still there, and goes.
  fScreens.CloseNotesDialog();
  FreeStandalone(fPending);
  FreeStandalone(fTentativeEnd);
  // The log element itself stays (the user file holds it); it takes the file's attributes and children. A file
  // without RECORDING opens as an empty log.
  TXMLElement* log = Log();
  fProgram.Content().Removals().Clear(log);
  if (TXMLElement* opened = doc.GetFirstElementByName(cv::RECORDING)) {
    log->Attributes() = opened->Attributes();
    for (int i = 0; i < opened->ElementCount(); ++i)
      log->AddElement(opened->GetElement(i));
    // Now foreign to it: dropped, not freed.
    opened->Clear();
  }
  fProgram.Content().UserDataChanged();
  fScreens.RefreshSessionLog();
  if (fScreens.PreviewShowing()) fScreens.RefreshSessionPreview(nullptr);
}
