/*
 * Builds the session report window in code: labels, the two contact editors, the template list,
 * actions bound to buttons, a save dialog and the field layouts of the heading and row data sets,
 * then loads a built-in design that serves until a template file replaces it. The caller fills the
 * public fields before showing. On show the window reads them, finds the session's start marker
 * for the title and time, lists the .fr3 templates under baseDir and loads the first. On hide it
 * writes the edited contact texts back into those fields, so they survive to the next showing. The
 * email contact box either mirrors the print contact as plain text or holds its own text;
 * cbSameFooterClick swaps between the two.
 */
#include "sessions/SessionReportDialog.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/report/Preview.h"
#include "platform/rtf/RtfCodec.h"
#include "platform/rtl/Streams.h"
#include "sessions/SessionReportConfig.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionReportNames.h"
#include "uikit/dialogs/DialogParts.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A Qt resource path. The constructor loads it, and it stays the design in use unless
// cbReportFormatChange loads a template from baseDir.
const QString kBuiltInDesign = QStringLiteral(":/reports/SessionReport.fr3");

// Gives a data set its columns in the order listed, each with a type and a size. The graphic
// fields take size 0.
void declareFields(TXMLDataset& ds, std::initializer_list<std::tuple<const char*, TFieldType, int>> fields) {
  ds.UseAttributes = true;
  // Values are found by their field's name, never by position.
  ds.TagValue.clear();
  for (const auto& [name, type, size] : fields)
    ds.AddField(QString::fromLatin1(name), type, size);
}

} // namespace

// Shown in lTitle until a session start marker is found. It is also listed by ProcessStrings, so
// xlate can translate it.
const QString TfSessionReport::kNoSession = QStringLiteral("No session recorded");

