// The main window's paths, first-run check, creation and showing.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "library/search/SearchView.h"
#include "online/StatsView.h"
#include "online/UpdateClient.h"
#include "online/UpdatesView.h"
#include "online/WhatsNewView.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"
#include "platform/sys/EndRequest.h"
#include "platform/sys/RegistryNotices.h"
#include "platform/sys/SystemInfo.h"
#include "playback/MoviePlayer.h"
#include "playback/ViewerView.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionsView.h"
#include "library/AlbumsView.h"
#include "library/ListsView.h"
#include "library/FeatureSetsView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellArt.h"
#include "shell/ShellMessages.h"
#include "shell/DebugPage.h"
#include "shell/ShellPaths.h"
#include "shell/Sideload.h"
#include "shell/Startup.h"
#include "shell/TranslationList.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"
#include "uikit/templates/TemplateClone.h"
#include "uikit/xlate/XlateOptionsTranslator.h"

#include <QDir>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStorageInfo>

// Runs the main window's start-up: finding its folders, the first-run download check, building the
// window and showing it. FormCreate is the main path: SetDefaults and EstablishContext compute the
// folders, CheckPreflight and doPreflight decide whether the initial files must be downloaded,
// CheckFilenames opens the .qvn files and fills the content store, and the option, content,
// language, page and display steps follow in a fixed order. StartupAborted is shared by every
// step; once it is set, the later steps are skipped. WireStart binds OnCreate and OnShow, so
// FormShow runs only after FormCreate; it restores the stored layout and screen mode, installs the
// idle and end-request handlers, and then releases the start-up lock.
const QString MainWindowTexts::kCannotStart = QStringLiteral("Cannot start %s");
const QString MainWindowTexts::kBesideSuffix = QStringLiteral("(changes not saved)");
const QString MainWindowTexts::kNotRestarted =
    QStringLiteral("Velmora runs with the rights of the user who started it, never as an administrator (root), and "
                   "could not start again as that user: %1.\r\nPlease start Velmora yourself.");
const QString MainWindowTexts::kLibrariesFailed =
    QStringLiteral("The FFMpeg libraries failed to load.\r\n%s\r\nPlease check your installation.\r\nYou can continue "
                   "using Velmora, but you will not be able to view movies");

namespace {

// Loading the content again after a "try again" answer stops after this many attempts.
constexpr int kMaxLoadAttempts = 3;

} // namespace

// --- Paths, data folders and first-run check.

void TfVelmora::SetDefaults() {
  // resetUpdated becomes true only when a previous version's folder is copied below.
  // CurrentProduct stays at this default unless EstablishContext finds a product in the computed
  // paths.
  fChoices.resetUpdated = false;
  fChoices.CurrentProduct = QStringLiteral("Velmora");
  fChoices.CurrentProductSource = psDefault;
  // Paths() is only read after EstablishContext has recomputed it.
  EstablishContext();
  const TShellPaths& paths = Paths();
  // The machine's other users add to these folders too (update cache, thumbnails) when they are shared.
  const QString publicFolder = ExpandEnvironmentText(paths.publicPath);
  for (const char* sub : {"updates", "thumbCache"})
    MakeSharedFolder(publicFolder + u'/' + QLatin1String(sub));
  const QString userFolder = ExpandEnvironmentText(paths.appDataPath);
  // The previous version's folder is derived from the same version text that the cache and update
  // folders use.
  const QString previous = ExpandEnvironmentText(PreviousVersionFolder(GetProgramVersion(QStringLiteral("1"), true)));
  // The folder is the writer's to fill.
  if (WritesUserFiles && FolderNeedsFilling(userFolder) && DirectoryExists(previous) &&
      CopyPreviousVersionFolder(previous, userFolder))
    fChoices.resetUpdated = true;
  // baseXMLOnly starts false. The content store receives it in CheckFilenames.
  fChoices.baseXMLOnly = false;
}

// Safe to call again: the image-file loader is created only once and published as
// GlobalImageFiles, while the shell folders are recomputed on every call from parameter 0, the
// parameter list and the version.
void TfVelmora::EstablishContext() {
  if (!fImageFiles) {
    fImageFiles = new TSarnImageFiles(this);
    GlobalImageFiles = fImageFiles;
  }
  TShellFolders& folders = Paths();
  folders = ComputeShellPaths(GetParam(0), ParamList().ToQStringList(), GetProgramVersion(QStringLiteral("1"), true));
  // An empty product in the paths leaves the current product and its source unchanged.
  if (!folders.product.isEmpty()) {
    fChoices.CurrentProduct = folders.product;
    fChoices.CurrentProductSource = psEXE;
  }
}

// Runs through OnGetContext and is also called directly. The locale is forced to en-US while the
// translation file and file stem are set, and afterwards only a changed locale is restored.
void TfVelmora::xlMainGetContext(TObject*) {
  const QString locale = xlMain->Locale();
  const bool switched = locale != QStringLiteral("en-US");
  if (switched) xlMain->SetLocale(QStringLiteral("en-US"));
  EstablishContext();
  // The loader is replaced only when it differs, so repeated calls keep the same loader.
  if (xlMain->FileLoader() != fImageFiles) xlMain->SetFileLoader(fImageFiles);
  const QString dataFolder = Paths().DataFolder();
  fImageFiles->Open(dataFolder + QStringLiteral("VelmoraTranslate.qvn"), true, false);
  // The stem is the data folder plus the root name with its extension removed; for example, a root
  // name of "Velmora.exe" gives dataFolder + "Velmora".
  xlMain->SetXlateFileStem(dataFolder + ChangeFileExt(Paths().rootName, QString()));
  if (switched) xlMain->SetLocale(locale);
}

