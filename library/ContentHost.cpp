/*
 * Builds the options dialog on first use, translates when a translator exists, and answers message
 * boxes without showing them.
 */
#include "library/ContentHost.h"

#include "foundation/xml/XMLModel.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

TContentHost::TContentHost() = default;
TContentHost::~TContentHost() = default;

TSarnOptionsDlg& TContentHost::Options() {
  if (!fBuiltInOptions) {
    fBuiltInOptions = std::make_unique<TSarnOptionsDlg>();
    fBuiltInOptions->xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  }
  return *fBuiltInOptions;
}

QString TContentHost::Xlate(const QString& text) const {
  const TContentTranslator* xl = Translator();
  return xl ? xl->Xlate(text) : text;
}

int TContentHost::ShowMessageBox(const QString&, const QString&, int flags) {
  // The low three bits pick the button set: yes/no answers no, and any set but OK cancels.
  switch (flags & 7) {
  case mbOK:
    return idOK;
  case mbYesNo:
    return idNo;
  default:
    return idCancel;
  }
}