TfSessionReport::TfSessionReport(TComponent* AOwner) : TForm(AOwner) {
  // Paired with Loaded() at the end of the constructor, so everything built in between forms the
  // window's starting state.
  BeginLoading();
  SetName(QStringLiteral("fSessionReport"));
  SetCaption(QStringLiteral("Session Report"));
  SetPosition(TPosition::poOwnerFormCenter);
  SetClientWidth(560);
  SetClientHeight(440);

  // Creates an 18-pixel-high label at the given left, top and width. It stores the label through
  // the reference, which is how the member pointers get set.
  auto label = [this](TLabel*& c, const char* name, const QString& text, int l, int t, int w) {
    c = MakeDialogControl<TLabel>(this, this, name, {l, t, w, 18});
    c->SetCaption(text);
  };
  label(lxTitle, "lxTitle", QStringLiteral("Velmora Session Report:"), 16, 14, 170);
  lxTitle->Font()->SetStyle(fsBold);
  label(lTitle, "lTitle", QStringLiteral("No session recorded"), 190, 14, 354);
  lTitle->Font()->SetStyle(fsBold);
  label(lTimeStamp, "lTimeStamp", QString(), 190, 34, 354);
  label(lReportFormat, "lReportFormat", QStringLiteral("Report format:"), 16, 62, 170);
  cbReportFormat = new TComboBox(this);
  cbReportFormat->SetName(QStringLiteral("cbReportFormat"));
  cbReportFormat->SetParent(this);
  cbReportFormat->SetBounds(190, 58, 250, 23);
  cbReportFormat->SetStyle(TComboBoxStyle::csDropDownList);
  cbReportFormat->OnChange = [this](TObject* Sender) { cbReportFormatChange(Sender); };

  // Holds labels that are not kept as members; it is reused for both of them.
  TLabel* l = nullptr;
  label(l, "lxContactPrint", QStringLiteral("Contact details printed at the end of the report:"), 16, 92, 360);
  reContactPrint = new TRichEdit(this);
  reContactPrint->SetName(QStringLiteral("reContactPrint"));
  reContactPrint->SetParent(this);
  reContactPrint->SetBounds(16, 112, 380, 90);
  label(l, "lxContactEmail", QStringLiteral("Contact details for the email:"), 16, 212, 250);
  cbSameFooter = new TCheckBox(this);
  cbSameFooter->SetName(QStringLiteral("cbSameFooter"));
  cbSameFooter->SetParent(this);
  cbSameFooter->SetBounds(270, 210, 126, 19);
  cbSameFooter->SetCaption(QStringLiteral("Use print footer"));
  cbSameFooter->OnClick = [this](TObject*) { cbSameFooterClick(); };
  reContactEmail = new TRichEdit(this);
  reContactEmail->SetName(QStringLiteral("reContactEmail"));
  reContactEmail->SetParent(this);
  reContactEmail->SetBounds(16, 232, 380, 90);
  label(lxEmailAddress, "lxEmailAddress", QStringLiteral("Email address:"), 16, 338, 120);
  eEmailAddress = new TEdit(this);
  eEmailAddress->SetName(QStringLiteral("eEmailAddress"));
  eEmailAddress->SetParent(this);
  eEmailAddress->SetBounds(140, 334, 256, 23);
  eEmailAddress->OnChange = [this](TObject*) { eEmailAddressChange(); };
  label(lEmailIncomplete, "lEmailIncomplete", QStringLiteral("Email address not complete"), 140, 360, 256);
  lEmailIncomplete->Font()->SetColor(clRed);

  alSessionReport = new TActionList(this);
  alSessionReport->SetName(QStringLiteral("alSessionReport"));
  // Each action first reports itself to CountAction and then runs its work. The inner capture of a
  // by reference reaches the member pointer, which is set by the time the action runs.
  auto action = [this](TAction*& a, const char* name, const QString& caption, const QString& hint,
                       std::function<void()> run) {
    a = MakeDialogAction(this, alSessionReport, name, caption, [this, &a, run = std::move(run)] {
      if (CountAction) CountAction(a);
      run();
    });
    a->SetHint(hint);
  };
  // An empty file name with preview true asks GenerateReport for the on-screen preview rather than
  // a file.
  action(aPreview, "aPreview", QStringLiteral("&Preview/Print..."),
         QStringLiteral("Preview the report and (optionally) print the report"),
         [this] { GenerateReport(QString(), true); });
  action(aSave, "aSave", QStringLiteral("&Save to File..."), QStringLiteral("Save report as .pdf file"),
         [this] { aSaveExecute(); });
  action(aSendEmail, "aSendEmail", QStringLiteral("Send &Email..."),
         QStringLiteral("Send the report as a .pdf attachment using your systems default email program"),
         [this] { aSendEmailExecute(); });
  // Closing still goes through OnCloseQuery, which refuses while a report is being made.
  action(aClose, "aClose", QStringLiteral("&Close"), QString(), [this] { SetModalResult(mrOk); });
  action(aConfigureReport, "aConfigureReport", QStringLiteral("&Configure Report..."), QString(),
         [this] { aConfigureReportExecute(); });
  auto button = [this](TButton*& b, const char* name, TAction* a, int l, int t) {
    b = MakeDialogControl<TButton>(this, this, name, {l, t, 136, 27});
    b->SetAction(a);
  };
  button(bPreview, "bPreview", aPreview, 410, 112);
  button(bSave, "bSave", aSave, 410, 146);
  button(bConfigure, "bConfigure", aConfigureReport, 410, 180);
  button(bSendEmail, "bSendEmail", aSendEmail, 410, 332);
  // Set after the action is assigned.
  bSendEmail->SetCaption(QStringLiteral("Create &Email..."));
  button(bClose, "bClose", aClose, 410, 398);
  // Escape presses this button and so closes the dialog.
  bClose->SetCancel(true);
  pbReport = new TProgressBar(this);
  pbReport->SetName(QStringLiteral("pbReport"));
  pbReport->SetParent(this);
  pbReport->SetBounds(16, 403, 380, 17);
  pbReport->SetVisible(false);

  sdSession = new TSaveDialog(this);
  sdSession->SetName(QStringLiteral("sdSession"));
  sdSession->SetTitle(QStringLiteral("Session"));
  sdSession->SetDefaultExt(QStringLiteral("pdf"));
  // PDF comes first and HTML second. GenerateReport writes HTML only for a name ending exactly in
  // ".html".
  sdSession->SetFilter(QStringLiteral("Acrobat File|*.pdf|HTML File|*.html"));
  sdSession->SetOptions(ofOverwritePrompt);

  // The heading set holds the session's name, date, texts and contact, plus the CFG_ settings.
  // Each size is that field's width.
  declareFields(dsXMLHeading, {{"SESSIONNAME", ftWideString, 50},
                               {"SESSIONDATE", ftWideString, 60},
                               {"INTRODUCTION", ftWideString, 4000},
                               {"CONCLUSION", ftWideString, 4000},
                               {"CONTACT", ftWideString, 4000},
                               {"CFG_TITLE", ftWideString, 80},
                               {"CFG_INTRODUCTION", ftWideString, 80},
                               {"CFG_DESCRIPTION", ftWideString, 80},
                               {"CFG_ANIMATION", ftWideString, 80},
                               {"CFG_PICTURE", ftWideString, 80},
                               {"CFG_CONCLUSION", ftWideString, 80},
                               {"CFG_ITEMSHOWN", ftWideString, 20},
                               {"CFG_HEADERCOLOR", ftWideString, 20},
                               {"CFG_HEADERTEXTCOLOR", ftWideString, 20},
                               {"CFG_LOGOFILE", ftWideString, 400},
                               {"CFG_LOGO", ftGraphic, 0}});
  // One record per session item, with its picture in the IMAGE graphic field.
  declareFields(dsXMLRows, {{"ITEMNAME", ftWideString, 60},
                            {"ITEMTYPE", ftWideString, 10},
                            {"IMAGEFILE", ftWideString, 250},
                            {"IMAGE", ftGraphic, 0},
                            {"NOTES", ftWideString, 8192}});
  // If the resource cannot be opened, construction throws, so a constructed dialog always has a
  // design even when baseDir holds no templates.
  QFile design(kBuiltInDesign);
  if (!design.open(QIODevice::ReadOnly))
    throw EReportDesignError(QStringLiteral("The built-in report design is missing"));
  fDesign.LoadFromText(design.readAll());

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  // While a report is made the dialog stays: the work uses its data.
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !fGenerating; };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  // Releases the data built for a report each time the window closes.
  OnClose = [this](TObject*, TCloseAction&) {
    dsXMLHeading.Close();
    dsXMLRows.Close();
    fTrees = {};
  };
  Loaded();
}