void TfVelmora::CheckFilenames(bool silent) {
  TShellPaths& paths = Paths();
  const QString dataFolder = paths.DataFolder();
  const QString pattern = dataFolder + QStringLiteral("*.qvn");
  LogIf(llStartup, QStringLiteral("Loading QVN files: ") + pattern);
  // Errors from opening the .qvn files are swallowed. Whatever did open stays mounted, and the
  // list below shows it.
  try {
    fImageFiles->Open(pattern, true, silent);
  } catch (const std::exception&) {
  }
  // The list is sorted first, so both the log and later lookups see the files in sorted order.
  fImageFiles->SortFileList();
  TStringList mounted;
  fImageFiles->GetFileList(mounted);
  if (LoggingLevel & llStartup) {
    LogStrings(mounted);
    LogLine(QStringLiteral("%1 QVN files loaded").arg(mounted.Count()));
  }
  // The translation context is set again now that the .qvn files are mounted, before LocateFiles
  // resolves the file names.
  xlMainGetContext(this);
  paths.LocateFiles();
  // The user file the command line names stays the one used.
  if (fCommandLine.userFilename) paths.userFilename = *fCommandLine.userFilename;
  // The image cache is created only on the first call.
  if (!anImageCache) {
    anImageCache = new TImageCache(this);
    anImageCache->SetName(QStringLiteral("anImageCache"));
  }
  // The user's own pictures' thumbnails stay the user's; only those of the content every user has are shared.
  try {
    // The per-user cache path includes the version; for example, version "7" gives <generic
    // cache>/VelmoraV7/thumbCache. If the cache rejects that folder, the temp folder is used with
    // the root name's stem, such as <temp>/VelmorathumbCache.
    anImageCache->SetCacheDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                              QStringLiteral("/VelmoraV") + GetProgramVersion(QStringLiteral("1"), true) +
                              QStringLiteral("/thumbCache"));
  } catch (const EImageCache&) {
    anImageCache->SetCacheDir(IncludeTrailingPathDelimiter(paths.tempPath) + ChangeFileExt(paths.rootName, QString()) +
                              QStringLiteral("thumbCache"));
  }
  try {
    // Thumbnails of pictures under the data folder go to the public thumbCache folder, which
    // SetDefaults creates as a shared folder.
    anImageCache->SetSharedCacheDir(dataFolder,
                                    ExpandEnvironmentText(paths.publicPath + QStringLiteral("/thumbCache")));
  } catch (const EImageCache& e) {
    LogIf(llStartup, e.Message()); // the content's thumbnails then go with the user's own
  }
  ForcePrivateDirectories(ExpandEnvironmentText(paths.appDataPath));
  QDir().mkpath(paths.importedUserImagesFolder);
  QDir().mkpath(paths.presentationFolder);

  // The content store takes its folders, file names and start-up flags from here; the folder and
  // file-name fields mirror the paths as located above. A user file named on the command line has
  // already replaced the one that LocateFiles found.
  TContentStore& c = Content();
  c.exePath = paths.exePath;
  c.basePath = dataFolder;
  c.presentationFolder = paths.presentationFolder;
  c.importedPicturesFolder = paths.importedUserImagesFolder;
  c.baseFilename = paths.baseFilename;
  c.userFilename = paths.userFilename;
  c.baseXMLOnly = fChoices.baseXMLOnly;
  c.resetUpdated = fChoices.resetUpdated;
  c.preflightDownloaded = fChoices.preflightDownloaded;
  c.product = fChoices.CurrentProduct;
  c.allowRestart = fChoices.allowRestart;
  c.writesUserFiles = WritesUserFiles;
  // The spare download folder sits under local app data and is keyed by the program version.
  c.spareDownloadFolder =
      PublicFolderIn(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), GetProgramVersion(QStringLiteral("1"), true)) +
      QStringLiteral("/updates");
  c.statsFilename = paths.statsFilename;
  c.appDataPath = paths.appDataPath;
}

// The result is cached in preflightStatus. Once the status is set, later calls return whether it
// is pfsOK without doing any work; doPreflight resets it to pfsUnset to force a fresh check.
bool TfVelmora::CheckPreflight() {
  if (fChoices.preflightStatus != pfsUnset) return fChoices.preflightStatus == pfsOK;
  LogIf(llFirstRun, QStringLiteral("CheckPreflight"));
  Paths().downloadFolder = ExpandEnvironmentText(MakeAbsolutePath(Paths().publicPath, QStringLiteral("updates")));
  Content().downloadFolder = Paths().downloadFolder;
  // The command line may set preflightStatus, so `given` is read after it.
  ProcessCommandLine();
  const TPreflightStatus given = fChoices.preflightStatus;
  Debug(QStringLiteral("CheckPreflight:DefaultRegistry"));
  DefaultRegistry();
  // A status of pfsOK given by the command line skips the completeness check.
  if (given == pfsOK) return true;
  bool result = false;
  // With pfsAlwaysRun the status is left as it is and the result stays false, so this call and
  // every later one return false until doPreflight resets the status. Otherwise, a complete
  // download folder gives pfsOK and true, and an incomplete one gives pfsFailed.
  if (fChoices.preflightStatus != pfsAlwaysRun) {
    result = CheckInitialIfComplete(Paths().downloadFolder);
    fChoices.preflightStatus = result ? pfsOK : pfsFailed;
  }
  LogLine(QStringLiteral("Completed Preflight check:") + (result ? QStringLiteral("True") : QStringLiteral("False")));
  return result;
}

