// The main window's view state kept between runs: the defaults of the registry values, their reading when the
// window is created and shown, their writing when it closes, and the product's own key.
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "library/search/SearchHistory.h"
#include "library/search/SearchView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "playback/ViewerView.h"
#include "sessions/SessionsView.h"
#include "library/ListsView.h"
#include "library/info/InfoView.h"
#include "library/FeatureSetsView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QStandardPaths>

namespace {

// The scroll boxes whose positions are kept, with their registry value.
struct TScrollValue {
  const char* Box;
  const char* Value;
  int TListsView::*Next;
};
const TScrollValue kScrollValues[] = {
    {"sbPresentations", "ScrollPosPres", &TListsView::nextPresentationsVertScrollPosition},
    {"sbSequences", "ScrollPosSeq", &TListsView::nextSequencesVertScrollPosition},
    {"sbMovies", "ScrollPosMovies", &TListsView::nextMoviesVertScrollPosition},
    {"sbPictures", "ScrollPosImages", &TListsView::nextPicturesVertScrollPosition},
};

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
    rc.SetDefault(QStringLiteral("SplitPresentations"), Named<TControl>(QStringLiteral("spGroupViewer"))->Height() / 2);
    Info().DefaultSettings(Screen()->WorkAreaRect());
    for (const TScrollValue& s : kScrollValues)
      rc.SetDefault(QString::fromLatin1(s.Value), 0);
    rc.SetDefault(QStringLiteral("FavoriteControl"), 1);
    rc.SetDefault(QStringLiteral("ThumbnailSize"), 0);
    rc.SetDefault(QStringLiteral("Folder"), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    rc.SetDefault(QStringLiteral("Presentation"), QStringLiteral("MOVIEGROUP\\Open-Close"));
    rc.SetDefault(QStringLiteral("FeatureSet"), QString());
    rc.SetDefault(QStringLiteral("Movie"), QStringLiteral("MOVIE\\GoodOpenNoMusclesSide"));
    Debug(QStringLiteral("Userpath=") + Paths().userPath);
    rc.SetDefault(QStringLiteral("SaveDir"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    Debug(QStringLiteral("Userpath: ") + rc.GetDefault(QStringLiteral("SaveDir")).toString());
    rc.SetDefault(QStringLiteral("CustomColors"),
                  QStringLiteral("ColorA=%1").arg(5754109, 8, 16, QChar('0')).toUpper());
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
  auto action = [this](const char* name) { return Named<TAction>(QString::fromLatin1(name)); };
  if (atCreate) {
    LogRegistryValues(rc);
    odMainCallBack(QStringLiteral("SendUsage"), nullptr, odMain);
    Debug(QStringLiteral("ReadRegistry:ThumbnailSize"));
    Search().SetAllowed(true);
    const int thumbnails = rc.GetInteger(QStringLiteral("ThumbnailSize"));
    if (thumbnails >= 0 && thumbnails <= 2)
      action(thumbnails == 0   ? "aThumbnailSmall"
             : thumbnails == 1 ? "aThumbnailMedium"
                               : "aThumbnailLarge")
          ->SetChecked(true);
    FeatureSets().SetCurrentName(fCommandLine.RegistryDefault(QStringLiteral("FeatureSet"))
                                     .value_or(rc.GetString(QStringLiteral("FeatureSet"))));
    presentationMode = rc.GetInteger(QStringLiteral("PresentationMode")) == 0 ? pmPresentations : pmFeatureSet;
    return;
  }
  Debug(QStringLiteral("ReadRegistry:Clockwise"));
  Debug(QStringLiteral("ReadRegistry:Presentation"));
  // An item the command line names is shown in this run only; the stored one stays for the next.
  Content().Current().SetListName(fCommandLine.RegistryDefault(QStringLiteral("Presentation"))
                                      .value_or(rc.GetString(QStringLiteral("Presentation"))));
  Content().Current().SetItemName(
      fCommandLine.RegistryDefault(QStringLiteral("Movie")).value_or(rc.GetString(QStringLiteral("Movie"))));
  const QString back = rc.GetString(QStringLiteral("BackLocation"));
  backSender = back.isEmpty() ? nullptr : FindComponent(back);
  Debug(QStringLiteral("ReadRegistry:Movie"));
  Content().SetCurrentSequenceAndMovieFromName(Content().Current().ListName(), Content().Current().ItemName());
  Lists().UpdateSequenceNameLabel();

  Debug(QStringLiteral("ReadRegistry:Speed and loop"));
  Viewer().ReadSettings();

  Debug(QStringLiteral("ReadRegistry:Info"));
  Info().ReadSettings();

  Debug(QStringLiteral("ReadRegistry:Presentations"));
  auto* groupViewer = Named<TPanel>(QStringLiteral("spGroupViewer"));
  Named<TControl>(QStringLiteral("sbSequences"))
      ->SetHeight(
          std::max(rc.GetInteger(QStringLiteral("SplitPresentations")),
                   Named<TControl>(QStringLiteral("pDragPanelInfo"))->Height() + 2 * groupViewer->BorderWidth()));
  for (const TScrollValue& s : kScrollValues)
    Lists().*s.Next = rc.GetInteger(QString::fromLatin1(s.Value));

  Sessions().SetSessionFilename(rc.GetString(QStringLiteral("SessionFilename")));
  Sessions().SetLastSessionFolder(rc.GetString(QStringLiteral("SessionFolder")));
  auto* favorites = Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"));
  favorites->SetButtonState(favorites->Visible()
                                ? TSarnImageButtonState(std::clamp(rc.GetInteger(QStringLiteral("FavoriteControl")), 0,
                                                                   int(TSarnImageButtonState::sibsVoid)))
                                : TSarnImageButtonState::sibsNormal);
  Named<TColorDialog>(QStringLiteral("cdMain"))->CustomColors().SetText(rc.GetString(QStringLiteral("CustomColors")));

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
  Presentations().SetDragDelay(unsigned(std::max(0, odMain->GetIntgerValue(QStringLiteral("DragDelay")))),
                               odMain->GetIntgerValue(QStringLiteral("DragDelayDistance")));
  FeatureSets().SetFeatureNameTransparency(odMain->GetBooleanValue(QStringLiteral("FeatureNameTransparent")));
  setFileDialogMode(odMain->GetStringValue(QStringLiteral("FileDialog")));
  setFolderDialogMode(odMain->GetStringValue(QStringLiteral("FolderDialog")));

  Sessions().RestoreRecording(rc.GetTruth(QStringLiteral("SessionRecording")));

  Debug(QStringLiteral("ReadRegistry:ThumbnailSet"));
  Debug(QStringLiteral("ReadRegistry:CurrentPage"));
  currentPage = fChoices.OverrideCurrentPage != riNone ? fChoices.OverrideCurrentPage
                                                       : PageOrMainScreen(rc.GetInteger(QStringLiteral("CurrentPage")));
  Viewer().CheckButtonEnabling();
  showLiveMemoryStatus = odMain->GetBooleanValue(QStringLiteral("MemoryStatus"));
  Named<TControl>(QStringLiteral("pLiveMemoryStatus"))->SetVisible(showLiveMemoryStatus);
  Search().SetSearchHistory(DecodeSearchHistory(odMain->GetStringValue(QStringLiteral("SearchHistory"))));
  Info().UpdateInfoLocation(true);
  Info().UpdateInfoLocation(false);
}

void TfVelmora::WriteRegistry() {
  TRegConfig& rc = *rcMain;
  auto checked = [this](const char* name) { return Named<TAction>(QString::fromLatin1(name))->Checked(); };
  odMain->SetStringValue(QStringLiteral("SearchHistory"), EncodeSearchHistory(Search().History()));

  Viewer().WriteSettings();
  rc.SetInteger(QStringLiteral("PresentationMode"), int(presentationMode));
  rc.SetString(QStringLiteral("FeatureSet"), FeatureSets().CurrentName());
  rc.SetInteger(QStringLiteral("FavoriteControl"),
                int(Named<TSarnImageButton>(QStringLiteral("sibFavoriteControl"))->ButtonState()));
  QString presentation = Content().Current().ListName();
  while (presentation.endsWith('\\'))
    presentation.chop(1);
  if (!presentation.isEmpty() && Content().Current().List()) rc.SetString(QStringLiteral("Presentation"), presentation);
  rc.SetString(QStringLiteral("Movie"), Content().Current().ItemName());
  rc.SetInteger(QStringLiteral("CurrentPage"), int(currentPage == riNone ? riFeatureSet : currentPage));
  rc.SetInteger(QStringLiteral("SplitPresentations"), Named<TControl>(QStringLiteral("sbSequences"))->Height());
  Info().WriteSettings();
  for (const TScrollValue& s : kScrollValues)
    if (auto* box = dynamic_cast<TScrollBox*>(FindComponent(QString::fromLatin1(s.Box))))
      rc.SetInteger(QString::fromLatin1(s.Value), box->VertScrollPosition());
  rc.SetInteger(QStringLiteral("ThumbnailSize"), checked("aThumbnailLarge") ? 2 : checked("aThumbnailMedium") ? 1 : 0);
  if (const QString file = Sessions().SessionFilename(); !file.isEmpty())
    rc.SetString(QStringLiteral("SessionFilename"), file);
  if (const QString& folder = Sessions().LastSessionFolder(); !folder.isEmpty())
    rc.SetString(QStringLiteral("SessionFolder"), folder);
  rc.SetString(QStringLiteral("CustomColors"), Named<TColorDialog>(QStringLiteral("cdMain"))->CustomColors().Text());
  if (backSender) rc.SetString(QStringLiteral("BackLocation"), backSender->Name());
  rc.SetTruth(QStringLiteral("SessionRecording"), checked("aSessionRecord"));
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
}
