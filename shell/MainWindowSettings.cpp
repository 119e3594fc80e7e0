// The main window's view state kept between runs: the defaults of the registry values, their reading when the
// window is created and shown, their writing when it closes, and the product's own key; the options command and the
// shell's own options followed.
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/search/SearchView.h"
#include "platform/ui/StdCtrls.h"
#include "playback/ViewerView.h"
#include "sessions/SessionsView.h"
#include "library/ListsView.h"
#include "library/info/InfoView.h"
#include "library/FeatureSetsView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QStandardPaths>

namespace {

void LogRegistryValues(TRegConfig& rc) {
  if (!(LoggingLevel & llRegistry)) return;
  try {
    const TStringList names = rc.ValueNames();
    for (int i = 0; i < names.Count(); ++i)
      LogLine(QStringLiteral("Reg: ") + names[i] + QStringLiteral("=") + rc.GetString(names[i]));
  } catch (const ERegConfigError&) {
  }
}

// The page a stored or given number names; anything else is the main screen.
TRefreshItem PageOrMainScreen(int page) {
  return page >= riMovies && page <= riDebug && page != riSequences ? TRefreshItem(page) : riMovies;
}

} // namespace

void TfVelmora::DefaultRegistry() {
  TRegConfig& rc = *rcMain;
  try {
    rc.SetDefault(Name() + QStringLiteral(".Maximized"), QStringLiteral("Y"));
    rc.SetDefault(QStringLiteral("CurrentPage"), int(riFeatureSet));
    Viewer().DefaultSettings();
    Lists().DefaultSettings();
    Info().DefaultSettings(Screen()->WorkAreaRect());
    rc.SetDefault(QStringLiteral("Folder"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    rc.SetDefault(QStringLiteral("Presentation"), QStringLiteral("MOVIEGROUP\\Open-Close"));
    FeatureSets().DefaultSettings();
    rc.SetDefault(QStringLiteral("Movie"), QStringLiteral("MOVIE\\GoodOpenNoMusclesSide"));
    Debug(QStringLiteral("Userpath=") + Paths().userPath);
    rc.SetDefault(QStringLiteral("SaveDir"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    Debug(QStringLiteral("Userpath: ") + rc.GetDefault(QStringLiteral("SaveDir")).toString());
    rc.SetDefault(QStringLiteral("PresentationMode"), 1);
    // The items the command line names replace the designed ones.
    for (const auto& [name, value] : fCommandLine.registryDefaults)
      rc.SetDefault(name, value);
  } catch (const std::exception&) {
    ShellMessageBox(rc.Defaults().Text(), QStringLiteral("Exception: DefaultRegistry"), mbOK | mbPlainBody);
  }
}

void TfVelmora::ReadRegistry(bool atCreate) {
  TRegConfig& rc = *rcMain;
  if (atCreate) {
    LogRegistryValues(rc);
    odMainCallBack(QStringLiteral("SendUsage"), nullptr, odMain);
    Debug(QStringLiteral("ReadRegistry:ThumbnailSize"));
    Search().SetAllowed(true);
    Lists().ReadThumbnailSize();
    FeatureSets().ReadSettings(fCommandLine.RegistryDefault(QStringLiteral("FeatureSet")));
    presentationMode = rc.GetInteger(QStringLiteral("PresentationMode")) == 0 ? pmPresentations : pmFeatureSet;
    return;
  }
  Debug(QStringLiteral("ReadRegistry:Clockwise"));
  Debug(QStringLiteral("ReadRegistry:Presentation"));
  // An item the command line names is shown in this run only; the stored one stays for the next.
  const QString list = fCommandLine.RegistryDefault(QStringLiteral("Presentation"))
                           .value_or(rc.GetString(QStringLiteral("Presentation")));
  const QString item =
      fCommandLine.RegistryDefault(QStringLiteral("Movie")).value_or(rc.GetString(QStringLiteral("Movie")));
  const QString back = rc.GetString(QStringLiteral("BackLocation"));
  backSender = back.isEmpty() ? nullptr : FindComponent(back);
  Debug(QStringLiteral("ReadRegistry:Movie"));
  Content().SetCurrentSequenceAndMovieFromName(list, item);
  Lists().UpdateSequenceNameLabel();

  Debug(QStringLiteral("ReadRegistry:Speed and loop"));
  Viewer().ReadSettings();

  Debug(QStringLiteral("ReadRegistry:Info"));
  Info().ReadSettings();

  Debug(QStringLiteral("ReadRegistry:Presentations"));
  Lists().ReadSettings();

  if (fChoices.OverrideUpdate != OUNull) {
    const bool download = fChoices.OverrideUpdate == OUDownload || fChoices.OverrideUpdate == OUInstall;
    odMain->SetBooleanValue(QStringLiteral("CheckUpdates"), download || fChoices.OverrideUpdate == OUCheck);
    odMain->SetBooleanValue(QStringLiteral("DownloadUpdates"), download);
    odMain->SetStringValue(QStringLiteral("InstallUpdates"),
                           fChoices.OverrideUpdate == OUInstall ? QStringLiteral("Close") : QStringLiteral("Ask"));
    if (fChoices.OverrideUpdate != OUSpecial) odMain->SetBooleanValue(QStringLiteral("UpdateOptionsEnabled"), false);
    // The command line's choice holds for this run only.
    for (const char* name : {"CheckUpdates", "UpdateOptionsEnabled", "DownloadUpdates", "InstallUpdates"})
      odMain->SetValueChanged(QString::fromLatin1(name), false);
  }
  Presentations().ReadSettings();
  fShellOptions->Apply();

  Sessions().ReadSettings();

  Debug(QStringLiteral("ReadRegistry:ThumbnailSet"));
  Debug(QStringLiteral("ReadRegistry:CurrentPage"));
  currentPage = fChoices.OverrideCurrentPage != riNone ? fChoices.OverrideCurrentPage
                                                       : PageOrMainScreen(rc.GetInteger(QStringLiteral("CurrentPage")));
  Viewer().CheckButtonEnabling();
  Search().ReadSettings();
}

void TfVelmora::WriteRegistry() {
  TRegConfig& rc = *rcMain;
  Search().WriteSettings();

  Viewer().WriteSettings();
  rc.SetInteger(QStringLiteral("PresentationMode"), int(presentationMode));
  FeatureSets().WriteSettings();
  QString presentation = Content().Current().ListName();
  while (presentation.endsWith('\\'))
    presentation.chop(1);
  if (!presentation.isEmpty() && Content().Current().List()) rc.SetString(QStringLiteral("Presentation"), presentation);
  rc.SetString(QStringLiteral("Movie"), Content().Current().ItemName());
  rc.SetInteger(QStringLiteral("CurrentPage"), int(currentPage == riNone ? riFeatureSet : currentPage));
  Lists().WriteSettings();
  Info().WriteSettings();
  Sessions().WriteSettings();
  if (backSender) rc.SetString(QStringLiteral("BackLocation"), backSender->Name());
  LogRegistryValues(rc);
}

void TfVelmora::adjustDefaultKeyBase(const QString& product) {
  rcMain->SetDefaultKeyBase();
  if (product.isEmpty() || product == QStringLiteral("Velmora")) return;
  rcMain->SetKeyBase(rcMain->KeyBase() + QStringLiteral("\\") + product);
  odMain->LoadFrom(oslRegistry);
}

// --- Wiring.

void WireSettings(TfVelmora& Form) {
  Form.Named<TAction>(QStringLiteral("aMenuOptions"))->OnExecute = [&Form](TObject* Sender) {
    Form.aMenuOptionsExecute(Sender);
  };
  Form.odMain->SetCallBack([&Form](const QString& command, TForm* dialog, TSarnOptionsDlg* bod) {
    Form.odMainCallBack(command, dialog, bod);
  });

  // The shell follows its own options. A language chosen in the dialog is told once the dialog is closed and freed
  // (the options' texts are translated anew); at start the language is the translator's, set with the choices.
  TSarnOptionsDlg& options = *Form.odMain;
  Form.fLanguageOption =
      std::make_unique<TOptionFollower>(options, QStringList{QStringLiteral("Language")}, [&Form, &options] {
        Form.setLanguage(options.GetStringValue(QStringLiteral("Language")), false);
      });
  // The memory panel and the dialogs' style, also applied when the settings are read.
  Form.fShellOptions = std::make_unique<TOptionFollower>(
      options,
      QStringList{QStringLiteral("MemoryStatus"), QStringLiteral("FileDialog"), QStringLiteral("FolderDialog")},
      [&Form, &options] {
        Form.setFileDialogMode(options.GetStringValue(QStringLiteral("FileDialog")));
        Form.setFolderDialogMode(options.GetStringValue(QStringLiteral("FolderDialog")));
        Form.showLiveMemoryStatus = options.GetBooleanValue(QStringLiteral("MemoryStatus"));
        Form.Named<TControl>(QStringLiteral("pLiveMemoryStatus"))->SetVisible(Form.showLiveMemoryStatus);
      });
}
