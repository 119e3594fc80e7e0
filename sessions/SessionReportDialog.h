// The session report dialog: the report of one session previewed and printed, saved as PDF or HTML, or
// handed to the mail program as a PDF attachment, with the contact texts the report and the mail carry.
#pragma once

#include "platform/report/Design.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionReportData.h"
#include "sessions/SessionReportJob.h"
#include "sessions/SessionReportRows.h"
#include "sessions/XMLDataset.h"

#include <QStringList>
#include <functional>
#include <memory>

class TReportMailFolders;
class TReportPreview;
class TXMLElement;

class TfSessionReport : public TForm {
public:
  explicit TfSessionReport(TComponent* AOwner);
  ~TfSessionReport() override;

  // Set by the caller before showing.
  TXMLElement* SessionXML = nullptr;       // clones of the session's log children (the caller's)
  TXMLElement* SessionConfigXML = nullptr; // SESSIONCONFIG
  TXMLValueLookup LookupFunction, LookupNotes;
  TXMLImageLookup LookupImage;
  // The program's file tree: a file's stream (on any thread), and the names matching a pattern in the tree's order.
  TReportFileOpener OpenFile;
  std::function<QStringList(const QString& pattern)> FindFiles;
  bool sameContact = false;
  QString contactPDFString, contactEmailString;
  QString dateFormat, timeFormat;
  QString baseDir, saveDir;
  std::function<QString(const QString&)> Xlate;
  std::function<void(TAction* action)> CountAction;
  std::function<void(TControl* control)> CountControl;
  // The privacy warning before a mail (false: the user cancelled); unset, no warning is shown.
  std::function<bool()> ConfirmPrivacy;
  // The message boxes of the mail hand-off.
  std::function<void(const QString& text, const QString& title)> ShowMessage;
  TReportMailFolders* MailFolders = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void cbReportFormatChange(TObject* Sender);
  void UpdateSessionTimeText();
  // Preview (true at once), or the file: exactly ".html" gives HTML, anything else PDF. False when preparing
  // or exporting failed. The work runs beside the window, which goes on handling events, its progress shown
  // in pbReport; meanwhile the dialog's actions wait and the dialog does not close.
  bool GenerateReport(const QString& fileName, bool preview);
  bool Generating() const { return fGenerating; }
  void aSaveExecute();
  void aSendEmailExecute();
  void aConfigureReportExecute();
  QString VelmoraReportFilename() const;
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);
  // Texts the window's code shows, named here so that ProcessStrings names them too.
  static const QString kReportTitle, kNoSession;

  // The design the report uses now, and the prepared report of the last preview.
  TReportDesign& Design() { return fDesign; }
  TReportPreview* Preview() const { return fPreview.get(); }
  const QString& TitleString() const { return titleString; }
  const QString& TimeString() const { return timeString; }

  TLabel *lxTitle, *lTitle, *lTimeStamp, *lReportFormat, *lEmailIncomplete, *lxEmailAddress;
  TComboBox* cbReportFormat;
  TRichEdit *reContactPrint, *reContactEmail;
  TCheckBox* cbSameFooter;
  TEdit* eEmailAddress;
  TButton *bPreview, *bSave, *bSendEmail, *bClose, *bConfigure;
  TProgressBar* pbReport;
  TActionList* alSessionReport;
  TAction *aPreview, *aSave, *aSendEmail, *aClose, *aConfigureReport;
  TSaveDialog* sdSession;
  TXMLDataset dsXMLHeading;
  TSessionReportRows dsXMLRows;

private:
  QString xlate(const QString& text) const { return Xlate ? Xlate(text) : text; }
  void buildReportData();
  void applyHeaderColours();
  // Runs the report's work beside the window; raises what stopped it.
  void runJob(TSessionReportOutput output, const QString& fileName);
  void cbSameFooterClick();
  void eEmailAddressChange();

  TReportDesign fDesign;
  std::unique_ptr<TReportPreview> fPreview;
  TSessionReportTrees fTrees;
  TSessionMarkers fMarkers;
  QString titleString, timeString;
  bool fEmailShowsPrint = false;
  bool fGenerating = false;
};
