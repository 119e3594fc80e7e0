/*
 * Holds the answers used while no window host exists. Options are the built-in ones, made on first
 * use. Text passes untranslated without a translator, and the message box answers without asking
 * anyone.
 */
#include "content/ContentHost.h"

#include "uikit/options/OptionValues.h"

TContentHost::TContentHost() = default;
TContentHost::~TContentHost() = default;

TOptionValues& TContentHost::Options() {
  if (!fBuiltInOptions) fBuiltInOptions = NewBuiltInOptionValues();
  return *fBuiltInOptions;
}

QString TContentHost::Xlate(const QString& text) const {
  const TContentTranslator* xl = Translator();
  return xl ? xl->Xlate(text) : text;
}

int TContentHost::ShowMessageBox(const QString&, const QString&, int flags) {
  // Only the low three bits choose the buttons, so mbYesNoCancel (3) and any other value give
  // idCancel.
  switch (flags & 7) {
  case mbOK:
    return idOK;
  case mbYesNo:
    return idNo;
  default:
    return idCancel;
  }
}
