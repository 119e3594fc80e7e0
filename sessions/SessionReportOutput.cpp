// The session report's outputs: the data built at each generation, the preview, the PDF and HTML files and
// the mail hand-off.
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/report/Preview.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/ColorText.h"
#include "sessions/SessionReportDialog.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionReportNames.h"

#include <QDir>
#include <malloc.h>
#include <map>
#include <vector>

const QString TfSessionReport::kReportTitle = QStringLiteral("Velmora Session Report");

void TfSessionReport::buildReportData() {
  dsXMLHeading.Close();
  dsXMLRows.Close();
  fTrees = {};
  TSessionReportSource source;
  source.session = SessionXML;
  source.config = SessionConfigXML;
  source.title = titleString;
  source.timeText = timeString;
  source.baseDir = baseDir;
  source.contactRtf = reContactPrint->Rtf();
  source.lookupFunction = LookupFunction;
  source.lookupNotes = LookupNotes;
  source.lookupImage = LookupImage;
  fTrees = BuildReportData(source);
  dsXMLRows.OpenFile = OpenFile;
  dsXMLHeading.SetXML(fTrees.heading.get());
  dsXMLRows.SetXML(fTrees.rows.get());
}

void TfSessionReport::applyHeaderColours() {
  TXMLElement* row = dsXMLHeading.CurrentRow();
  auto colour = [row](const char* name) { return StringToColor(row->GetAttribute(QString::fromLatin1(name))); };
  // A colour text that names no colour leaves the design's colour.
  if (const auto fill = colour("CFG_HEADERCOLOR"))
    for (const char* name : {"shapeItemShown", "shapeDescription"})
      if (TReportObject* o = fDesign.FindObject(QString::fromLatin1(name))) o->SetFillColor(ToQColor(*fill));
  if (const auto text = colour("CFG_HEADERTEXTCOLOR"))
    for (const char* name : {"memoItemShown", "memoDescription"})
      if (TReportObject* o = fDesign.FindObject(QString::fromLatin1(name))) o->SetFontColor(ToQColor(*text));
}

void TfSessionReport::runJob(TSessionReportOutput output, const QString& fileName) {
  TReportDataSets sets;
  sets.Add(QStringLiteral("Heading"), &dsXMLHeading);
  sets.Add(QStringLiteral("Data"), &dsXMLRows);
  TSessionReportJob job(dsXMLRows, fTrees.pictures, fDesign, sets, output, fileName);
  job.OnProgress = [this](int done, int total) {
    pbReport->SetRange(0, total);
    pbReport->SetPosition(done);
  };
  // The dialog's actions wait for the end, and come back as they were.
  struct TDone {
    TfSessionReport& form;
    std::vector<bool> enabled;
    ~TDone() {
      // The pictures were made on a pool's threads and freed once their pages were written: their memory goes back
      // to the system instead of staying with those threads' heaps.
      malloc_trim(0);
      form.fGenerating = false;
      form.pbReport->SetVisible(false);
      for (int i = 0; i < form.alSessionReport->ActionCount(); ++i)
        form.alSessionReport->Actions(i)->SetEnabled(enabled[i]);
    }
  } done{*this, {}};
  for (int i = 0; i < alSessionReport->ActionCount(); ++i) {
    done.enabled.push_back(alSessionReport->Actions(i)->Enabled());
    alSessionReport->Actions(i)->SetEnabled(false);
  }
  fGenerating = true;
  pbReport->SetPosition(0);
  pbReport->SetVisible(true);
  job.Start();
  Application()->WaitUntil([&job] { return job.Finished(); });
  // The program is ending: the work stops and writes nothing.
  if (!job.Finished()) job.Cancel();
  job.WaitFor();
  job.CheckResult();
  if (output == sroPreview) {
    fPreview = std::make_unique<TReportPreview>(PrepareReport(fDesign, sets), this);
    fPreview->Show();
  }
}

bool TfSessionReport::GenerateReport(const QString& fileName, bool preview) {
  if (fGenerating) return false;
  LogLine(QStringLiteral("Generating report"));
  LogLine(QStringLiteral("Preparing data"));
  buildReportData();
  dsXMLHeading.First();
  applyHeaderColours();
  LogLine(QStringLiteral("Data ready"));
  dsXMLRows.First();
  fDesign.Title = kReportTitle;
  if (preview) {
    fPreview.reset();
    runJob(sroPreview, QString());
    return true;
  }
  try {
    runJob(IsHtmlReportFile(fileName) ? sroHtml : sroPdf, fileName);
    return true;
  } catch (const EAbort&) {
    return false; // the program is ending
  } catch (const Exception& e) {
    LogLine(QStringLiteral("Report not written: ") + fileName + QStringLiteral(": ") + e.Message());
    if (ShowMessage) ShowMessage(e.Message(), xlate(kReportTitle));
    return false;
  }
}

void TfSessionReport::aSendEmailExecute() {
  const QString address = eEmailAddress->Text().trimmed();
  const QString cancelled = xlate(QStringLiteral("Email cancelled"));
  if (!ValidEmail(address)) return;
  if (!MailAddressAccepted(address)) {
    // A valid address that cannot go to the mail program as it stands: say why nothing happens.
    if (ShowMessage) ShowMessage(xlate(MailTexts::kAddressNotAccepted).arg(address), cancelled);
    return;
  }
  if (ConfirmPrivacy && !ConfirmPrivacy()) return;
  QString folder;
  try {
    folder = MailFolders->NewFolder();
  } catch (const Exception& e) {
    if (ShowMessage) ShowMessage(e.Message(), cancelled);
    return;
  }
  // The title keeps every character inside the report; the attachment's name only plain ones.
  const QString file = QDir(folder).filePath(PlainAttachmentName(VelmoraReportFilename()));
  if (!GenerateReport(file, false)) return;
  const QString subject =
      xlate(QStringLiteral("Velmora Session Report:")) + QLatin1Char(' ') + IsolatedTitle(titleString);
  const QString body = xlate(QStringLiteral("Attached is a summary of our occlusion discussion.")) +
                       QStringLiteral("\r\n\r\n") + xlate(QStringLiteral("Sincerely,")) + QStringLiteral("\r\n\r\n") +
                       reContactEmail->Text();
  // The outcome comes after this dialog may have gone: the texts are made now.
  const auto show = ShowMessage;
  const QString noAttachment = xlate(MailTexts::kAttachmentLeftOut).arg(file);
  const QString noAttachmentTitle = xlate(MailTexts::kAttachmentTitle);
  std::map<int, QString> texts;
  for (int code : {1, 2, 11})
    texts[code] = xlate(MailResultText(code));
  TMailWatch watch;
  watch.OnMailProgram = [show, noAttachment, noAttachmentTitle](const QString& handler) {
    if (show && !MailProgramTakesAttachments(handler)) show(noAttachment, noAttachmentTitle);
  };
  watch.OnDone = [show, texts, cancelled](int code) {
    if (show && code != 0) show(texts.count(code) ? texts.at(code) : QString(), cancelled);
  };
  const int result = MailFolders->HandOver(address, subject, body, file, std::move(watch));
  if (result != 0 && ShowMessage) ShowMessage(xlate(MailResultText(result)), cancelled);
}