TfSessionReport::~TfSessionReport() {
  // The preview is a window of this form's window.
  fPreview.reset();
  dsXMLHeading.Close();
  dsXMLRows.Close();
}

void TfSessionReport::FormShow(TObject*) {
  // Lets later concatenations form paths; for example, "/data" + "Report.fr3" becomes
  // "/data/Report.fr3".
  if (!baseDir.endsWith(u'/')) baseDir += u'/';
  lTitle->SetCaption(xlate(kNoSession));
  lTimeStamp->SetCaption(QString());
  reContactPrint->SetRtf(contactPDFString);
  reContactEmail->SetText(contactEmailString);
  cbSameFooter->SetChecked(sameContact);
  // Brings the email box into line with the checkbox just restored from sameContact.
  // fEmailShowsPrint decides whether anything is swapped.
  cbSameFooterClick();
  fMarkers = FindSessionMarkers(SessionXML);
  // Without a start marker the title keeps the "no session" text and the time stays empty.
  if (fMarkers.start) {
    titleString = fMarkers.start->GetAttribute(QStringLiteral("TITLE"));
    lTitle->SetCaption(titleString);
    UpdateSessionTimeText();
  }
  QStringList names;
  // With FindFiles unset the list stays empty and the built-in design is used.
  if (FindFiles)
    for (const QString& file : FindFiles(baseDir + QStringLiteral("*.fr3")))
      names << QFileInfo(file).completeBaseName();
  cbReportFormat->SetItems(names);
  // The chooser and its label appear only for two or more templates. A single template is loaded
  // without being offered.
  cbReportFormat->SetVisible(names.size() >= 2);
  lReportFormat->SetVisible(names.size() >= 2);
  if (!names.isEmpty()) {
    cbReportFormat->SetItemIndex(0);
    // The template listed first is the one used until another is chosen.
    cbReportFormatChange(this);
  }
  // Re-checks whatever address is already in the box.
  eEmailAddressChange();
}

void TfSessionReport::FormHide(TObject*) {
  contactPDFString = reContactPrint->Rtf();
  // While the box mirrors the print contact it holds that contact's plain text. The email's own
  // text was already saved in contactEmailString when mirroring began.
  if (!cbSameFooter->Checked()) contactEmailString = reContactEmail->Text();
  sameContact = cbSameFooter->Checked();
}

