// TfVelmora: the main program's one main window and the owner of its run-time state. Its methods are
// spread over the feature folders; the shell holds its start-up, messages, paths and closing.
#pragma once

#include "library/ContentHost.h"
#include "library/ContentStore.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "shell/DeferredUpdates.h"

#include <QStringList>
#include <array>
#include <memory>

class TRegConfig;
class TOptionValues;
class TSarnOptionsDlg;
class TVelmoraOptions;
class TSarnImageFiles;
class TSarnImage;
class TAboutBoxDlg;
class TFFMpegMoviePlayer;
class TLibraryOpener;
class TImageCache;
class TWebBrowser;
class TXlate;
class TXMLElement;

enum TRefreshItem : uint8_t {
  riNone,
  riMovies,
  riPresentations,
  riAnimations,
  riPictures,
  riAlbums,
  riSessionPreview,
  riSessionLog,
  riFeatureSet,
  riSequences,
  riDebug
};
constexpr int kRefreshItemCount = riDebug + 1;
using TRefreshItems = uint16_t; // a set of TRefreshItem, bit n for item n
constexpr TRefreshItems RefreshItemBit(TRefreshItem item) {
  return TRefreshItems(1u << item);
}

enum TScreenMode : uint8_t { smNormal, smMinimized, smMaximized, smFullscreen, smInFlux };
enum TTitleMode : uint8_t { tmDefault, tmHot, tmInstruction };
enum TPreflightStatus : uint8_t { pfsUnset, pfsFailed, pfsOK, pfsAlwaysRun };
enum TOverrideUpdate : uint8_t { OUNull, OUNone, OUCheck, OUDownload, OUInstall, OUSpecial };
enum TProductSource : uint8_t { psDefault, psEXE, psCmdline };
enum TPresentationMode : uint8_t { pmPresentations, pmFeatureSet };

class TfVelmora;

// What the content store asks of the main window.
class TVelmoraHost : public TContentHost {
public:
  explicit TVelmoraHost(TfVelmora& window) : fWindow(window) {}
  TOptionValues& Options() override;
  const TContentTranslator* Translator() const override;
  int ShowMessageBox(const QString& body, const QString& title, int flags) override;
  int DebugMode() const override;
  void Debug(const QString& text) override;

private:
  TfVelmora& fWindow;
  std::unique_ptr<TContentTranslator> fTranslator;
};

class TfVelmora : public TForm {
public:
  explicit TfVelmora(TComponent* AOwner);
  ~TfVelmora() override;

  // --- Components (the form builder names and places every one; these are the ones the shell uses).
  TRegConfig* rcMain = nullptr;
  TXlate* xlMain = nullptr;
  TSarnOptionsDlg* odMain = nullptr;
  TAboutBoxDlg* abMain = nullptr; // the about box and the splash
  TActionList* alMain = nullptr;
  TTimer *tFrame = nullptr, *tCheckUpdate = nullptr, *tAutoPlay = nullptr, *tSequenceTracker = nullptr,
         *tPostDrag = nullptr, *tFeatureSetName = nullptr, *tSearchDelay = nullptr, *tAlbumChange = nullptr,
         *tDragDelay = nullptr, *tAutoScroll = nullptr;
  TPanel *spAreaContainer = nullptr, *pArea = nullptr, *spTitle = nullptr, *spControl = nullptr, *spMovies = nullptr,
         *spInfo = nullptr, *spPresInfo = nullptr, *spFeatureSet = nullptr, *pFeatureSetName = nullptr;
  TLabel* lTitle = nullptr;
  TWebBrowser *wbInfo = nullptr, *wbPresInfo = nullptr; // the information and presentation-information views
  TSarnImage* iMain = nullptr;         // the picture viewer, made by CorrectDisplayItems
  TFFMpegMoviePlayer* ffmpegMain = nullptr; // the movie player; nil when running without movies
  TPanel* spDragTemplateImage = nullptr; // the picture-tile template, cloned from spDragTemplate
  TImageCache* anImageCache = nullptr; // the picture cache, made by CheckFilenames
  TControl* sibMenu = nullptr;

  // The action or control of that name (nil when the form has none of that kind).
  TAction* Action(const QString& name) const;
  TControl* Control(const QString& name) const;

  // --- State.
  std::array<TControl*, kRefreshItemCount> sp{};
  std::array<TAction*, kRefreshItemCount> spa{};
  QString exePath, basePath, appDataPath, userPath, picturePath, publicPath, tempPath, rootName;
  bool useTheme = false, allowRestart = false, baseXMLOnly = false;
  int debugMode = 0;
  int DragDelayDistance = 0;
  QString baseFilename, userFilename, statsFilename, downloadFolder, presentationFolder, importedUserImagesFolder;
  int defaultTitleFontSize = 0;
  QString currentFeatureSet, currentSequenceName, currentMovieName;
  TXMLElement* currentFeatureSetXML = nullptr;
  TXMLElement* lastDisplayedMovieXML = nullptr;
  TXMLElement* currentPresentationXML = nullptr;
  TPresentationMode presentationMode = pmPresentations;
  TRefreshItem currentPage = riNone;
  TScreenMode currentScreenMode = smNormal, previousScreenMode = smNormal;
  bool MinimalInitialize = true, suppressTOPMOST = false, specialOptions = false, editDefaultPresentations = false;
  bool forceRefreshSequences = false, forceRefreshAlbums = false;
  bool StartAutoPlay = false, AutoPlay = false;
  TOverrideUpdate OverrideUpdate = OUNull;
  QString OverrideSessionReportFolder;
  TRefreshItem OverrideCurrentPage = riNone;
  QString CurrentProduct = QStringLiteral("Velmora");
  TProductSource CurrentProductSource = psDefault;
  QString AdditionalOptions;
  bool runWithoutFFMpeg = false;
  TPreflightStatus preflightStatus = pfsUnset;
  bool preflightDownloaded = false, resetUpdated = false, showComplete = false, showLiveMemoryStatus = false;
  QString activeSearchSummaryTemplate, activeSearchSummaryTemplatef;
  TDateTime longestFormattedDate = 0;
  // Where the movie player's libraries are loaded from; a test stands in a failing one.
  TLibraryOpener* movieLibraryOpener;

