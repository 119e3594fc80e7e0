// The session report on the main window: the part of the log it covers, the pictures it prints, the
// configuration dialog of the options, and the contact texts kept afterwards.
#include "sessions/SessionReportView.h"

#include "content/ContentStore.h"
#include "content/OwnAttribute.h"
#include "content/ContentVocabulary.h"
#include "foundation/files/AbsolutePaths.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "sessions/SessionReportConfig.h"
#include "sessions/SessionReportDialog.h"
#include "sessions/SessionReportMail.h"
#include "sessions/SessionReportRange.h"
#include "sessions/SessionsView.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QBuffer>
#include <QImageReader>

const QString SessionReportTexts::kPrivacyTitle = QStringLiteral("Medical Record Privacy");
const QString SessionReportTexts::kPrivacyText = QStringLiteral(
    "Please make sure that the email service you are using complies with your country’s medical record privacy "
    "regulations (for example, HIPAA in the United States). Velmora does not check for compliance.\r\nCheck with "
    "your IT support or email-sending vendor to confirm your service complies with the relevant regulations.");

namespace {

// The largest picture whose size is read for the report.
constexpr int64_t kMaxPictureBytes = 64 << 20;

QString dataFolder(TContentStore& content) {
  return content.ExpandPath(content.basePath);
}

// An item's file made absolute against the data folder and expanded.
QString itemFile(TContentStore& content, const QString& value) {
  return value.isEmpty() ? QString() : content.ExpandPath(MakeAbsolutePath(content.basePath, value));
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
TReportImageMaker GetReportImageFileName(IProgramServices& program, TImageCache* cache, TXMLElement* xmlE,
                                         QSize maxSize, bool usePredefinedThumbnail) {
  TContentStore& content = program.Content();
  TOptionValues& options = program.Options();
  const auto shown = [](const QString& path) { return !path.isEmpty() && GlobalImageFiles->FileExists(path); };
  if (options.GetBooleanValue(QStringLiteral("UseCachedImagesOnReports"))) {
    const QSize size = FitReportImageSize(QSize(options.GetIntgerValue(QStringLiteral("SessionImageX")),
                                                options.GetIntgerValue(QStringLiteral("SessionImageY"))),
                                          maxSize);
    QString path;
    if (usePredefinedThumbnail) path = itemFile(content, OwnAttributeFromXML(content, xmlE, cv::THUMBNAIL));
    if (path.isEmpty()) path = itemFile(content, content.IndirectAttributeFromXMLdefault(xmlE, cv::FILENAME));
    if (!shown(path) || !cache) return {};
    return [cache, path, size] { return reportThumbnail(*cache, path, size); };
  }
  const QString path = itemFile(content, content.IndirectAttributeFromXMLdefault(xmlE, cv::FILENAME));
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

} // namespace

void ShowSessionReport(TSessionsView& view) {
  IProgramServices& program = view.Program();
  TImageCache* cache = view.Program().PictureCache();
  TContentStore& content = program.Content();
  TRegConfig& rc = program.Settings();
  TSessionRecorder& recorder = view.Recorder();
  TXMLElement* log = recorder.Log();
  // On the log's pages the selected row's own child (row n shows child n - 1), so that an END row reports the
  // session it ends; elsewhere the log's last child.
  const bool onLog = view.LogPageShowing() || view.PreviewShowing();
  const int last = log->ElementCount() - 1;
  const int start = onLog ? std::min(recorder.SelectedRow() - 1, last) : last;
  const std::unique_ptr<TXMLElement> session = CollectReportSession(log, start, recorder.GetTentativeEndSession());

  TfSessionReport dialog(&view.Form());
  dialog.SessionXML = session.get();
  dialog.SessionConfigXML = content.SessionConfigXML;
  dialog.LookupFunction = [&content](TXMLElement* xml, const QString& tag) {
    return content.IndirectAttributeFromXMLdefault(xml, tag);
  };
  dialog.LookupNotes = [&content](TXMLElement* xml, const QString& tag) { return content.NotesFromXML(xml, tag); };
  dialog.LookupImage = [&program, cache](TXMLElement* xml, QSize size, bool predefined) {
    return GetReportImageFileName(program, cache, xml, size, predefined);
  };
  dialog.OpenFile = [](const QString& file) { return GlobalImageFiles->OpenFile(file); };
  dialog.FindFiles = findFiles;
  dialog.contactPDFString = rc.GetString(QStringLiteral("PDFContact"));
  dialog.contactEmailString = rc.GetString(QStringLiteral("EmailContact"));
  dialog.sameContact = rc.GetTruth(QStringLiteral("SameContact"));
  dialog.baseDir = dataFolder(content);
  dialog.saveDir = view.TakeOverrideReportFolder();
  if (dialog.saveDir.isEmpty()) dialog.saveDir = rc.GetString(QStringLiteral("SaveDir"));
  dialog.dateFormat = program.Options().GetStringValue(QStringLiteral("DateFormat"));
  dialog.timeFormat = program.Options().GetStringValue(QStringLiteral("TimeFormat"));
  dialog.Xlate = [&program](const QString& text) { return program.Xlate(text); };
  dialog.CountAction = [&program](TAction* a) { program.CountUse(QStringLiteral("Session Report"), a); };
  dialog.CountControl = [&program](TControl* c) { program.CountUse(QString(), c); };
  dialog.ConfirmPrivacy = [&program] {
    return program.ShowMessageBox(
               {.kind = TMessageBoxRequest::Hideable,
                // Wrapped at a few widths of its title: on one line the text is wider
                // than a small screen.
                .body = QStringLiteral("<SIZE w=TitleWidth*3.5>") + program.Xlate(SessionReportTexts::kPrivacyText),
                .title = program.Xlate(SessionReportTexts::kPrivacyTitle),
                .option = QStringLiteral("ConfirmHIPAA"),
                .withCancel = true}) != idCancel;
  };
  dialog.ShowMessage = [&program](const QString& text, const QString& title) {
    program.ShowMessageBox({.body = text, .title = title, .flags = mbOK | mbPlainBody});
  };
  dialog.MailFolders = &view.ReportMail();
  dialog.ShowModal();
  // Its configuration may have changed.
  content.UserDataChanged();

  storeValue(rc, QStringLiteral("PDFContact"), dialog.contactPDFString);
  storeValue(rc, QStringLiteral("EmailContact"), dialog.contactEmailString);
  storeValue(rc, QStringLiteral("SaveDir"), dialog.saveDir);
  rc.SetTruth(QStringLiteral("SameContact"), dialog.sameContact);
  if (view.PreviewShowing()) view.RefreshSessionPreview(recorder.LastSessionPreview());
}

void ShowSessionReportConfig(TSessionsView& view) {
  IProgramServices& program = view.Program();
  TfSessionReportConfig dialog(&view.Form());
  dialog.SessionConfigXML = program.Content().SessionConfigXML;
  dialog.Contact = program.Settings().GetString(QStringLiteral("PDFContact"));
  dialog.BaseDir = dataFolder(program.Content());
  if (!dialog.BaseDir.endsWith(u'/')) dialog.BaseDir += u'/';
  dialog.CountAction = [&program](TAction* a) { program.CountUse(QStringLiteral("Session Report Configuration"), a); };
  dialog.CountControl = [&program](TControl* c) { program.CountUse(QString(), c); };
  dialog.ShowModal();
  program.Content().UserDataChanged();
}
