// TfVelmora: the main program's one main window, a switchboard between the form and the features.
//
// A feature is an object. Its view (the lists, the presentations, the viewer, the sessions, ...) lives in its own
// folder, owns its controls, resolved once through the raising look-up Named<T>(name), and its state, and reaches
// the program through the program's services (one TShellServices, handed to every view) and one small host of
// its own role that shell/Shell<Feature>Host implements. The window holds each through one
// std::unique_ptr and hands it out through an accessor of the feature's name (Lists(), Viewer()); the content
// store, the floor below every feature (content/), is held the same way (Content()). The shell's own parts (the
// hand-over, the paths, the deferred repaint, ...) are objects in shell/ held alike. Each feature is wired by its
// shell/MainWindow<Feature>.cpp (declared in shell/MainWindowWiring.h), which makes the view with its host and
// registers the window messages it handles; the window's methods that remain are short forwarders the system's
// names need, and the shell's own steps.
//
// This header grows only by forwarder declarations and one pointer per feature.
#pragma once

#include "content/ContentStore.h"
#include "content/RefreshItems.h"
#include "library/Library.h"
#include "library/TileTemplates.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "shell/CommandLine.h"
#include "shell/DeferredUpdates.h"
#include "shell/HandOver.h"
#include "shell/PageTable.h"
#include "shell/ShellOnlineHost.h"
#include "shell/ShellLibraryHost.h"
#include "shell/ShellServices.h"
#include "shell/ScreenModes.h"
#include "shell/WindowChrome.h"
#include "shell/ShellPaths.h"
#include "shell/StartChoices.h"
#include "uikit/dialogs/MessageBox.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TRegConfig;
class TOptionValues;
class TSarnOptionsDlg;
class TOptionFollower;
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
class TXMLElementHolder;
class TMemo;
class TSarnImageButton;
class TSessionsView;
class TSessionsShellHost;
class TViewerView;
class TViewerShellHost;
class TAlbums;
class TAlbumsView;
class TPresentationsView;
class TDragPanel;
class TSarnPanel;
class TSearchView;
class TFeatureSetsView;
class TInfoView;
class TListsView;
class TUpdatesView;
class TStatsView;
class TWhatsNewView;

enum TTitleMode : uint8_t { tmDefault, tmHot, tmInstruction };
enum TPresentationMode : uint8_t { pmPresentations, pmFeatureSet };

class TfVelmora;

// The steps the content store's loading runs in the main window.
class TVelmoraHost : public IContentSteps {
public:
  explicit TVelmoraHost(TfVelmora& Form) : fWindow(Form) {}
  void SelectCurrentProduct() override;
  void AdjustDefaultKeyBase() override;
  void ProcessXMLOptions(TXMLElement* root) override;
  void ProcessXMLStrings(TXMLElement* product) override;
  void SetFeatureNames() override;

private:
  TfVelmora& fWindow;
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
  TPanel *spAreaContainer = nullptr, *pArea = nullptr, *spTitle = nullptr, *spControl = nullptr;
  TLabel* lTitle = nullptr;
  TSarnImage* iMain = nullptr;              // the picture viewer, made by CorrectDisplayItems
  TFFMpegMoviePlayer* ffmpegMain = nullptr; // the movie player; nil when running without movies
  TImageCache* anImageCache = nullptr;      // the picture cache, made by CheckFilenames
  TControl* sibMenu = nullptr;