// Every open image file is closed before the update form runs. The about box is hidden during the
// download and shown again afterwards.
bool TfVelmora::doPreflight() {
  fChoices.preflightDownloaded = false;
  LogIf(llFirstRun, QStringLiteral("doPreflight"));
  fImageFiles->CloseAll();
  LogIf(llFirstRun, QStringLiteral("doPreflight: Hide AboutBox"));
  abMain->Hide();
  // A failed update form sets StartupAborted, but preflightDownloaded is still set just after.
  if (!Updates().InitializeUpdateForm(QStringLiteral("I"))) StartupAborted = true;
  fChoices.preflightDownloaded = true;
  LogIf(llFirstRun, QStringLiteral("doPreflight: Unhide AboutBox"));
  abMain->Unhide();
  // The status is reset so that the CheckPreflight below checks the downloaded files again instead
  // of returning the cached result.
  fChoices.preflightStatus = pfsUnset;
  // A failed or cancelled initial download ends the start.
  if (Application()->Terminated() || StartupAborted) return false;
  return CheckPreflight();
}

// --- Creation.

QString TfVelmora::removeSummarySection(const QString& text, const QString& section) {
  // Removes every ": " or ", " clause that contains the section word, up to the next comma. For
  // example, "Search found: %0:d animations, %1:d pictures, and %2:d presentations" with
  // "pictures" becomes "Search found: %0:d animations, and %2:d presentations". The colon in
  // "%0:d" has no space after it, so it never starts a match.
  const QRegularExpression re(QStringLiteral("[:,] [^,]*") + QRegularExpression::escape(section) +
                              QStringLiteral("[^,]*"));
  QString s = text;
  return s.remove(re);
}

QString TfVelmora::ConvertLocaleTimeFormat(const QString& text) {
  QString s = text;
  // "tt" must be replaced first. For example, "h:mm tt" becomes "h:mm AM/PM"; in the other order
  // it would become "h:mm a/pa/p". Any other lowercase t in the text also becomes "a/p".
  return s.replace(QStringLiteral("tt"), QStringLiteral("AM/PM")).replace(QStringLiteral("t"), QStringLiteral("a/p"));
}

void TfVelmora::InitOptions() {
  LogIf(llStartup, QStringLiteral("FormCreate:InitOptions"));
  // The option definitions are loaded and translated before the image panel, the hidden page and
  // the stored values are applied.
  odMain->xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
  LogIf(llStartup, QStringLiteral("FormCreate:After Options initialized"));
  TXlateOptionsTranslator translator(xlMain);
  odMain->Translate(&translator);
  LogIf(llStartup, QStringLiteral("FormCreate:After initial translation"));
  vlmOptions = std::make_unique<TVelmoraOptions>(nullptr);
  odMain->SetImagePanel(vlmOptions->fpOptionImages);
  if (!fChoices.specialOptions) odMain->HidePage(QStringLiteral("Hidden"), true);
  // Values are loaded from the registry only if nothing has loaded them yet.
  if (odMain->LoadedFrom() == oslUnset) odMain->LoadFrom(oslRegistry);
  // Each non-empty line of AdditionalOptions, split on any of the three line endings, is applied
  // after the stored values, so these lines take precedence.
  for (const QString& line :
       fChoices.AdditionalOptions.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts))
    odMain->SetOption(line);
  TVelmoraOptions::convert(*odMain);
}

void TfVelmora::LoadContent() {
  LogIf(llStartup, QStringLiteral("FormCreate:LoadXML"));
  Splash(QStringLiteral("Loading configuration"));
  // Loops until the load succeeds, the application terminates, or startup is aborted. An exception
  // aborts at once. A result that is neither success nor fatal is retried; for example, "try
  // again" on attempts 1 and 2 retries, while on attempt 3 the error box is shown and
  // StartupAborted ends the loop.
  for (int attempt = 1; !Application()->Terminated() && !StartupAborted; ++attempt) {
    TTryAgain result;
    try {
      result = Content().LoadXML(*fHost);
    } catch (const std::exception& e) {
      StartupAborted = true;
      LogIf(llClosing, QStringLiteral("LoadXML error: ") + QString::fromUtf8(e.what()));
      break;
    }
    if (result == taSuccess) {
      // From here on a crash costs seconds of the user's work, never the day's.
      if (WritesUserFiles) Content().SaveAutomatically();
      // Update signals are set only when this run downloaded the initial files.
      if (Content().preflightDownloaded) SetUpdateSignals(true);
      Search().BuildCompletions();
      Stats().ReloadStats();
      break;
    }
    if (result == taFatal || attempt >= kMaxLoadAttempts) {
      ShellMessageBox(Content().BaseFileErrorText(), Content().BaseFileErrorTitle(), mbOK | mbPlainBody);
      StartupAborted = true;
    }
  }
}

