#include "content/UserFileAutosave.h"

#include "content/ContentFiles.h"
#include "content/ContentStore.h"
#include "foundation/log/Log.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Timers.h"

#include <utility>

TUserFileAutosave::TUserFileAutosave(TContentStore& store, unsigned delayMs)
    : fStore(store), fTimer(std::make_unique<TTimer>(nullptr)) {
  fTimer->SetEnabled(false);
  fTimer->SetInterval(delayMs);
  fTimer->OnTimer = [this](TObject*) { Save(); };
}

TUserFileAutosave::~TUserFileAutosave() {
  if (fWrite.valid()) fWrite.wait();
}

void TUserFileAutosave::Changed() {
  // Kept, not started again: changes that never pause still reach the disk every moment.
  fTimer->SetEnabled(true);
}

void TUserFileAutosave::SaveBegins() {
  fTimer->SetEnabled(false);
  if (fWrite.valid()) fWrite.wait();
}

void TUserFileAutosave::Save() {
  fTimer->SetEnabled(false);
  // Nothing loaded: there is nothing to save.
  if (!fStore.UserVelmoraXML) return;
  // A save of the whole store waits for the user's answer: it writes what is there, and this save comes after it.
  if (fStore.fSaving) {
    fTimer->SetEnabled(true);
    return;
  }
  // The shared information file is written with the user file, as the session features' saves write it.
  if (fStore.SharesInformation()) {
    fStore.SaveXML(false);
    return;
  }
  QByteArray text;
  try {
    text = fStore.UserFileText();
  } catch (const Exception& e) {
    LogLine(QStringLiteral("The user file was not saved: ") + e.Message());
    return;
  }
  fWrite = std::async(std::launch::async, [before = std::move(fWrite), write = fStore.WriteFile,
                                           fileName = fStore.userFilename, text = std::move(text)] {
    if (before.valid()) before.wait();
    try {
      write(fileName, CheckedDocumentBytes(text), TFileAccess::UserOnly);
    } catch (const Exception& e) {
      // The next change saves again, and the close asks when it cannot.
      LogLine(QStringLiteral("The user file was not saved: ") + e.Message());
    }
  });
}
