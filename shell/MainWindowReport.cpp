// The session report on the main window: the "Session Report" action with the part of the log it covers,
// the pictures it prints, the configuration dialog of the options, and the contact texts kept afterwards.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "online/UsageStats.h"
#include "platform/rtl/Streams.h"
#include "sessions/SessionReportConfig.h"
#include "sessions/SessionReportDialog.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionReportRange.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowSessions.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellPaths.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QBuffer>
#include <QImageReader>

const QString MainWindowTexts::kPrivacyTitle = QStringLiteral("Medical Record Privacy");
const QString MainWindowTexts::kPrivacyText = QStringLiteral(
    "Please make sure that the email service you are using complies with your country’s medical record privacy "
    "regulations (for example, HIPAA in the United States). Velmora does not check for compliance.\r\nCheck with "
    "your IT support or email-sending vendor to confirm your service complies with the relevant regulations.");

namespace {

// The largest picture whose size is read for the report.
constexpr int64_t kMaxPictureBytes = 64 << 20;

QString dataFolder(TfVelmora& Form) {
  return Form.Content().ExpandPath(Form.Content().basePath);
}

// An item's file attribute made absolute against the data folder and expanded.
QString itemFile(TfVelmora& Form, TXMLElement* item, const QString& tag) {
  const QString value = Form.Content().IndirectAttributeFromXMLdefault(item, tag);
  return value.isEmpty() ? QString() : Form.Content().ExpandPath(MakeAbsolutePath(Form.Content().basePath, value));
}

QSize pictureSize(const QString& file) {
  try {
    const std::unique_ptr<TStream> stream = GlobalImageFiles->OpenFile(file);
    if (!stream) return {};
    QByteArray bytes = stream->ReadAll(kMaxPictureBytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.size();
  } catch (const Exception&) {
    return {};
  }
}

// The thumbnail made in memory for the report.
TReportImage reportThumbnail(TImageCache& cache, const QString& path, QSize size) {
  TThumbnailContent made = cache.GetThumbnailContent(path, size);
  return TReportImage{QString(), std::move(made.bytes), std::move(made.image)};
}

// What the picture needs of the item and the options is read now, on the main thread, and an item whose picture is
// not in the file tree has none; the thumbnail (the heavy part) is made when the answer is called, on the report's
// worker threads, and goes to the report in memory.
TReportImageMaker GetReportImageFileName(TfVelmora& Form, TXMLElement* xmlE, QSize maxSize,
                                         bool usePredefinedThumbnail) {
  TOptionValues& options = *Form.odMain;
  TImageCache* cache = Form.anImageCache;
  const auto shown = [](const QString& path) { return !path.isEmpty() && GlobalImageFiles->FileExists(path); };
  if (options.GetBooleanValue(QStringLiteral("UseCachedImagesOnReports"))) {
    const QSize size = FitReportImageSize(QSize(options.GetIntgerValue(QStringLiteral("SessionImageX")),
                                                options.GetIntgerValue(QStringLiteral("SessionImageY"))),
                                          maxSize);
    QString path;
    if (usePredefinedThumbnail) path = itemFile(Form, xmlE, QStringLiteral("THUMBNAIL"));
    if (path.isEmpty()) path = itemFile(Form, xmlE, QStringLiteral("FILENAME"));
    if (!shown(path) || !cache) return {};
    return [cache, path, size] { return reportThumbnail(*cache, path, size); };
  }
  const QString path = itemFile(Form, xmlE, QStringLiteral("FILENAME"));
  if (!shown(path)) return {};
  return [cache, path, maxSize] {
    const QSize own = pictureSize(path);
    const QSize size = FitReportImageSize(own, maxSize);
    if (size == own) return TReportImage{path, QByteArray(), QImage()};
    if (!cache) return TReportImage();
    return reportThumbnail(*cache, path, size);
  };
}

QStringList findFiles(const QString& pattern) {
  QStringList files;
  TSearchRec sr;
  if (GlobalImageFiles->FindFirst(pattern, faReadOnly | faArchive | faNormal, sr) == 0) {
    do
      files << sr.Name;
    while (GlobalImageFiles->FindNext(sr) == 0);
    GlobalImageFiles->FindClose(sr);
  }
  return files;
}

// The registry keeps a value only while it differs from its default.
void storeValue(TRegConfig& rc, const QString& name, const QString& value) {
  if (value == rc.GetDefault(name).toString())
    rc.DeleteValue(name);
  else
    rc.SetString(name, value);
}

void aSessionReportExecute(TfVelmora& Form) {
  TRegConfig& rc = *Form.rcMain;
  TSessionRecorder& recorder = Form.Sessions().Recorder();
  TXMLElement* log = Form.Sessions().SessionLog();
  // On the log's pages the selected row's own child (row n shows child n - 1), so that an END row reports the
  // session it ends; elsewhere the log's last child.
  const bool onLog = Form.Named<TControl>(QStringLiteral("spSessionLog"))->Showing() ||
                     Form.Named<TControl>(QStringLiteral("spSessionPreview"))->Showing();
  const int last = log->ElementCount() - 1;
  const int start = onLog ? std::min(recorder.SelectedRow() - 1, last) : last;
  const std::unique_ptr<TXMLElement> session = CollectReportSession(log, start, recorder.GetTentativeEndSession());

  TfSessionReport dialog(&Form);
  dialog.SessionXML = session.get();
  dialog.SessionConfigXML = Form.Content().SessionConfigXML;
  dialog.LookupFunction = [&Form](TXMLElement* xml, const QString& tag) {
    return Form.Content().IndirectAttributeFromXMLdefault(xml, tag);
  };
  dialog.LookupNotes = [&Form](TXMLElement* xml, const QString& tag) { return Form.Content().NotesFromXML(xml, tag); };
  dialog.LookupImage = [&Form](TXMLElement* xml, QSize size, bool predefined) {
    return GetReportImageFileName(Form, xml, size, predefined);
  };
  dialog.OpenFile = [](const QString& file) { return GlobalImageFiles->OpenFile(file); };
  dialog.FindFiles = findFiles;
  dialog.contactPDFString = rc.GetString(QStringLiteral("PDFContact"));
  dialog.contactEmailString = rc.GetString(QStringLiteral("EmailContact"));
  dialog.sameContact = rc.GetTruth(QStringLiteral("SameContact"));
  dialog.baseDir = dataFolder(Form);
  dialog.saveDir = std::exchange(Form.OverrideSessionReportFolder, QString());
  if (dialog.saveDir.isEmpty()) dialog.saveDir = rc.GetString(QStringLiteral("SaveDir"));
  dialog.dateFormat = Form.odMain->GetStringValue(QStringLiteral("DateFormat"));
  dialog.timeFormat = Form.odMain->GetStringValue(QStringLiteral("TimeFormat"));
  dialog.Xlate = [&Form](const QString& text) { return Form.Xlate(text); };
  dialog.CountAction = [](TAction* a) { UsageStats().TrackAction(QStringLiteral("Session Report"), a, false); };
  dialog.CountControl = [](TControl* c) { UsageStats().TrackControl(c, false); };
  dialog.ConfirmPrivacy = [&Form] {
    return Form.HideableWarning(QStringLiteral("ConfirmHIPAA"), Form.Xlate(MainWindowTexts::kPrivacyTitle),
                                Form.Xlate(MainWindowTexts::kPrivacyText), false, true, true) != idCancel;
  };
  dialog.ShowMessage = [](const QString& text, const QString& title) {
    ShellMessageBox(text, title, mbOK | mbPlainBody);
  };
  dialog.MailFolders = &Form.ReportMail();
  dialog.ShowModal();

  storeValue(rc, QStringLiteral("PDFContact"), dialog.contactPDFString);
  storeValue(rc, QStringLiteral("EmailContact"), dialog.contactEmailString);
  storeValue(rc, QStringLiteral("SaveDir"), dialog.saveDir);
  rc.SetTruth(QStringLiteral("SameContact"), dialog.sameContact);
  if (Form.Sessions().PreviewShowing()) Form.Sessions().RefreshSessionPreview(recorder.LastSessionPreview());
}

void ShowSessionReportConfig(TfVelmora& Form) {
  TfSessionReportConfig dialog(&Form);
  dialog.SessionConfigXML = Form.Content().SessionConfigXML;
  dialog.Contact = Form.rcMain->GetString(QStringLiteral("PDFContact"));
  dialog.BaseDir = dataFolder(Form);
  if (!dialog.BaseDir.endsWith(u'/')) dialog.BaseDir += u'/';
  dialog.CountAction = [](TAction* a) {
    UsageStats().TrackAction(QStringLiteral("Session Report Configuration"), a, false);
  };
  dialog.CountControl = [](TControl* c) { UsageStats().TrackControl(c, false); };
  dialog.ShowModal();
}

} // namespace

void WireReport(TfVelmora& Form) {
  TReportMailFolders::RemoveStale();
  Form.Named<TAction>(QStringLiteral("aSessionReport"))->OnExecute = [&Form](TObject*) { aSessionReportExecute(Form); };
  Form.hooks.SessionReportConfig = [&Form] { ShowSessionReportConfig(Form); };
}