void TfVelmora::Splash(const QString& text) {
  // Every splash text is translated before it is shown.
  abMain->SetSplashMessage(Xlate(text));
}

void TfVelmora::PrepareTileTemplates() {
  LogIf(llStartup, QStringLiteral("FormCreate:Templates"));
  // The tile template is cleared and the drag-panel options are set before the picture template is
  // built from them.
  Lists().ClearTemplatePicture();
  setDragPanelOptions(true);
  Lists().MakePictureTemplate();
}

void TfVelmora::LogSystemLines() {
  // Nothing is logged unless startup logging is on.
  if (!(LoggingLevel & llStartup)) return;
  LogLine(Format("Screen: %d x %d (%d monitor(s))", {Screen()->Width(), Screen()->Height(), Screen()->MonitorCount()}));
  const QStorageInfo disk(QDir::homePath());
  // Byte counts are divided by 1048576 to give MiB; for example, 5368709120 bytes free logs as
  // 5120.
  LogLine(Format("Disk: %d/%d Meg", {disk.bytesFree() / 1048576, disk.bytesTotal() / 1048576}));
  const QString processor = ProcessorNameText();
  // With no processor name, the RAM line is skipped as well.
  if (processor.isEmpty()) return;
  LogLine(Format("CPU: %s", {processor}));
  int64_t available = 0, total = 0;
  if (PhysicalMemoryMiB(available, total)) LogLine(Format("RAM: %d/%d Meg available RAM", {available, total}));
}

void TfVelmora::SetTimeFormats() {
  const TLocaleFormats locale = LocaleFormats();
  TFormatSettings& formats = FormatSettings();
  // An empty short-time format is replaced by "0" before conversion.
  formats.ShortTimeFormat =
      ConvertLocaleTimeFormat(locale.ShortTime.isEmpty() ? QStringLiteral("0") : locale.ShortTime);
  formats.LongTimeFormat = ConvertLocaleTimeFormat(locale.Time);
  // The date column width is reset because the time formats it depends on have just changed.
  Sessions().ResetDateWidth();
  if (!(LoggingLevel & llStartup)) return;
  LogLine(Format("Time/Date formats: [%s], [%s], [%s], [%s]",
                 {formats.LongTimeFormat, formats.ShortTimeFormat, formats.LongDateFormat, formats.ShortDateFormat}));
  LogLine(Format("Time/Date values: date=%s, time=%s, datetime4=%s",
                 {getDateTimeFormat(*odMain, dtfsDate), getDateTimeFormat(*odMain, dtfsTime),
                  getDateTimeFormat(*odMain, dtfsBoth)}));
  // The identifier is logged twice, in decimal and as four hex digits.
  LogLine(Format("Locale: %s (%d=%4.4x)", {locale.Name, locale.Identifier, locale.Identifier}));
}

// The movie player on the movie panel. Its first act is loading SDL2 and FFmpeg; without them the
// program runs without movies (false, after telling the user why).
bool TfVelmora::CreateMoviePlayer() {
  // Only error code -2 is handled here. Any other EFFMPeg goes back up through
  // CorrectDisplayItems.
  try {
    ffmpegMain = new TFFMpegMoviePlayer(Viewer().Page(), *movieLibraryOpener);
  } catch (const EFFMPeg& e) {
    if (e.errorCode != -2) throw;
    Debug(QStringLiteral("CorrectDisplayItems:Initialize Movieplayer Exception"));
    ShellMessageBox(Format(Xlate(MainWindowTexts::kLibrariesFailed), {e.Message()}),
                    QStringLiteral("FFMpeg library missing."), mbOK | mbPlainBody);
    // With ffmpegMain null and false returned, the run continues without a movie player.
    ffmpegMain = nullptr;
    return false;
  }
  ffmpegMain->SetName(QStringLiteral("ffmpegMain"));
  // Cache sizes come from the VideoCache and AudioCache options, which InitOptions has loaded.
  ffmpegMain->maxPictureCache = odMain->GetIntgerValue(QStringLiteral("VideoCache"));
  ffmpegMain->maxAudioCache = odMain->GetIntgerValue(QStringLiteral("AudioCache"));
  return true;
}