  // The content, user and session trees and the views into them.
  TContentStore& Content() { return *fContent; }
  std::unique_ptr<TVelmoraOptions> vlmOptions;

  // --- Paths, data folders and first-run check.
  void SetDefaults();
  void EstablishContext();
  void xlMainGetContext(TObject* Sender);
  // The text through the translator.
  QString Xlate(const QString& text) const;
  // A progress text on the splash, through the translator.
  void Splash(const QString& text);
  // The tile templates: the picture tile cloned from the animation tile, the picture cleared.
  void PrepareTileTemplates();
  void CheckFilenames(bool silent);
  bool CheckPreflight();
  bool doPreflight();

  // --- Creation and showing.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void CorrectDisplayItems();
  static QString removeSummarySection(const QString& text, const QString& section);
  // "tt" of a locale time format becomes "AM/PM", then any other "t" becomes "a/p".
  static QString ConvertLocaleTimeFormat(const QString& text);
  static void deleteComponentByPartialName(TWinControl* panel, const QString& partialName);

  // --- Messages, timers and deferred repaint.
  void WndProc(TMessage& Message) override;
  void DeferUpdate(TWinControl* aControl) { fDeferred.DeferUpdate(aControl); }
  void DeferUpdateEnd(TWinControl* aControl) { fDeferred.DeferUpdateEnd(aControl); }
  bool UpdatesDeferred(TWinControl* aControl) const { return fDeferred.UpdatesDeferred(aControl); }
  void LockUpdate() { fDeferred.LockUpdate(); }
  void UnlockUpdate() { fDeferred.UnlockUpdate(); }
  bool UpdatesLocked() const { return fDeferred.UpdatesLocked(); }
  void RepaintMainArea();
  void VelmoraIdle(TObject* Sender, bool& Done);
  // A debug text, written to the log when debugMode is 1 or more.
  void Debug(const QString& text);
  // Posts the message after removing any queued copy of it.
  void PostUnique(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);

  // --- Hand-over from a second start.
  void WMSideload(TMessage& Message);
  void ApplySideload(const QStringList& lines);
  void SideloadSelectPresentation(const QString& value, const QString& listName);
  void SideloadSelectMovie(const QString& value, const QString& listName);

  // --- Closing.
  void aCloseExecute(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void SaveAllSettings();
  // Empties a list's scroll box, or one holder of it, giving the tiles back to Template's pool when
  // recycling (the closing and the rebuilding of the lists).
  void TidySubPanels(TControl* Template, TWinControl* ScrollBox, bool Recycle);
  void TidysubPanel(TControl* Template, TWinControl* Holder, bool Recycle);

  // --- Calls into features that the viewer, the sessions and the registry values own.
  void SetMovie(TXMLElement* xml, bool Rewind, bool SwitchTo, bool Fade);
  void EnableAutoPlay(bool on);
  void SetScreenMode(TScreenMode mode);

  // The number of refreshes of the current item handled, for the diagnostics of the message handlers.
  int refreshMovieCount = 0;

private:
  friend void BuildVelmoraForm(TfVelmora* Form);
  void WMRefreshMovie(TMessage& Message);
  void WMRefreshInfo(TMessage& Message);
  void WMRefreshAll(TMessage& Message);
  void WMHideSplash(TMessage& Message);
  void WMMenuClosed(TMessage& Message);
  void WMActivate(TMessage& Message);
  void WMActivateApp(TMessage& Message);
  void WMSysCommand(TMessage& Message);
  void FillPageTables();
  void LoadContent();
  void LogSystemLines();
  void SetTimeFormats();
  bool LoadMovieLibraries();
  void InitOptions();
  void SetSearchSummaries();
  void SetLanguageChoices();
  void HideFavoritesWhenOff();
  void AddSecondaryShortCuts();
  void RegisterForHandOver();
  void UnregisterForHandOver();

  std::unique_ptr<TVelmoraHost> fHost;
  std::unique_ptr<TContentStore> fContent;
  TSarnImageFiles* fImageFiles = nullptr; // the program's file tree, owned as a component
  TDeferredUpdates fDeferred;
  QList<QStringList> fPendingSideloads;
  // The hand-over state of one message: the names so far and the presentation it chose.
  QString fSideloadPresentation, fSideloadMovie;
  TXMLElement* fSideloadChosen = nullptr;
  bool fHandOverRegistered = false;
  // The stored screen mode and window location have been read back: from then on closing stores them.
  bool fSettingsRestored = false;
};

// The main window, from its creation by the entry routine to the end of the run.
extern TfVelmora* fVelmora;
// Builds the form: every named component with its designed bounds, fonts and colours, and every action.
void BuildVelmoraForm(TfVelmora* Form);
// The message box of the shell's own start-up and closing texts; tests and the dialogs replace it.
extern std::function<int(const QString& body, const QString& title, int flags)> ShellMessageBox;
