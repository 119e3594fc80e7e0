// The user guide: the last of the program folder's guides, opened by the desktop's PDF reader once one is known
// to be there (else the user is offered to get one).
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/ShellOpen.h"
#include "library/info/InfoPanels.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "uikit/dialogs/MissingProgramDlg.h"

#include <QDir>
#include <QScopeGuard>

const QString MainWindowTexts::kPdfReader = QStringLiteral("PDF Reader");
const QString MainWindowTexts::kNoPdfReader =
    QStringLiteral("No program on this computer opens PDF files.\r\nPlease install a PDF reader.");
const QString MainWindowTexts::kUserGuideUnavailable =
    QStringLiteral("The help file cannot be displayed.\r\nPlease check you have a PDF reader installed.");

void TfVelmora::aViewUserGuideExecute(TObject*) {
  const QString folder = IncludeTrailingPathDelimiter(Content().ExpandPath(Paths().exePath));
  const QString mask = QStringLiteral("Velmora*.pdf");
  // Name filters match without regard to case.
  const QStringList guides = QDir(folder).entryList({mask}, QDir::Files);
  LogLine(QStringLiteral("UserGuide: ") + folder + mask);
  LogLine(QStringLiteral("UserGuides: ") + guides.join(QStringLiteral("\r\n")));
  if (guides.isEmpty()) return;
  AcrobatLaunch(folder + LatestUserGuide(guides), MainWindowTexts::kUserGuideUnavailable,
                QStringLiteral("Help Unavailable"));
}

void TfVelmora::AcrobatLaunch(const QString& file, const QString& message, const QString& title) {
  if (CheckPdfReader() && !ShellOpen(file)) ShellMessageBox(Xlate(message), Xlate(title), mbOK);
}

bool TfVelmora::CheckPdfReader() {
  if (HasOpenHandlerForExtension(QStringLiteral(".pdf"))) return true;
  // Where a reader can be had is the installation's setting; without one there is nothing to offer, and the
  // user is told why nothing opens.
  const QString page = rcMain->GetString(QStringLiteral("PdfReaderDownloadURL"));
  if (page.isEmpty()) {
    LogLine(QStringLiteral("UserGuide: no PDF reader and no page to get one from"));
    ShellMessageBox(Xlate(MainWindowTexts::kNoPdfReader), Xlate(MainWindowTexts::kPdfReader), mbOK);
    return false;
  }
  // The offer's own texts follow the program's language while it shows.
  SetSupportProgramTranslator([this](const QString& text) { return Xlate(text); });
  const auto forget = qScopeGuard([] { SetSupportProgramTranslator(nullptr); });
  return OfferSupportProgramDownload(MainWindowTexts::kPdfReader,
                                     Xlate(QStringLiteral("No, Continue running the application")), page, false);
}
