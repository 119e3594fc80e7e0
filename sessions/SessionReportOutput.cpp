// The session report's outputs: the data built at each generation, the preview, the PDF and HTML files and
// the mail hand-off.
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/report/HtmlExport.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/graphics/ColorText.h"
#include "sessions/SessionReportDialog.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionReportNames.h"

#include <QDir>
#include <map>

const QString TfSessionReport::kReportTitle = QStringLiteral("Velmora Session Report");

namespace {

// An HTML report is laid out on one page this long, then cut to what it holds.
constexpr double kLongPage = 10000000;

// The long page cut to its content: the footer follows the last band instead of standing at the page's end.
void fitLongPage(TPreparedPage& page, const TReportPage& design) {
  double footerHeight = 0;
  for (const TReportBand& band : design.Bands)
    if (band.Kind == rbkPageFooter) footerHeight = band.Height;
  const double footerTop = design.PaperHeight - design.BottomMargin - footerHeight;
  double bodyBottom = design.TopMargin;
  for (const TDisplayItem& item : page.Items)
    if (item.Rect.top() < footerTop - 1e-6) bodyBottom = std::max(bodyBottom, item.Rect.bottom());
  for (TDisplayItem& item : page.Items)
    if (item.Rect.top() >= footerTop - 1e-6) {
      item.Rect.translate(0, bodyBottom - footerTop);
      if (!item.Clip.isEmpty()) item.Clip.translate(0, bodyBottom - footerTop);
    }
  page.Height = bodyBottom + footerHeight + design.BottomMargin;
}

} // namespace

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
  source.openFile = OpenFile;
  fTrees = BuildReportData(source);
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

bool TfSessionReport::GenerateReport(const QString& fileName, bool preview) {
  LogLine(QStringLiteral("Generating report"));
  LogLine(QStringLiteral("Preparing data"));
  buildReportData();
  dsXMLHeading.First();
  applyHeaderColours();
  LogLine(QStringLiteral("Data ready"));
  dsXMLRows.First();
  TReportDataSets sets;
  sets.Add(QStringLiteral("Heading"), &dsXMLHeading);
  sets.Add(QStringLiteral("Data"), &dsXMLRows);
  fDesign.Title = kReportTitle;
  if (preview) {
    fPreview.reset();
    fPreview = std::make_unique<TReportPreview>(PrepareReport(fDesign, sets), this);
    fPreview->Show();
    return true;
  }
  try {
    if (!IsHtmlReportFile(fileName)) {
      ExportPdf(PrepareReport(fDesign, sets), fileName);
      return true;
    }
    // One long page; afterwards the design has its own height again, for a later preview or PDF.
    TReportPage& page = fDesign.Pages.back();
    struct TRestoreHeight {
      TReportPage& page;
      const double height;
      ~TRestoreHeight() { page.SetPaperHeight(height); }
    } restore{page, page.PaperHeight};
    page.SetPaperHeight(kLongPage);
    TPreparedReport report = PrepareReport(fDesign, sets);
    for (TPreparedPage& prepared : report.Pages)
      fitLongPage(prepared, page);
    ExportHtml(report, fileName);
    return true;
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
  const QString subject = xlate(QStringLiteral("Velmora Session Report:")) + QLatin1Char(' ') + titleString;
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