  // --- The features' objects.
  // The content, user and session trees and the views into them.
  TContentStore& Content() { return *fContent; }
  // The program's folders and the files found from them.
  TShellPaths& Paths() { return *fPaths; }
  // The hand-over from a second start.
  THandOver& HandOver() { return *fHandOver; }
  // The session log: the recorder, the log page, the title and notes dialogs, the preview page and the report.
  TSessionsView& Sessions() { return *fSessions; }
  // The user's albums: their folders' listings and watches.
  // The library: the lists, the albums page, the user's presentations, the search, the feature sets and the
  // information panels, and the contrast colours their tiles share.
  TLibrary& Library() { return *fLibrary; }
  // The albums page: its tiles, an album's click and removal, adding a folder as an album, the folder watch.
  TAlbumsView& AlbumsView() { return fLibrary->Albums(); }
  // The user's presentations: renaming, duplicating, deleting, playing, their auto-play settings, their files,
  // and dragging tiles and presentations in the lists with the drop markers.
  TPresentationsView& Presentations() { return fLibrary->Presentations(); }
  // The search box, its worker and results, and the summary in the title bar.
  TSearchView& Search() { return fLibrary->Search(); }
  // The feature-set page's tiles and the presentations' set name panel.
  TFeatureSetsView& FeatureSets() { return fLibrary->FeatureSets(); }
  // The viewer: the current item shown, played and stepped through.
  TViewerView& Viewer() { return *fViewer; }
  // The update client, its check timer, badge and dialog.
  TUpdatesView& Updates() { return *fUpdates; }
  // The usage counters of the whole program.
  TStatsView& Stats() { return *fStats; }
  // The What's New pages, their menu and window.
  TWhatsNewView& WhatsNew() { return *fWhatsNew; }
  // The product and the command line's choices this run was started with.
  TStartChoices& Choices() { return fChoices; }

  // --- State.
  // Each page's row (filled by FillPageTables), and the notice of the page shown (told by the page switch).
  TPageTable pages;
  TPageNotice pageChanged;
  int debugMode = 0;
  int defaultTitleFontSize = 0;
  TPresentationMode presentationMode = pmPresentations;
  TRefreshItem currentPage = riNone;
  bool MinimalInitialize = true;
  bool showComplete = false, showLiveMemoryStatus = false;
  // The view state kept between runs.
  TComponent* backSender = nullptr;
  // The newer-style file and folder dialogs are chosen (the options FileDialog and FolderDialog).
  bool newFileDialogs = true, newFolderDialogs = true;
  // Where the movie player's libraries are loaded from; a test stands in a failing one.
  TLibraryOpener* movieLibraryOpener;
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
  void ProcessCommandLine();
  bool CheckPreflight();
  bool doPreflight();

  // --- Creation and showing.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void CorrectDisplayItems();
  // The list boxes carry the content's lists they show.
  static QString removeSummarySection(const QString& text, const QString& section);
  // "tt" of a locale time format becomes "AM/PM", then any other "t" becomes "a/p".
  static QString ConvertLocaleTimeFormat(const QString& text);