void TfVelmora::FillPageTables() {
  // Each page's row: its view, the action that shows it (wired to the switch), its button and its title.
  auto page = [this](TRefreshItem item, IPageView& view, const char* action, const char* button, const char* title) {
    TPageRow row{&view, Named<TAction>(QString::fromLatin1(action)),
                 button ? Named<TSarnImageButton>(QString::fromLatin1(button)) : nullptr, QString::fromLatin1(title)};
    row.action->OnExecute = [this](TObject* Sender) { AdjustMainArea(Sender); };
    pages.Set(item, std::move(row));
  };
  page(riMovies, Viewer(), "aViewNone", nullptr, "Movies");
  // The same Lists view backs the Presentations, Animations and Pictures pages.
  page(riPresentations, Lists(), "aViewPresentations", "sibPresentation", "Presentation Templates");
  page(riAnimations, Lists(), "aViewAnimations", "sibMovie", "Animations");
  page(riPictures, Lists(), "aViewPictures", "sibPicture", "Pictures");
  page(riAlbums, AlbumsView(), "aViewAlbums", nullptr, "Albums");
  page(riSessionPreview, Sessions().PreviewPage(), "aSessionPreview", nullptr, "Session Preview");
  page(riSessionLog, Sessions().LogPage(), "aSessionLog", nullptr, "Session Log");
  page(riFeatureSet, FeatureSets(), "aViewFeatureSet", nullptr, "Click on a picture to see the presentation templates");
  // The debug page is created here and handed to the page table, which keeps it alive.
  page(riDebug, pages.Keep(std::make_unique<TDebugPage>(*this)), "aDebugShowXML", nullptr, "Debug");
}

void TfVelmora::SetSearchSummaries() {
  // The feature-set panel's caption is lowercased and replaces the first "presentations" in each
  // template before translation. The length of "presentations" is 13.
  const QString features = FeatureSets().NamePanel()->Caption().toLower();
  auto make = [&](QString text) {
    const int at = text.indexOf(QStringLiteral("presentations"));
    if (at >= 0) text.replace(at, 13, features);
    text = Xlate(text);
    // An empty or missing movies list removes the animations clause, and the same holds for
    // pictures. The second template loses the same clauses.
    if (!Content().MoviesXML || Content().MoviesXML->ElementCount() == 0)
      text = removeSummarySection(text, QStringLiteral("animations"));
    if (!Content().PredefinedImagesXML || Content().PredefinedImagesXML->ElementCount() == 0)
      text = removeSummarySection(text, QStringLiteral("pictures"));
    return text;
  };
  Search().SetSummaryTemplates(
      make(QStringLiteral("Search found: %0:d animations, %1:d pictures, and %2:d presentations")),
      make(QStringLiteral("Search found (+ non-favorites): %0:d (%3:d) animations, %1:d (%4:d) pictures, and %2:d "
                          "(%5:d) presentations")));
}

void TfVelmora::HideFavoritesWhenOff() {
  // Does nothing unless the Lists view reports favourites hidden.
  if (!Lists().HideFavoritesWhenOff()) return;
  Viewer().HideFavoriteButton();
  // The user's favourites stay in the user file; this run only stops showing them.
  Content().FavoritesXML = nullptr;
}

void TfVelmora::SetLanguageChoices() {
  TStringList languages = xlMain->LocalesAvailable();
  QString logged;
  for (int i = 0; i < languages.Count(); ++i)
    logged += languages[i] + QStringLiteral(", ");
  LogIf(llStartup | llTranslation, QStringLiteral("Languages available: ") + logged);
  // If no entry has a value under the en-US key, an "en-US=English (US)" entry is added and every
  // bare "en-US" line is deleted, so English appears exactly once with a title.
  if (languages.Values(QStringLiteral("en-US")).isEmpty()) {
    languages.Add(QStringLiteral("en-US=English (US)"));
    for (int i = languages.Count() - 1; i >= 0; --i)
      if (languages[i] == QStringLiteral("en-US")) languages.Delete(i);
  }
  // The Language option's choices are rebuilt from the list. "de-DE=Deutsch" gives the value
  // "de-DE" with TITLE "Deutsch", and a line without "=" gives the whole line as the value with an
  // empty title.
  if (TXMLElement* option = odMain->defaultFromName(QStringLiteral("Language"))) {
    option->DeleteElements();
    for (int i = 0; i < languages.Count(); ++i) {
      const QString line = languages[i];
      const int eq = line.indexOf('=');
      TXMLElement* choice = option->NewElement(QStringLiteral("Choice"));
      choice->SetValue(eq < 0 ? line : line.left(eq));
      choice->SetAttribute(QStringLiteral("TITLE"), eq < 0 ? QString() : line.mid(eq + 1));
    }
  }
  // The current locale is applied again once the choices exist.
  setLanguage(xlMain->Locale(), true);
  LogIf(llStartup | llTranslation, QStringLiteral("Checkpoint: language set to ") + xlMain->Locale());
  // With one language or none, the Language page is hidden unless debugMode is nonzero.
  if (languages.Count() < 2 && debugMode == 0) odMain->HidePage(QStringLiteral("Language"), true);
}

