// The session report's configuration dialog: the report's title, headings, words, heading colour and logo,
// edited on a mock-up of a report page. It edits the SESSIONCONFIG element in place, and only on OK.
#pragma once

#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/FormDrag.h"

#include <functional>

class TXMLElement;

class TfSessionReportConfig : public TForm {
public:
  explicit TfSessionReportConfig(TComponent* AOwner);

  // Set before showing: the element edited, the print contact (rich text), the data folder with its trailing
  // separator, and where the uses of the controls and actions are counted.
  TXMLElement* SessionConfigXML = nullptr;
  QString Contact;
  QString BaseDir;
  std::function<void(TControl* control)> CountControl;
  std::function<void(TAction* action)> CountAction;

  // Writes the controls' values into xml, counting each control whose value differs.
  void UpdateXML(TXMLElement* xml);
  // Each control takes its attribute's value, or the default (always with useDefaults).
  void LoadControls(bool useDefaults);
  void SetHeaderColor(TColor color);
  // The logo file the preview shows for the selected type, expanded, before the fall-backs.
  QString LogoPreviewFile() const;
  void gbLogoTypeSetTag(int item);
  void gbLogoTypeChange(TObject* Sender);
  void eLogoChange(TObject* Sender);
  void FormShow(TObject* Sender);
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);

  TPanel* pMain;
  TEdit *eTitle, *eIntroduction, *eItemShown, *eDescription, *eAnimation, *ePicture, *eConclusion, *eLogo;
  TCheckBox *cbIncludeDate, *cbIncludeTime;
  TPanel *pHeader, *gbLogoType;
  TRadioButton *rbYourLogo, *rbNoLogo, *rbVelmoraLogo;
  TButton *bChangeImage, *bChangeColor, *bOK, *bCancel, *bDefaults;
  TImage* iLogo;
  TRichEdit* reContact;
  TColorDialog* cdMain;
  TOpenDialog* odLogoFile;
  TActionList* alReportConfig;
  TAction *alOK, *alCancel, *alDefaults;

private:
  void alOKExecute();
  void chooseHeaderColor();
  void chooseLogoFile();
  void count(TAction* action);

  TFormDrag fDrag{*this};
};