  // --- Messages and timers.
  // A message goes to the handler its feature wired for it, else to the form.
  void WndProc(TMessage& Message) override;
  // Wires the handler of a message; a message has one handler (a second raises EComponentError).
  void SetMessageHandler(unsigned Msg, std::function<void(TMessage&)> Handler);
  void SetMessageHandler(unsigned Msg, void (TfVelmora::*Handler)(TMessage&));
  void VelmoraIdle(TObject* Sender, bool& Done);
  // A debug text, written to the log when debugMode is 1 or more and, on the main thread, to the debug memo.
  void Debug(const QString& text);
  // The movie player's debug texts: the log only.
  void DebugLog(const QString& text);
  // Posts the message after removing any queued copy of it.
  void PostUnique(unsigned Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  void WMHideSplash(TMessage& Message);
  void WMMenuClosed(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMActivate(TMessage& Message);
  void WMActivateApp(TMessage& Message);
  void WMSysCommand(TMessage& Message);

  // --- Deferred repaint.
  void DeferUpdate(TWinControl* aControl);
  void DeferUpdateEnd(TWinControl* aControl);
  bool UpdatesDeferred(TWinControl* aControl) const;
  void LockUpdate();
  void UnlockUpdate();
  bool UpdatesLocked() const;
  void RepaintMainArea();

  // --- Hand-over from a second start.
  void WMSideload(TMessage& Message);
  void ApplySideload(const QStringList& lines);
  void SideloadSelectPresentation(const QString& value, const QString& listName);
  void SideloadSelectMovie(const QString& value, const QString& listName);
  void RegisterForHandOver();
  void UnregisterForHandOver();

  // --- Usage counters.
  // Shared by the controls whose clicks are counted (shell/MainWindowStats.cpp).
  void TrackControlEvent(TObject* Sender);

  // --- Closing.
  void aCloseExecute(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  // A request from outside to end (SIGTERM, SIGHUP, SIGINT): every window that waits for an answer closes, keeping
  // what was typed where it can (each said in the log), and the run ends. A request while the program ends already
  // changes nothing.
  void EndRunOnRequest();
  // A request from outside ended the run (shell/ProgramMain.cpp): the window closes without asking, unless it
  // closed already.
  void CloseOnEndRequest();
  void SaveAllSettings();
  // Empties a list's scroll box, giving the tiles back to Template's pool when recycling (the closing and the
  // rebuilding of the lists).
  void TidySubPanels(TControl* Template, TWinControl* ScrollBox, bool Recycle);

  // --- Page switch.
  // Shows the page of the view action Sender (or toggles the page shown back to the main screen).
  void AdjustMainArea(TObject* Sender);
  // Shows the page as its view action's button does (a page shown stays, it does not toggle back).
  void ShowPage(TRefreshItem page);
  // The first page from aim on (wrapping once) whose view action exists and is visible; aim when none.
  TRefreshItem NextAvailablePage(TRefreshItem aim) const;

  // --- Panel layout.
  // The control panel on the right: its button rows, the play group and the middle groups spread between the top
  // and the bottom groups, each continuing the panel's gradient; the page buttons with their change badges.
  void spControlResize(TObject* Sender);
  void spPageControlResize(TObject* Sender);
  // The title bar: the search box beside the control panel, the search summary left of it, the title.
  void spTitleResize(TObject* Sender);
  // The page panels' resizing.
  void spMoviesResize(TObject* Sender);
  void spSessionBarResize(TObject* Sender);
  void pAreaResize(TObject* Sender);

  // --- The library lists (shell/MainWindowLists.cpp).
  // The lists, activation and highlight in them, their tiles' templates, badges and favourites.
  TListsView& Lists() { return fLibrary->Lists(); }
  // Every page of the set refreshed (only those that show, with onlyIfVisible; search: for the search's results):
  // the lists, then the albums page, the session preview and the feature sets, then the title bar.
  void RefreshAll(TRefreshItems refreshSet, bool onlyIfVisible, bool search);
  // The new and updated markers of the items set (clear: taken away); the update count follows.
  void SetUpdateSignals(bool clear);
  // The tile templates sized for the tile options; with refresh, every tile follows (the feature set's name
  // hidden again over the presentations).
  void setDragPanelOptions(bool withRefresh);
  // The item shown last named in the item label and, on the viewer's page, in the title bar.
  void UpdateItemTitle();
  // The search's summary in the title bar in place of the title while a search has results and the box shows.
  void ShowTitleOrSearchSummary();

  // --- The viewer.
  void SetMovie(TXMLElement* xml, bool Rewind, bool SwitchTo, bool Fade);
  // The item shown last is shown again, a picture drawn anew (one hidden or shown again since is drawn so).
  void ShowItemAgain();
  void EnableAutoPlay(bool on);
  bool AutoPlaying();

  // --- The information panels and the user guide.
  // The item's and the presentation's information panels.
  TInfoView& Info() { return fLibrary->Info(); }
  // The program folder's last user guide, opened by the desktop's PDF reader.
  void aViewUserGuideExecute(TObject* Sender);
  void AcrobatLaunch(const QString& file, const QString& message, const QString& title);
  // A PDF reader is registered, else the user was offered to get one (true when its page opened).
  bool CheckPdfReader();

  // --- Diagnostics.
  TMemo* mDebug = nullptr;
  // Each action of category "Debug" and each shown item of the main menu shows from the debug level of its tag.
  void AdjustDebugMenus();
  void aDebugShowExecute(TObject* Sender);
  // The tree of that name on the debug page: Main, Notes, Presentations, Features or Session.
  TXMLElementHolder* DebugTree(const QString& name) const;
  // Without a sender the first tree, else the one after the tree shown.
  void pDebugTopClick(TObject* Sender);
  // The tree shown is re-read from the memo once the text has been read without error (the content document is
  // replaced); the current list and item are chosen again by name and the lists built anew.
  void bXMLSaveClick(TObject* Sender);
  void aMemoryUsageExecute(TObject* Sender);
  // The player's figures of the item shown last and its open movie; an empty box without a player.
  void aMovieInfoExecute(TObject* Sender);
  void aSupportLibraryInfoExecute(TObject* Sender);
  void aWindowInfoExecute(TObject* Sender);
  void aMovieDebugInfoExecute(TObject* Sender);
  void aExceptionExecute(TObject* Sender);
  // The about box's technical information: one list, made on the first request, refilled on each, freed when
  // the window closes.
  QStringList abMainGetTechInfo();
  std::unique_ptr<QStringList> TechInfoLines;
  void myOnException(TObject* Sender, const std::exception& E);
  // The control panel's memory read-out, refreshed when the window is idle and the option shows it.
  void ShowLiveMemoryStatus();
  void iCacheMapClick(TObject* Sender);
  // A list caption's sizes (icon, label, font, information area) on the caption and the clipboard.
  void GetIconDebugInfo(TObject* Sender);

  // --- Screen modes.
  TScreenModeState& ScreenModes() { return fScreenModes; }
  // Normal, minimised, maximised (on the work area) or full screen (on the whole monitor, on top); one change
  // at a time.
  void SetScreenMode(TScreenMode mode);
  void aFullScreenExecute(TObject* Sender);
  void aMaximizeExecute(TObject* Sender);
  void aMinimizeExecute(TObject* Sender);
  // The maximise action, its button's hint and the sizing borders follow the window state.
  void CheckMaxMinCaptions();

  // --- The window's own title bar and borders: moving and sizing by the mouse, menus, hints.
  TWindowChrome& Chrome() { return *fChrome; }
  // What a control of the chrome grips when pressed (the window itself for any other).
  TDragGrip GripOf(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void spTitleDblClick(TObject* Sender);
  // The user's presentations box follows the window's height growing by dy.
  void AdjustSequencesForDrag(int dy);
  void ShowConfirmSize(TControl* control);
  void lTitleClick(TObject* Sender);
  void lTitleHover(bool entered);
  void lTitleResize(TObject* Sender);
  // The page's title (or overrideText) in the title bar, in the mode's colour and style.
  void resetTitleCaption(TTitleMode mode, const QString& overrideText = QString());
  // The title's font from size down to 7 until the title fits its label.
  void FitLabelFontToWidth(int size);
  void aMenuExecute(TObject* Sender);
  void sibMenuClick(TObject* Sender);
  void aSysMenuExecute(TObject* Sender);
  void aMenuAboutExecute(TObject* Sender);
  void OnShowHint(QString& HintStr, bool& CanShow, THintInfo& HintInfo);
  void RealignScreen();
  void AdjustPlayTracker(int frames);

  // --- Registry values.
  void DefaultRegistry();
  void ReadRegistry(bool atCreate);
  void WriteRegistry();
  void adjustDefaultKeyBase(const QString& product);

  // --- Product configuration.
  void ProcessXMLOptions(TXMLElement* root);
  void ProcessXMLStrings(TXMLElement* product);
  void ProcessProductOptions(TXMLElement* product);
  void ProcessProductFeatures(TXMLElement* product);
  void setVisibleProductName();

  // --- Options.
  void odMainCallBack(const QString& command, TForm* dialog, TSarnOptionsDlg* bod);
  void aMenuOptionsExecute(TObject* Sender);
  void setFileDialogMode(const QString& mode);
  void setFolderDialogMode(const QString& mode);
  void setLanguage(const QString& locale, bool initial);
  int HideableWarning(const QString& option, const QString& title, const QString& text, bool defaultChecked,
                      bool showIfTrue, bool includeCancelButton);

private:
  void FillPageTables();
  void LoadContent();
  void LogSystemLines();
  void SetTimeFormats();
  bool CreateMoviePlayer();
  void InitOptions();
  void SetSearchSummaries();
  void SetLanguageChoices();
  void HideFavoritesWhenOff();
  // The window's element pointers and the Tags of its lists let go of what goes (shell/MainWindowHolders.cpp).
  void ForgetGoing(const TXMLGoing& going);

  friend void WireRepaint(TfVelmora& Form);
  friend void WireSessions(TfVelmora& Form);
  friend void WireLibrary(TfVelmora& Form);
  friend void WireViewer(TfVelmora& Form);
  friend void WireTitleBar(TfVelmora& Form);
  friend void WireUpdates(TfVelmora& Form);
  friend void WireStats(TfVelmora& Form);
  friend void WireWhatsNew(TfVelmora& Form);
  friend void WireSettings(TfVelmora& Form);
  TShellServices fServices{*this}; // handed to every feature's view
  TOnlineShellHost fOnlineHost{*this};
  std::unique_ptr<TWhatsNewView> fWhatsNew;
  std::unique_ptr<TStatsView> fStats;
  std::unique_ptr<TUpdatesView> fUpdates;
  std::unique_ptr<TVelmoraHost> fHost;
  std::unique_ptr<TContentStore> fContent;
  TXMLRemovals::TListener fForgetGoing{fContent->Removals(), [this](const TXMLGoing& going) { ForgetGoing(going); }};
  std::optional<TCurrentItem::TListener> fTitleFollowsItem; // subscribed in WireTitleBar
  // The shell's own options: the language; the memory panel and the file and folder dialogs' style (WireSettings).
  std::unique_ptr<TOptionFollower> fLanguageOption, fShellOptions;
  std::unique_ptr<TShellPaths> fPaths;
  std::unique_ptr<THandOver> fHandOver;
  std::unique_ptr<TDeferredUpdates> fDeferred;
  std::unique_ptr<TWindowChrome> fChrome = std::make_unique<TWindowChrome>(*this);
  std::unique_ptr<TSessionsShellHost> fSessionsHost;
  std::unique_ptr<TSessionsView> fSessions;
  std::unique_ptr<TViewerShellHost> fViewerHost;
  std::unique_ptr<TViewerView> fViewer;
  TLibraryShellHost fLibraryHost{*this};
  std::unique_ptr<TLibrary> fLibrary; // the library's views, made in WireLibrary
  TCommandLine fCommandLine;          // the last reading of the command line
  TStartChoices fChoices;
  TScreenModeState fScreenModes;
  QHash<unsigned, std::function<void(TMessage&)>> fMessageHandlers;
  TSarnImageFiles* fImageFiles = nullptr; // the program's file tree, owned as a component
  // The stored screen mode and window location have been read back: from then on closing stores them.
  bool fSettingsRestored = false;
  // While the window is being shown a close waits (fCloseAfterShow) and comes once the show is over.
  bool fShowing = false, fCloseAfterShow = false;
  bool fClosed = false; // the close has run
};

// The main window, from its creation by the entry routine to the end of the run.
extern TfVelmora* fVelmora;
// Builds the form: the program's own components (settings, translator, options, about box), every named component
// with its designed bounds, fonts and colours, and every action; then each feature wires itself
// (shell/MainWindowWiring.h) and the form is loaded.
void BuildVelmoraForm(TfVelmora* Form);
// The designed part of that on any form: its size and colour, every named control, timer, dialog, action and menu,
// none of them wired (the library's views are made on it in their tests).
void BuildVelmoraControls(TForm* Form);
// The message box of the shell's own texts, with their mark-up; a body that carries outside text (file names,
// failure messages, content) is passed with mbPlainBody. Tests and the dialogs replace it.
extern std::function<int(const QString& body, const QString& title, int flags)> ShellMessageBox;
// The box of a confirmation asked from a control (deleting a presentation, removing an album): it opens just above
// the control, its left edge at the control's. Tests replace it as they replace ShellMessageBox.
extern std::function<int(const QString& body, const QString& title, int flags, TControl* control)> ShellConfirmBox;
// The box of a warning the user may switch off: checked holds its "do not show again" check box, before and after.
extern std::function<int(const QString& body, const QString& title, int flags, bool& checked)> ShellHideableBox;