void TfVelmora::CorrectDisplayItems() {
  // Every page panel is hidden and made to fill its area with its caption cleared. The caption is
  // shown only on panels that have no child controls.
  for (TControl* panel : pages.Panels()) {
    auto* page = dynamic_cast<TPanel*>(panel);
    page->Hide();
    page->SetAlign(TAlign::alClient);
    page->SetCaption(QString());
    page->SetShowCaption(page->ControlCount() == 0);
  }
  // iMain is the picture view on the viewer page, created hidden.
  iMain = new TSarnImage(this);
  iMain->SetName(QStringLiteral("iMain"));
  iMain->SetParent(Viewer().Page());
  iMain->SetAlign(TAlign::alClient);
  iMain->SetCenter(true);
  iMain->SetCursor(crCross);
  iMain->SetProportional(true);
  iMain->SetStretch(true);
  iMain->SetTransparent(false);
  iMain->Hide();
  // CreateMoviePlayer's result is ignored; on failure ffmpegMain is null and the viewer starts
  // without movies.
  if (!fChoices.runWithoutFFMpeg) {
    Debug(QStringLiteral("CorrectDisplayItems:Initialize Movieplayer"));
    CreateMoviePlayer();
    Debug(QStringLiteral("CorrectDisplayItems:Movieplayer initialized"));
  }
  StartViewer(*this);
  Named<TControl>(QStringLiteral("spMoviesRHS"))->BringToFront();
  Debug(QStringLiteral("CorrectDisplayItems:Final phase"));
  lTitle->SetCaption(QString());
  Viewer().Page()->SetColor(clBlack);
  iMain->SetColor(clBlack);
  Lists().HideUntilNeeded();
  Presentations().HideEditor();
  Sessions().HideTemplates();
  Updates().HideCount();
  // The control splitter's minimum height is cleared to zero.
  spControl->Constraints()->SetMinHeight(0);
}

void TfVelmora::FormCreate(TObject*) {
  SetDefaults();
  // The no-op writer replaces the store's WriteFile, so every save in this process is dropped.
  if (!WritesUserFiles) {
    // Beside the process that writes the same user's files: what this one changes is not stored, and its title
    // says so.
    Content().WriteFile = [](const QString&, const QByteArray&, TFileAccess) {};
    SetCaption(Caption() + ' ' + Xlate(MainWindowTexts::kBesideSuffix));
  }
  // Every return below is preceded by a closing TraceScope.
  TraceScope(true, QStringLiteral("FormCreate"));
  Application()->SetIcon(RenderShellArt(QStringLiteral("VelmoraIcon"), 64, 64));
  showComplete = false;
  defaultTitleFontSize = lTitle->Font()->Size();
  LogSystemLines();
  StartupInProgress = true;
  if (!StartupAborted) {
    Lists().RebuildAtNextRefresh(riSequences);
    Lists().RebuildAtNextRefresh(riAlbums);
    Debug(QStringLiteral("FormCreate:checkPreflight"));
    // A failed check leads to a download unless startup was already aborted. Either way the
    // translation context is re-established, since doPreflight closes every image file.
    if (!CheckPreflight()) {
      const bool downloadFailed = !StartupAborted && !doPreflight();
      if (downloadFailed) StartupAborted = true;
      xlMainGetContext(this);
      if (downloadFailed) {
        ShellMessageBox(Xlate(QStringLiteral("We're sorry, the download of the initial files required for Velmora "
                                             "failed.\r\nPlease try again later, or contact support.\r\nVelmora will "
                                             "now close.")),
                        Xlate(QStringLiteral("Download problem")), mbOK);
      }
    }
    // The about box is told that start-up ended early before this returns.
    if (StartupAborted) {
      abMain->EarlyTerminated();
      TraceScope(false, QStringLiteral("FormCreate"));
      return;
    }
    // The .qvn files are opened only after the first-run files are known to be present.
    CheckFilenames(false);
    // Any "--Admin" parameter stops creation. The program then tries to start again, and if that
    // fails the reason is shown in the box.
    for (int i = 1; i <= GetParamCount(); ++i)
      if (GetParam(i) == QStringLiteral("--Admin")) {
        LogIf(llStartup, QStringLiteral("GR:Restart not as Admin"));
        StartupAborted = true;
        // Velmora runs with the rights of the user: started as root, it starts again as the user who asked.
        QString why;
        if (!RestartProgram(QString(), false, QStringList(), &why))
          ShellMessageBox(Xlate(MainWindowTexts::kNotRestarted).arg(why), Xlate(QStringLiteral("Velmora")), mbOK);
        TraceScope(false, QStringLiteral("FormCreate"));
        return;
      }
    Debug(QStringLiteral("FormCreate:Defaults"));
    Splash(QStringLiteral("Loading defaults"));
    adjustDefaultKeyBase(fChoices.CurrentProduct);
    Stats().PrepareStatsUpload();
    // From here on, every message box is reported to the stats view, and hints, exceptions and box
    // buttons go through this window.
    MessageBoxHook = &TStatsView::TrackMessageBox;
    Application()->OnShowHint = [this](QString& HintStr, bool& CanShow, THintInfo& HintInfo) {
      OnShowHint(HintStr, CanShow, HintInfo);
    };
    Application()->OnException = [this](TObject* Sender, const std::exception& E) { myOnException(Sender, E); };
    TranslateMessageBoxButtons([this](const QString& text) { return Xlate(text); });
    MessageBoxColor = TColor(0x00A0FF);
    // Troubles with the settings file, met while the window was built or later, are told in the box.
    SetRegistryNoticeReceiver(
        [](const QString& title, const QString& text) { ShellMessageBox(text, title, mbOK | mbPlainBody); });
    CollectProgramTexts(*this);
    Presentations().ShowSwitchButton(fChoices.editDefaultPresentations);
    if (debugMode < 2) {
      Named<TControl>(QStringLiteral("lConfirmSize"))->SendToBack();
      Sessions().HideScrollData();
    }
    InitOptions();
    PrepareTileTemplates();
    // With HDImageLimit set, cached images are capped at 1920x1080.
    if (odMain->GetBooleanValue(QStringLiteral("HDImageLimit"))) {
      anImageCache->SetMaxImageWidth(1920);
      anImageCache->SetMaxImageHeight(1080);
    }
    anImageCache->SetLoadingImage(Named<TImage>(QStringLiteral("iImageLoading"))->Picture());
    anImageCache->SetNotFoundImage(Named<TImage>(QStringLiteral("iImageNotFound"))->Picture());
    LoadContent();
    Lists().ResetTextOnIcons(false);
    // Stored settings are read only when the content loaded; FormShow reads them again with false.
    if (!StartupAborted) ReadRegistry(true);
    SetTimeFormats();
    SetLanguageChoices();
    if (fChoices.useTheme)
      LogIf(llStartup, QStringLiteral("Checkpoint: using Theme; this platform has no style files"));
    LogIf(llStartup, QStringLiteral("FormCreate:Start"));
    MinimalInitialize = false;
    // The page tables are filled even when startup has been aborted.
    FillPageTables();
    if (!StartupAborted) {
      LogIf(llStartup, QStringLiteral("FormCreate:CorrectDisplayItems"));
      try {
        CorrectDisplayItems();
      } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        LogIf(llStartup, QStringLiteral("Exception [8592]: ") + reason);
        ShellMessageBox(reason, Format(Xlate(MainWindowTexts::kCannotStart), {reason}), mbOK | mbPlainBody);
        StartupAborted = true;
      }
    }
    // A termination request during creation counts as an abort.
    if (Application()->Terminated()) StartupAborted = true;
    if (!StartupAborted) {
      // Options come before features, and both precede the favourites and summary steps, because
      // those read what the product turned on or off.
      ProcessProductOptions(Content().CurrentProductXML);
      ProcessProductFeatures(Content().CurrentProductXML);
      HideFavoritesWhenOff();
      SetSearchSummaries();
      // The splitter's title as its option sets it, now that the product's features have shown or hidden the
      // user's presentations (the language set above gave it the title while they show).
      Lists().ApplySplitterTitle();
      TControl* lone = Named<TControl>(QStringLiteral("sibPresentationLone"));
      TControl* pres = Named<TControl>(QStringLiteral("sibPresentation"));
      // The lone button stands for the presentations' page when it is the only page button.
      const bool alone = !Named<TControl>(QStringLiteral("sibMovie"))->Visible() &&
                         !Named<TControl>(QStringLiteral("sibPicture"))->Visible() && pres->Visible();
      if (alone) lone->Show();
      // Both buttons run the presentations' page; the one left out also leaves the action, which would show it
      // again whenever it changes.
      TControl* unused = alone ? pres : lone;
      unused->Hide();
      unused->SetAction(nullptr);
      Debug(QStringLiteral("FormCreate:Initialize Presentations"));
      // The drop markers show only while something is dragged.
      Presentations().HideTemplateDropMarkers();
      Lists().RegisterTemplates();
      Splash(QStringLiteral("Loading images"));
      // List boxes are tagged only when a main XML was loaded.
      if (Content().mainXML) Lists().TagListBoxes();
      // The image cache stops waiting once the images have been queued.
      anImageCache->StopWaiting();
      Splash(QStringLiteral(" "));
      Named<TControl>(QStringLiteral("pSizeBorderR"))->SetMouseCapture(false);
      TSarnPopupList::SetAdvancedPopupMenuFunctionality(true);
      Lists().SetMenuHiddenCheck();
      AdjustDebugMenus();
      RegisterForHandOver();
    }
  }
  // The search box moves one level up, keeping its place on the screen.
  Search().LiftBox(!StartupAborted);
  TraceScope(false, QStringLiteral("FormCreate"));
}

