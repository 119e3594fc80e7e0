// The dialog that offers to download a support program that is missing or too old.
#pragma once

#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TdlgMissingProgram : public TForm {
public:
  explicit TdlgMissingProgram(TComponent* AOwner);

  QString msg() const { return lMsg->Caption(); }
  void SetMsg(const QString& Value) { lMsg->SetCaption(Value); }
  QString yesText() const { return bYes->Caption(); }
  void SetYesText(const QString& Value) { bYes->SetCaption(Value); }
  QString noText() const { return bNo->Caption(); }
  void SetNoText(const QString& Value) { bNo->SetCaption(Value); }
  // The title panel's text.
  void SetCaption(const QString& Value) { pTitle->SetCaption(Value); }

  TSarnPanel* pTitle;
  TSarnLabel* lMsg;
  TButton* bYes;
  TButton* bNo;
};

using TTextTranslator = std::function<QString(const QString& Text)>;
// The translator of the out-of-date texts and the error notice; none keeps them as they are.
void SetSupportProgramTranslator(TTextTranslator Translator);

// Asks whether to download ProgramName from Url (NoText: the caption of the button that declines);
// on yes opens Url in the desktop's browser. True when the page was opened.
bool OfferSupportProgramDownload(const QString& ProgramName, const QString& NoText, const QString& Url,
                                 bool OutOfDate);