void TfSessionReport::cbReportFormatChange(TObject*) {
  const int i = cbReportFormat->ItemIndex();
  // With no selection (index -1) or no OpenFile the current design stays.
  if (i < 0 || !OpenFile) return;
  const QString file = baseDir + cbReportFormat->Items().at(i) + QStringLiteral(".fr3");
  try {
    const std::unique_ptr<TStream> stream = OpenFile(file);
    // A missing template is logged and the design stays as it was.
    if (!stream) {
      LogLine(QStringLiteral("Report template not found: ") + file);
      return;
    }
    fDesign.LoadFromStream(*stream);
  } catch (const Exception& e) {
    LogLine(QStringLiteral("Report template not loaded: ") + file + QStringLiteral(": ") + e.Message());
  }
}

void TfSessionReport::UpdateSessionTimeText() {
  // Also called after the configuration dialog closes, since that dialog shares SessionConfigXML.
  timeString = SessionTimeText(fMarkers.start, SessionConfigXML, dateFormat, timeFormat);
  lTimeStamp->SetCaption(timeString);
}

void TfSessionReport::cbSameFooterClick() {
  const bool same = cbSameFooter->Checked();
  // fEmailShowsPrint records what the box currently holds, so a call with an unchanged state does
  // not overwrite the saved email text. For example, FormShow with the box checked saves the email
  // text and shows the print contact. A second click while still checked changes nothing.
  if (same != fEmailShowsPrint) {
    // The mail's own contact text is kept aside while the box shows the print contact.
    if (same) contactEmailString = reContactEmail->Text();
    // Converted from RTF because the email box is given plain text.
    reContactEmail->SetText(same ? RtfToPlainText(reContactPrint->Rtf()) : contactEmailString);
    fEmailShowsPrint = same;
  }
  reContactEmail->SetEnabled(!same);
}

void TfSessionReport::eEmailAddressChange() {
  // Each edit of the address makes the email button the one Enter presses.
  bSendEmail->SetDefault(true);
  // The warning shows whenever ValidEmail rejects the text.
  lEmailIncomplete->SetVisible(!ValidEmail(eEmailAddress->Text()));
}

QString TfSessionReport::VelmoraReportFilename() const {
  // Built from the captions the window shows: the session title and the heading label.
  return ::VelmoraReportFilename(lTitle->Caption(), lxTitle->Caption());
}

void TfSessionReport::aSaveExecute() {
  sdSession->SetInitialDir(saveDir);
  sdSession->SetFileName(VelmoraReportFilename());
  // Cancelling writes nothing and leaves saveDir unchanged.
  if (!sdSession->Execute()) return;
  GenerateReport(sdSession->FileName(), false);
  // The chosen folder becomes the starting folder of the next save.
  saveDir = QFileInfo(sdSession->FileName()).absolutePath();
}

void TfSessionReport::aConfigureReportExecute() {
  // A modal dialog on the stack. It is handed the current print contact and the same callbacks
  // this dialog uses.
  TfSessionReportConfig config(this);
  config.SessionConfigXML = SessionConfigXML;
  config.Contact = reContactPrint->Rtf();
  config.BaseDir = baseDir;
  config.CountControl = CountControl;
  config.CountAction = CountAction;
  config.ShowModal();
  UpdateSessionTimeText();
}

// Passes each fixed text of the dialog and the mail hand-off to processor; the returned values are
// not used.
void TfSessionReport::ProcessStrings(const std::function<QString(const QString&)>& processor) {
  processor(kReportTitle);
  processor(kNoSession);
  processor(QStringLiteral("Email cancelled"));
  // The result table's empty entries are skipped.
  for (const QString& text : MailResultTexts())
    if (!text.isEmpty()) processor(text);
  for (const QString& text :
       {MailTexts::kAddressNotAccepted, MailTexts::kAttachmentLeftOut, MailTexts::kAttachmentTitle})
    processor(text);
  processor(QStringLiteral("Velmora Session Report:"));
  processor(QStringLiteral("Attached is a summary of our occlusion discussion."));
  processor(QStringLiteral("Sincerely,"));
}