// --- Showing.

void TfVelmora::FormShow(TObject*) {
  // The scope guard runs on every exit from this method: it clears fShowing and, if a close
  // arrived meanwhile, posts WM_CLOSE.
  TraceScope(true, QStringLiteral("FormShow"));
  // Closes that come while the window is being shown wait for the end of it (see FormCloseQuery).
  fShowing = true;
  const auto showDone = qScopeGuard([this] {
    fShowing = false;
    if (fCloseAfterShow) PostMessage(Handle(), WM_CLOSE, 0, 0);
  });
  // Updates of pArea are deferred in two rounds, each closed by DeferUpdateEnd, around the page
  // switch and the placement restore.
  DeferUpdate(pArea);
  Debug(QStringLiteral("FormShow:ReadRegistry"));
  ReadRegistry(false);
  // These three steps only write their trace lines.
  for (const char* text : {"FormShow:UnlockUpdate", "FormShow:End", "FormShow:RestoreLocation"})
    Debug(QString::fromLatin1(text));
  if (fChoices.StartAutoPlay) Presentations().PlayCurrent();
  TraceScope(false, QStringLiteral("FormShow"));
  if (LoggingLevel & llStartup) {
    TStringList lines;
    LogLine(QStringLiteral("Options in effect:"));
    odMain->xmlValues()->AsStrings(lines);
    LogStrings(lines);
    lines.Clear();
    LogLine(QStringLiteral("Options defaults:"));
    odMain->xmlDefaults()->AsStrings(lines);
    LogStrings(lines);
    LogLine(QStringLiteral("Options end."));
  }
  showComplete = true;
  // With no current feature set while feature XML exists, the page to show is overridden to the
  // feature-set page.
  if (currentPage != riFeatureSet) FeatureSets().selectFeatureSet(FeatureSets().CurrentName());
  if (FeatureSets().CurrentName().isEmpty() && Content().FeaturesXML) fChoices.OverrideCurrentPage = riFeatureSet;
  // Start-up is marked finished first; then pending messages run, and the hand-overs that waited
  // for the start are applied in order.
  StartupInProgress = false;
  Application()->ProcessMessages();
  for (const QStringList& lines : HandOver().TakeDeferred())
    ApplySideload(lines);

  // The saved page's action is checked and passed to AdjustMainArea after currentPage is set to
  // riNone. The feature-set page also checks the presentations action.
  const TRefreshItem page = currentPage;
  currentPage = riNone;
  TAction* const shown = pages.Action(page);
  if (shown) shown->SetChecked(true);
  if (page == riFeatureSet) Named<TAction>(QStringLiteral("aViewPresentations"))->SetChecked(true);
  if (shown) AdjustMainArea(shown);
  Lists().ApplyThumbnailSize();
  DeferUpdateEnd(pArea);
  LogIf(llStartup, QStringLiteral("FormShow: Hide AboutBox"));
  abMain->Hide();
  DeferUpdate(pArea);
  rcMain->RestoreLocation(this, true);
  fScreenModes.normalBounds =
      BoundsRect(); // the stored place, where leaving a stored maximised or full-screen mode goes
  WhatsNew().CheckWhatsNew(nullptr);
  Named<TAction>(QStringLiteral("aMaximize"))->SetChecked(WindowState() == TWindowState::wsMaximized);
  Named<TAction>(QStringLiteral("aFullScreen"))->SetChecked(rcMain->GetTruth(QStringLiteral("FullScreen")));
  // Full screen takes precedence over maximised; with neither checked, the mode is normal.
  fScreenModes.current = Named<TAction>(QStringLiteral("aFullScreen"))->Checked() ? smFullscreen
                         : Named<TAction>(QStringLiteral("aMaximize"))->Checked() ? smMaximized
                                                                                  : smNormal;
  CheckMaxMinCaptions();
  SetScreenMode(fScreenModes.current);
  // The mode to return to comes from the stored PreviousScreen integer.
  fScreenModes.previous = StoredReturnMode(rcMain->GetInteger(QStringLiteral("PreviousScreen")));
  fSettingsRestored = true;
  ShowNoActivate();
  // The movie, info and update-count refreshes are posted to run after showing.
  PostUnique(WM_RefreshMovie, 1);
  PostMessage(Handle(), WM_RefreshInfo, 0, 0);
  PostUnique(WM_RefreshUpdateCount);
  DeferUpdateEnd(pArea);
  Application()->ProcessMessages();
  // A hidden viewer page is sent to the back, briefly shown while the current item is set with the
  // other flags, and then hidden again.
  if (TPanel* viewerPage = Viewer().Page(); viewerPage->Visible()) {
    SetMovie(Content().Current().Item(), false, true, true);
  } else {
    viewerPage->SendToBack();
    viewerPage->Show();
    SetMovie(Content().Current().Item(), false, false, false);
    viewerPage->Hide();
  }
  // The idle handler is installed only now, after the window is fully shown.
  Application()->OnIdle = [this](TObject* Sender, bool& Done) { VelmoraIdle(Sender, Done); };
  FeatureSets().AdjustFeatureSetName(true);
  Updates().StartAutomaticCheck();
  // Until here a request from outside to end (a log-out, a later start that found this one stalled) ends the
  // start at once: nothing of the user's is open yet. From now on it ends the run, closing every box and dialog,
  // and the entry routine then closes the window without asking, saving the user's work and the settings. It is
  // caught before the start-up lock goes, so that whoever waits for that end can rely on it.
  SetEndRequestHandler([this] { EndRunOnRequest(); });
  StartupLock.Release();
}

// --- Wiring.

void WireStart(TfVelmora& Form) {
  // Each panel and label is looked up by name.
  auto panel = [&Form](const char* name) { return Form.Named<TPanel>(QString::fromLatin1(name)); };
  Form.spAreaContainer = panel("spAreaContainer");
  Form.pArea = panel("pArea");
  Form.spTitle = panel("spTitle");
  Form.spControl = panel("spControl");
  Form.lTitle = Form.Named<TLabel>(QStringLiteral("lTitle"));
  // Every handler captures Form by reference, so Form must outlive them.
  Form.xlMain->OnGetContext = [&Form](TObject* Sender) { Form.xlMainGetContext(Sender); };
  // The about box is the splash while the window is created.
  Form.abMain->SetImage(Form.Named<TImage>(QStringLiteral("iSplashImage")));
  Form.abMain->Translator = [&Form](const QString& text) { return Form.Xlate(text); };
  Form.abMain->RegConfig = Form.rcMain;
  // OnCreate and OnShow are bound last; FormCreate runs before FormShow.
  Form.OnCreate = [&Form](TObject* Sender) { Form.FormCreate(Sender); };
  Form.OnShow = [&Form](TObject* Sender) { Form.FormShow(Sender); };
}
