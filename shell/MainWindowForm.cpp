// The form of the main window as designed: every named component with its designed bounds, colours and
// fonts, the timers, the dialogs and the actions; then each feature wires its part of it (see StandIn below for
// the controls' classes).
#include "foundation/files/SarnImageFiles.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RichEdit.h"
#include "platform/web/WebBrowser.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "shell/ShellArt.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnDropdownBox.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnScrollBox.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

// The calm palette of the program: dark panels, one accent colour, white icons and text.
constexpr TColor kPanel = RGB(0x1F, 0x26, 0x30);
// The colour of the main area, of every control that is not a panel and of the panels marked
// fBlack; the form itself and the about box's gradient end use it too.
constexpr TColor kArea = RGB(0x12, 0x16, 0x1C);
// The edge colour of the search boxes, of their button backgrounds and of the about box's frame.
constexpr TColor kEdge = RGB(0x2C, 0x35, 0x42);
// The accent marks the selected entry of the search list and the links of the search summary's
// drop-down.
constexpr TColor kAccent = RGB(0x3F, 0xA9, 0xF5);
// The normal text colour; Style gives it to every control whose entry lacks fDim, and the search
// list and the summary's hovered links use it too.
constexpr TColor kText = clWhite;
// Labels marked fDim take this greyer text colour, for example lFrameNumber, lSessionTime and
// lSequenceItemName.
constexpr TColor kDimText = RGB(0x9A, 0xA5, 0xB1);

// fToggle: an image button that goes down and up again with each click (its state cycles); fOpaque: a picture
// drawn as it is, its corner colour not taken for transparency (the pictures of the library's items).
enum : unsigned { fHidden = 1, fDim = 4, fBold = 8, fBlack = 16, fToggle = 32, fOpaque = 64 };

// One designed component: the build loop creates its control, places it under Parent, sets bounds,
// anchors, alignment and visibility, then Style colours it from Class and Flags.
struct TFormEntry {
  // The component's name: Form->Named finds it by this, kButtonActions links buttons by it, and
  // Style and StyleSearchBoxes use it to fetch the artwork drawn for it.
  const char* Name;
  // The class text StandIn dispatches on; a class it does not list falls through to a plain panel,
  // and Style uses the same text to pick the panel colour.
  const char* Class;
  // The name of an earlier entry that becomes the parent; an empty string makes the form itself
  // the parent, as for spTitle, spControl and spAreaContainer.
  const char* Parent;
  // Designed position and size in the parent's client coordinates; for an aligned entry the
  // parent's layout then overrides the sides it governs, and the artwork is rendered at Width by
  // Height.
  int Left, Top, Width, Height;
  // The alignment; N leaves the control at its designed bounds and lets Anchors govern it as the
  // parent resizes.
  TAlign Align;
  // A combination of the bits fHidden, fDim, fBold, fBlack, fToggle and fOpaque; zero gives a
  // visible, normal, panel-coloured control.
  unsigned Flags;
  // Which parent edges the control keeps its distance to when the parent resizes; kTR, for
  // example, keeps the title bar's buttons at the right end.
  TAnchors Anchors;
};

// One-letter aliases keep each kForm row on one line; C fills whatever space the parent's other
// aligned children leave.
constexpr TAlign N = TAlign::alNone, T = TAlign::alTop, B = TAlign::alBottom, L = TAlign::alLeft, R = TAlign::alRight,
                 C = TAlign::alClient;
// kTL is the fixed default; kAll makes the two web views grow and shrink with their information
// panels.
constexpr TAnchors kTL = akLeft | akTop, kTR = akRight | akTop, kAll = akLeft | akTop | akRight | akBottom;

// Parents come before their children; the order within a parent is the designed z-order.
const TFormEntry kForm[] = {
    // The window's three children.
    {"spTitle", "TSarnPanel", "", 0, 0, 990, 40, T, 0, kTL},
    {"spControl", "TSarnPanel", "", 810, 40, 180, 704, R, 0, kTL},
    {"spAreaContainer", "TSarnPanel", "", 0, 40, 990, 628, C, fBlack, kTL},
    // Title bar.
    {"sibSysMenu", "TSarnImageButton", "spTitle", 8, 6, 28, 28, N, 0, kTL},
    {"lTitle", "TSarnLabel", "spTitle", 46, 11, 574, 18, N, fBold, akLeft | akTop | akRight},
    {"lProductName", "TSarnLabel", "spTitle", 410, 13, 120, 16, N, fDim | fHidden, kTL},
    {"lConfirmSize", "TLabel", "spTitle", 540, 13, 60, 16, N, fHidden, kTL},
    {"lScrollData", "TLabel", "spTitle", 600, 13, 60, 16, N, fHidden, kTL},
    {"ssSearch", "TSarnSearch", "spTitle", 630, 2, 180, 38, N, 0, kTR},
    {"bddbSearchSummary", "TSarnDropdownBox", "spTitle", 450, 2, 178, 38, N, fHidden, kTR},
    {"sibMinimize", "TSarnImageButton", "spTitle", 872, 6, 28, 28, N, 0, kTR},
    {"sibMaximize", "TSarnImageButton", "spTitle", 910, 6, 28, 28, N, 0, kTR},
    {"sibClose", "TSarnImageButton", "spTitle", 948, 6, 28, 28, N, 0, kTR},
    {"pSizeBorderT", "TPanel", "spTitle", 0, 0, 990, 2, T, fHidden, kTL},
    // Main area.
    {"pArea", "TSarnPanel", "spAreaContainer", 0, 0, 990, 628, C, fBlack, kTL},
    {"pSizeBorderB", "TPanel", "spAreaContainer", 0, 626, 990, 2, B, fHidden, kTL},
    {"pSizeBorderL", "TPanel", "spAreaContainer", 0, 0, 2, 628, L, fHidden, kTL},
    {"pSizeBorderBL1", "TPanel", "spAreaContainer", 0, 620, 8, 8, N, fHidden, akLeft | akBottom},
    {"pSizeBorderBL2", "TPanel", "spAreaContainer", 0, 620, 8, 8, N, fHidden, akLeft | akBottom},
    {"iImageLoading", "TImage", "pArea", 0, 0, 64, 64, N, fHidden, kTL},
    {"iDefaultAlbumLarge", "TImage", "pArea", 0, 0, 160, 120, N, fHidden, kTL},
    {"iUserAlbumLarge", "TImage", "pArea", 0, 0, 160, 120, N, fHidden, kTL},
    {"lCheckBox", "TSarnLabel", "pArea", 0, 0, 16, 16, N, fHidden, kTL},
    {"iDefaultAlbumSmall", "TImage", "pArea", 0, 0, 80, 60, N, fHidden, kTL},
    {"iUserAlbumSmall", "TImage", "pArea", 0, 0, 80, 60, N, fHidden, kTL},
    {"iDefaultAlbumMedium", "TImage", "pArea", 0, 0, 120, 90, N, fHidden, kTL},
    {"iUserAlbumMedium", "TImage", "pArea", 0, 0, 120, 90, N, fHidden, kTL},
    {"iHSplitter", "TImage", "pArea", 0, 0, 60, 8, N, fHidden, kTL},
    {"iDefaultMovie", "TImage", "pArea", 0, 0, 480, 270, N, fHidden, kTL},
    {"iSplashImage", "TImage", "pArea", 0, 0, 420, 260, N, fHidden, kTL},
    {"iDisableMask", "TImage", "pArea", 0, 0, 32, 32, N, fHidden, kTL},
    {"iNewScreen", "TImage", "pArea", 0, 0, 32, 32, N, fHidden, kTL},
    {"iWhiteScreen", "TImage", "pArea", 0, 0, 32, 32, N, fHidden, kTL},
    {"iImageNotFound", "TImage", "pArea", 0, 0, 64, 64, N, fHidden, kTL},
    {"sibFavoriteSmall", "TSarnImageButton", "pArea", 0, 0, 16, 16, N, fHidden, kTL},
    {"sibFavoriteMedium", "TSarnImageButton", "pArea", 0, 0, 20, 20, N, fHidden, kTL},
    {"sibFavoriteLarge", "TSarnImageButton", "pArea", 0, 0, 24, 24, N, fHidden, kTL},
    {"spTracker", "TSarnPanel", "pArea", 0, 596, 990, 32, B, 0, kTL},
    {"spInfo", "TSarnPanel", "pArea", 730, 0, 260, 596, R, fHidden, kTL},
    {"splitInfo", "TSplitter", "pArea", 726, 0, 4, 596, R, fHidden, kTL},
    {"spPresInfo", "TSarnPanel", "pArea", 470, 0, 256, 596, R, fHidden, kTL},
    {"splitPresInfo", "TSplitter", "pArea", 466, 0, 4, 596, R, fHidden, kTL},
    {"spDebug", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fHidden, kTL},
    {"spMovies", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fBlack, kTL},
    {"spGroupViewer", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fHidden, kTL},
    {"pDragPanelInfo", "TSarnPanel", "pArea", 10, 10, 180, 160, N, fHidden, kTL},
    {"spSessionLog", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fHidden, kTL},
    {"spDragTemplate", "TSarnPanel", "pArea", 10, 180, 160, 130, N, fHidden, kTL},
    {"spGroupViewerBar", "TSarnPanel", "pArea", 0, 0, 466, 36, T, fHidden, kTL},
    {"mInPlace", "TMemo", "pArea", 10, 320, 160, 24, N, fHidden, kTL},
    {"spAlbums", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fHidden, kTL},
    {"spSessionBar", "TSarnPanel", "pArea", 0, 0, 990, 42, T, fHidden, kTL},
    {"spSessionPreview", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fHidden, kTL},
    {"spAlbum", "TSarnPanel", "pArea", 10, 350, 180, 150, N, fHidden, kTL},
    {"pRecordSetting", "TPanel", "pArea", 200, 10, 200, 40, N, fHidden, kTL},
    {"spFeatureSet", "TSarnPanel", "pArea", 0, 0, 466, 596, C, fHidden, kTL},
    {"pFeatureSetName", "TSarnPanel", "pArea", 0, 0, 466, 32, T, fHidden, kTL},
    {"pPanelUpdateCount", "TSarnPanel", "pArea", 0, 0, 28, 18, N, fHidden, kTL},
    // Play tracker.
    {"iFrameCountBackground", "TImage", "spTracker", 0, 0, 70, 32, N, fHidden, kTL},
    {"iPlayTrackerBackgroundL", "TImage", "spTracker", 84, 14, 2, 4, N, 0, kTL},
    {"lFrameNumber", "TSarnLabel", "spTracker", 14, 8, 60, 16, N, fDim, kTL},
    {"iPlayTrackerBackgroundH", "TImage", "spTracker", 972, 14, 2, 4, N, 0, kTR},
    {"iPlayTrackerBackgroundM", "TImage", "spTracker", 86, 14, 886, 4, N, 0, akLeft | akTop | akRight},
    {"iPlayTrackerProgress", "TImage", "spTracker", 85, 14, 0, 4, N, 0, kTL},
    {"stPlayTracker", "TSarnTracker", "spTracker", 84, 9, 14, 14, N, 0, kTL},
    // Information panels and the debug page.
    {"pInfo", "TPanel", "spInfo", 0, 0, 260, 596, C, 0, kTL},
    {"lAnimationInfoTitle", "TLabel", "pInfo", 8, 8, 200, 18, N, fBold, kTL},
    {"wbInfo", "TWebBrowser", "pInfo", 8, 32, 244, 520, N, 0, kAll},
    {"bClearInfo", "TButton", "pInfo", 8, 560, 70, 26, N, fHidden, kTL},
    {"mDebug", "TMemo", "pInfo", 8, 32, 244, 200, N, fHidden, kTL},
    {"bCloseInfo", "TButton", "pInfo", 228, 6, 24, 24, N, 0, kTR},
    {"mFile", "TMemo", "pInfo", 8, 240, 244, 200, N, fHidden, kTL},
    {"bConfirmWhatsNew", "TButton", "pInfo", 90, 560, 80, 26, N, fHidden, kTL},
    {"bWhatsNewMore", "TButton", "pInfo", 172, 560, 80, 26, N, fHidden, kTL},
    {"pPresInfo", "TPanel", "spPresInfo", 0, 0, 256, 596, C, 0, kTL},
    {"lPresentationInfoTitle", "TLabel", "pPresInfo", 8, 8, 200, 18, N, fBold, kTL},
    {"wbPresInfo", "TWebBrowser", "pPresInfo", 8, 32, 240, 556, N, 0, kAll},
    {"bClosePresInfo", "TButton", "pPresInfo", 224, 6, 24, 24, N, 0, kTR},
    {"pDebugTop", "TPanel", "spDebug", 0, 0, 466, 34, T, 0, kTL},
    {"mXML", "TMemo", "spDebug", 0, 34, 466, 562, C, 0, kTL},
    {"bXMLSave", "TButton", "pDebugTop", 4, 4, 80, 26, N, 0, kTL},
    // The viewer page.
    {"spMoviesRHS", "TSarnPanel", "spMovies", 422, 0, 44, 596, R, fBlack, kTL},
    {"sibCloseMovie", "TSarnImageButton", "spMoviesRHS", 8, 8, 28, 28, N, fHidden, kTL},
    {"sibMovieFlip", "TSarnImageButton", "spMoviesRHS", 8, 44, 28, 28, N, fToggle, kTL},
    {"sibMovieFavorite", "TSarnImageButton", "spMoviesRHS", 8, 80, 28, 28, N, fToggle, kTL},
    {"soRHSSpacer", "TSarnPanel", "spMoviesRHS", 0, 116, 44, 8, N, fBlack, kTL},
    {"SarnPanel1", "TSarnPanel", "spMoviesRHS", 0, 124, 44, 8, N, fBlack, kTL},
    // The library lists.
    {"splitGroupViewer", "TSplitter", "spGroupViewer", 0, 440, 466, 12, B, 0, kTL},
    {"sibSwitchSeqPres", "TSarnImageButton", "spGroupViewer", 8, 8, 28, 28, N, fHidden, kTL},
    {"sbSequences", "TSarnScrollBox", "spGroupViewer", 0, 452, 466, 144, B, 0, kTL},
    {"sbMovies", "TScrollBox", "spGroupViewer", 0, 0, 466, 440, C, 0, kTL},
    {"sbPictures", "TSarnScrollBox", "spGroupViewer", 0, 0, 466, 440, C, fHidden, kTL},
    {"sbPresentations", "TSarnScrollBox", "spGroupViewer", 0, 0, 466, 440, C, fHidden, kTL},
    // Tile templates.
    {"sNameBack", "TShape", "pDragPanelInfo", 0, 130, 180, 30, N, 0, kTL},
    {"iTopMarker", "TImage", "pDragPanelInfo", 0, 0, 16, 16, N, fHidden, kTL},
    {"ssDropMarker", "TShape", "pDragPanelInfo", 0, 0, 4, 160, N, fHidden, kTL},
    {"sDropMarkerSeqOrder", "TShape", "pDragPanelInfo", 176, 0, 4, 160, N, fHidden, kTL},
    {"lOrderChangedLabel", "TSarnLabel", "pDragPanelInfo", 4, 4, 60, 14, N, fHidden, kTL},
    {"sibCloseVisibleDeletable", "TSarnImageButton", "pDragPanelInfo", 154, 4, 22, 22, N, 0, kTL},
    {"sibPlaySequenceVisibleSequence", "TSarnImageButton", "pDragPanelInfo", 4, 104, 22, 22, N, 0, kTL},
    {"sibSetRecordingVisibleSequence", "TSarnImageButton", "pDragPanelInfo", 28, 104, 22, 22, N, 0, kTL},
    {"sibDuplicateVisibleDupable", "TSarnImageButton", "pDragPanelInfo", 52, 104, 22, 22, N, 0, kTL},
    {"sibExportVisibleSequence", "TSarnImageButton", "pDragPanelInfo", 76, 104, 22, 22, N, 0, kTL},
    {"sibImportVisibleImport", "TSarnImageButton", "pDragPanelInfo", 100, 104, 22, 22, N, 0, kTL},
    {"sibPresInfoVisibleInfo", "TSarnImageButton", "pDragPanelInfo", 124, 104, 22, 22, N, 0, kTL},
    {"sibHideVisibleHideable", "TSarnImageButton", "pDragPanelInfo", 148, 104, 22, 22, N, fToggle, kTL},
    {"ssTSearchMarker", "TSarnShape", "pDragPanelInfo", 166, 30, 10, 10, N, fHidden, kTL},
    {"sibPresentationFavoriteVisibleDupable", "TSarnImageButton", "pDragPanelInfo", 130, 4, 22, 22, N, fToggle, kTL},
    {"lCaption", "TSarnLabel", "pDragPanelInfo", 6, 136, 168, 18, N, 0, kTL},
    {"dgSessionLog", "TDrawGrid", "spSessionLog", 0, 0, 466, 596, C, 0, kTL},
    {"sDropBack", "TShape", "spDragTemplate", 0, 0, 160, 130, N, 0, kTL},
    {"sDropMarker", "TShape", "spDragTemplate", 0, 0, 4, 130, N, fHidden, kTL},
    {"lDropTitle", "TSarnLabel", "spDragTemplate", 4, 108, 152, 18, N, 0, kTL},
    {"ssSearchMarker", "TSarnShape", "spDragTemplate", 146, 4, 10, 10, N, fHidden, kTL},
    {"iDrop", "TImage", "spDragTemplate", 4, 4, 152, 100, N, fOpaque, kTL},
    {"sDecoration", "TSarnShape", "spDragTemplate", 4, 4, 12, 12, N, fHidden, kTL},
    {"iDropTitleScreen", "TImage", "spDragTemplate", 4, 104, 152, 24, N, fHidden, kTL},
    {"sibFavorite", "TSarnImageButton", "spDragTemplate", 134, 6, 20, 20, N, fToggle, kTL},
    {"sibThumbnailSmall", "TSarnImageButton", "spGroupViewerBar", 8, 4, 28, 28, N, 0, kTL},
    {"sibThumbnailMedium", "TSarnImageButton", "spGroupViewerBar", 40, 4, 28, 28, N, 0, kTL},
    {"sibThumbnailLarge", "TSarnImageButton", "spGroupViewerBar", 72, 4, 28, 28, N, 0, kTL},
    {"sibOpenAlbum", "TSarnImageButton", "spGroupViewerBar", 112, 4, 28, 28, N, 0, kTL},
    {"sibHidePictures", "TSarnImageButton", "spGroupViewerBar", 144, 4, 28, 28, N, 0, kTL},
    {"pSizeBorderL3", "TPanel", "spGroupViewerBar", 0, 0, 2, 36, L, fHidden, kTL},
    {"sbAlbums", "TScrollBox", "spAlbums", 0, 0, 466, 596, C, 0, kTL},
    {"fpAlbums", "TFlowPanel", "sbAlbums", 0, 0, 466, 400, T, 0, kTL},
    {"spNewAlbum", "TSarnPanel", "fpAlbums", 0, 0, 160, 130, N, 0, kTL},
    {"lNewAlbum", "TSarnLabel", "spNewAlbum", 8, 104, 144, 18, N, 0, kTL},
    {"sibNewAlbum", "TSarnImageButton", "spNewAlbum", 56, 32, 48, 48, N, 0, kTL},
    // The bar runs across the whole area, as wide as it is designed: its buttons keep to its right end.
    {"sibSessionCreate", "TSarnImageButton", "spSessionBar", 826, 0, 41, 42, N, 0, akTop | akRight},
    {"sibSessionDelete", "TSarnImageButton", "spSessionBar", 867, 0, 41, 42, N, 0, akTop | akRight},
    {"sibSessionStart", "TSarnImageButton", "spSessionBar", 908, 0, 41, 42, N, 0, akTop | akRight},
    {"sibSessionEnd", "TSarnImageButton", "spSessionBar", 949, 0, 41, 42, N, 0, akTop | akRight},
    {"psizeBorderL2", "TPanel", "spSessionBar", 0, 0, 2, 42, L, fHidden, kTL},
    {"sbSessionPreview", "TSarnScrollBox", "spSessionPreview", 0, 0, 466, 596, C, 0, kTL},
    {"pSessionTitle", "TSarnPanel", "sbSessionPreview", 8, 8, 440, 60, N, 0, kTL},
    {"pSessionNote", "TSarnPanel", "sbSessionPreview", 8, 76, 440, 120, N, 0, kTL},
    {"lSessionTitle", "TSarnLabel", "pSessionTitle", 8, 8, 340, 20, N, fBold, kTL},
    {"lSessionTime", "TSarnLabel", "pSessionTitle", 8, 32, 340, 16, N, fDim, kTL},
    {"bEditSessionTitle", "TButton", "pSessionTitle", 360, 16, 72, 26, N, 0, kTL},
    {"lSessionNoteName", "TSarnLabel", "pSessionNote", 8, 8, 300, 18, N, 0, kTL},
    {"iSessionNote", "TImage", "pSessionNote", 8, 30, 80, 60, N, 0, kTL},
    {"reDefaultNotes", "TRichEdit", "pSessionNote", 96, 30, 256, 80, N, 0, kTL},
    {"bEditNote", "TButton", "pSessionNote", 360, 30, 72, 26, N, 0, kTL},
    {"sAlbumBack", "TShape", "spAlbum", 0, 0, 180, 150, N, 0, kTL},
    {"albumlTitle", "TSarnLabel", "spAlbum", 6, 126, 168, 18, N, 0, kTL},
    {"iAlbum", "TImage", "spAlbum", 10, 10, 160, 110, N, 0, kTL},
    {"iFolderPreview", "TImage", "spAlbum", 10, 10, 160, 110, N, fHidden | fOpaque, kTL},
    {"sibDeleteFolder", "TSarnImageButton", "spAlbum", 152, 4, 22, 22, N, 0, kTR},
    {"sibHideFolder", "TSarnImageButton", "spAlbum", 128, 4, 22, 22, N, fToggle, kTL},
    {"iRecordSetting", "TImage", "pRecordSetting", 4, 4, 32, 32, N, 0, kTL},
    {"iRecordLoop", "TImage", "pRecordSetting", 40, 4, 32, 32, N, 0, kTL},
    {"iRecordClock", "TImage", "pRecordSetting", 76, 4, 32, 32, N, 0, kTL},
    {"lRepeatCount", "TLabel", "pRecordSetting", 112, 12, 30, 16, N, 0, kTL},
    {"sibRepeatDown", "TSarnImageButton", "pRecordSetting", 146, 8, 22, 22, N, 0, kTL},
    {"sibRepeatUp", "TSarnImageButton", "pRecordSetting", 172, 8, 22, 22, N, 0, kTL},
    {"pFeatureSetTemplate", "TPanel", "spFeatureSet", 8, 8, 200, 150, N, fHidden, kTL},
    {"sFeatureSetEdge", "TSarnShape", "pFeatureSetTemplate", 0, 0, 200, 150, N, 0, kTL},
    {"iFeatureSet", "TImage", "pFeatureSetTemplate", 0, 0, 200, 120, N, fOpaque, kTL},
    {"iFeaturesetNameBack", "TImage", "pFeatureSetTemplate", 0, 120, 200, 30, N, 0, kTL},
    {"lFeaturesetName", "TSarnLabel", "pFeatureSetTemplate", 6, 126, 188, 18, N, 0, kTL},
    {"iFeatureSetOverlay", "TImage", "pFeatureSetTemplate", 0, 0, 200, 120, N, fHidden, kTL},
    {"ssSSearchMarker", "TSarnShape", "pFeatureSetTemplate", 184, 4, 10, 10, N, fHidden, kTL},
    {"sFeaturesetUpdateCount", "TSarnShape", "pFeatureSetTemplate", 4, 4, 20, 16, N, fHidden, kTL},
    {"lFeaturesetUpdateCount", "TSarnLabel", "pFeatureSetTemplate", 6, 5, 16, 14, N, fHidden, kTL},
    {"sibFeatureSet", "TSarnImageButton", "pFeatureSetName", 4, 2, 28, 28, N, 0, kTL},
    {"sddFeatureName", "TSarnDropdown", "pFeatureSetName", 36, 4, 240, 24, N, 0, kTL},
    {"sPanelUpdateCount", "TSarnShape", "pPanelUpdateCount", 0, 0, 28, 18, N, 0, kTL},
    {"lPanelUpdateCount", "TSarnLabel", "pPanelUpdateCount", 4, 2, 20, 14, N, 0, kTL},
    // Control panel: a column on the right, its groups laid out by the window (see MainWindowControlPanel.cpp).
    // Along the top the menu, help and information buttons and the session buttons; in the middle the page
    // buttons, the presentation controls and the play controls; along the bottom the frame and circle controls.
    {"pSizeBorderB2", "TPanel", "spControl", 0, 702, 180, 2, B, fHidden, kTL},
    {"spCircleControl", "TSarnPanel", "spControl", 0, 630, 180, 72, B, 0, kTL},
    {"spFrameControl", "TSarnPanel", "spControl", 0, 668, 180, 32, B, 0, kTL},
    {"spMenuInfoHelp", "TSarnPanel", "spControl", 0, 0, 180, 40, T, 0, kTL},
    {"spSessionControl", "TSarnPanel", "spControl", 0, 40, 180, 40, T, 0, kTL},
    {"pSizeBorderR", "TSarnPanel", "spControl", 178, 80, 2, 588, R, fHidden, kTL},
    {"spPageControl", "TSarnPanel", "spControl", 0, 120, 178, 96, N, 0, akLeft | akTop | akRight},
    {"spSequenceControl", "TSarnPanel", "spControl", 0, 256, 178, 104, N, 0, akLeft | akTop | akRight},
    {"spMovieControl", "TSarnPanel", "spControl", 0, 400, 178, 96, N, 0, akLeft | akTop | akRight},
    {"pMovieDebug", "TPanel", "spControl", 0, 40, 176, 40, N, fHidden, kTL},
    {"pLiveMemoryStatus", "TPanel", "spControl", 0, 80, 176, 104, N, fHidden, kTL},
    {"pSizeCorner", "TPanel", "spControl", 164, 688, 16, 16, N, fHidden, akRight | akBottom},
    {"sibMenu", "TSarnImageButton", "spMenuInfoHelp", 42, 0, 32, 32, N, 0, kTL},
    {"sibInfo", "TSarnImageButton", "spMenuInfoHelp", 74, 0, 32, 32, N, 0, kTL},
    {"sibHelp", "TSarnImageButton", "spMenuInfoHelp", 106, 0, 32, 32, N, 0, kTL},
    {"sUpdateCount", "TImage", "spMenuInfoHelp", 42, 0, 18, 14, N, 0, kTL},
    {"lUpdateCount", "TSarnLabel", "spMenuInfoHelp", 44, 0, 14, 14, N, 0, kTL},
    {"sibSessionRecord", "TSarnImageButton", "spSessionControl", 20, 4, 32, 32, N, 0, kTL},
    {"sibSessionPreview", "TSarnImageButton", "spSessionControl", 58, 4, 32, 32, N, 0, kTL},
    {"sibSessionEdit", "TSarnImageButton", "spSessionControl", 90, 4, 32, 32, N, 0, kTL},
    {"sibSessionReport", "TSarnImageButton", "spSessionControl", 128, 4, 32, 32, N, 0, kTL},
    {"sibMovie", "TSarnImageButton", "spPageControl", 30, 8, 36, 36, N, 0, kTL},
    {"sibPicture", "TSarnImageButton", "spPageControl", 66, 8, 36, 36, N, 0, kTL},
    {"sibPresentation", "TSarnImageButton", "spPageControl", 102, 8, 36, 36, N, 0, kTL},
    {"sibPresentationLone", "TSarnImageButton", "spPageControl", 102, 8, 36, 36, N, fHidden, kTL},
    {"sibFavoriteControl", "TSarnImageButton", "spPageControl", 0, 52, 178, 36, N, fToggle, akLeft | akTop | akRight},
    {"sMovieChangeCount", "TImage", "spPageControl", 30, 8, 18, 14, N, 0, kTL},
    {"sPictureChangeCount", "TImage", "spPageControl", 66, 8, 18, 14, N, 0, kTL},
    {"sPresentationChangeCount", "TImage", "spPageControl", 102, 8, 18, 14, N, 0, kTL},
    {"lMovieChangeCount", "TSarnLabel", "spPageControl", 32, 8, 14, 14, N, 0, kTL},
    {"lPictureChangeCount", "TSarnLabel", "spPageControl", 68, 8, 14, 14, N, 0, kTL},
    {"lPresentationChangeCount", "TSarnLabel", "spPageControl", 104, 8, 14, 14, N, 0, kTL},
    {"sibAnimationBack", "TSarnImageButton", "spSequenceControl", 58, 0, 32, 32, N, 0, kTL},
    {"sibAnimationForward", "TSarnImageButton", "spSequenceControl", 90, 0, 32, 32, N, 0, kTL},
    {"lSequenceName", "TSarnLabel", "spSequenceControl", 8, 36, 162, 16, N, 0, kTL},
    {"lSequenceItemName", "TSarnLabel", "spSequenceControl", 8, 52, 162, 14, N, fDim, kTL},
    {"iSequenceTrackerBackgroundL", "TImage", "spSequenceControl", 12, 76, 2, 4, N, 0, kTL},
    {"iSequenceTrackerBackgroundM", "TImage", "spSequenceControl", 14, 76, 150, 4, N, 0, kTL},
    {"iSequenceTrackerBackgroundH", "TImage", "spSequenceControl", 164, 76, 2, 4, N, 0, kTL},
    {"iSequenceTrackerProgress", "TImage", "spSequenceControl", 13, 76, 0, 4, N, 0, kTL},
    {"stSequenceTracker", "TSarnTracker", "spSequenceControl", 12, 72, 12, 12, N, 0, kTL},
    {"slSequenceProgress", "TSarnLabel", "spSequenceControl", 8, 86, 162, 14, N, fDim, kTL},
    {"iPlayControlBackground", "TImage", "spMovieControl", 8, 0, 164, 96, N, 0, kTL},
    {"sibPlay", "TSarnImageButton", "spMovieControl", 24, 8, 48, 48, N, 0, kTL},
    {"sibLoop", "TSarnImageButton", "spMovieControl", 24, 56, 32, 32, N, 0, kTL},
    {"iTortoiseHareDim", "TImage", "spMovieControl", 88, 8, 24, 48, N, fHidden, kTL},
    {"iTortoiseHare", "TImage", "spMovieControl", 88, 8, 24, 48, N, 0, kTL},
    {"iSpeedBackground", "TImage", "spMovieControl", 113, 8, 44, 48, N, 0, kTL},
    {"stSpeedTracker", "TSarnTracker", "spMovieControl", 113, 25, 14, 14, N, 0, kTL},
    {"sibFrameBack", "TSarnImageButton", "spFrameControl", 58, 0, 32, 32, N, 0, kTL},
    {"sibFrameForward", "TSarnImageButton", "spFrameControl", 90, 0, 32, 32, N, 0, kTL},
    {"iCircleControl", "TImage", "spCircleControl", 58, 0, 64, 64, N, 0, kTL},
    {"stCircleTracker", "TSarnTracker", "spCircleControl", 58, 0, 12, 12, N, 0, kTL},
    {"iSizeCorner", "TImage", "pSizeCorner", 0, 0, 16, 16, N, 0, kTL},
    {"lDT", "TSarnLabel", "pMovieDebug", 4, 4, 60, 14, N, 0, kTL},
    {"lAT", "TSarnLabel", "pMovieDebug", 4, 18, 60, 14, N, 0, kTL},
    {"lVT", "TSarnLabel", "pMovieDebug", 4, 32, 60, 14, N, 0, kTL},
    {"lMovieData", "TSarnLabel", "pMovieDebug", 70, 4, 100, 14, N, 0, kTL},
    {"lDecodeData", "TSarnLabel", "pMovieDebug", 70, 18, 100, 14, N, 0, kTL},
    {"lMovieDebugCounter", "TSarnLabel", "pMovieDebug", 70, 32, 100, 14, N, 0, kTL},
    {"slMemoryStatus", "TSarnLabel", "pLiveMemoryStatus", 4, 4, 168, 14, N, 0, kTL},
    {"iCacheMap", "TImage", "pLiveMemoryStatus", 4, 20, 168, 50, N, 0, kTL},
};

// A component owned by the form, under its name.
template <class T> T* NewNamed(TComponent* Owner, const char* Name) {
  // The name is what Form->Named finds the component by later, so BuildMenu, BuildVelmoraControls
  // and BuildVelmoraForm reach actions, parents and dialogs through it.
  auto* c = new T(Owner);
  c->SetName(QString::fromLatin1(Name));
  return c;
}

// The control of a class, in the program's colours.
TControl* StandIn(const QString& cls, TComponent* owner) {
  // The session log grid is the only TDrawGrid in kForm, so its set-up is made here rather than in
  // Style.
  if (cls == "TDrawGrid") {
    // The session log: one fixed row and no fixed column, drawn by its owner row by row.
    auto* g = new TDrawGrid(owner);
    // Four columns, none fixed, and the first row fixed as the header; the rows below it scroll.
    g->SetColCount(4);
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    // Row selection is added to the grid's existing options, so a click selects the whole row
    // instead of one cell.
    g->SetOptions(g->Options() | goRowSelect);
    // Only a vertical scroll bar: the four columns are meant to fit the grid's width.
    g->SetScrollBars(TScrollStyle::ssVertical);
    // With default drawing off the grid paints no cell text itself; its owner must draw each cell.
    g->SetDefaultDrawing(false);
    return g;
  }
  // Both label classes share this set-up; a TSarnLabel is held as a TLabel, so it has to derive
  // from it.
  if (cls == "TSarnLabel" || cls == "TLabel") {
    TLabel* l = cls == "TSarnLabel" ? new TSarnLabel(owner) : new TLabel(owner);
    // Auto-size off keeps each label at its designed width, and the end ellipsis cuts longer text;
    // a long title in lTitle's 574 pixels ends in an ellipsis instead of running under the search
    // box.
    l->SetAutoSize(false);
    // A transparent label shows its parent's colour behind its text, so one label fits on
    // panel-coloured and area-coloured parents alike.
    l->SetTransparent(true);
    l->SetEllipsisPosition(TEllipsisPosition::epEndEllipsis);
    return l;
  }
  // A tracker is built through the image button path and held as one, so it gets the same hover
  // mode, transparency and hand cursor, and Style gives it a picture strip like any button.
  if (cls == "TSarnImageButton" || cls == "TSarnTracker") {
    TSarnImageButton* b = cls == "TSarnTracker" ? new TSarnTracker(owner) : new TSarnImageButton(owner);
    b->SetButtonOver(TSarnImageButtonOver::siboAuto);
    b->SetTransparent(true);
    b->SetCursor(crHandPoint);
    return b;
  }
  if (cls == "TImage") {
    auto* i = new TImage(owner);
    // Centred, proportional and stretched, a picture fills its bounds as far as its aspect ratio
    // lets; Style turns Proportional off for the artwork that is meant to stretch.
    i->SetCenter(true);
    i->SetProportional(true);
    i->SetStretch(true);
    // Transparent by default; Style turns this off again for the entries marked fOpaque, such as
    // iDrop, iFeatureSet and iFolderPreview.
    i->SetTransparent(true);
    return i;
  }
  if (cls == "TSarnSearch") return new TSarnSearch(owner);
  if (cls == "TSarnDropdownBox") return new TSarnDropdownBox(owner);
  if (cls == "TSarnShape") return new TSarnShape(owner);
  if (cls == "TShape") return new TShape(owner);
  if (cls == "TScrollBox") return new TScrollBox(owner);
  if (cls == "TSarnScrollBox") return new TSarnScrollBox(owner);
  // sddFeatureName is the only TSarnDropdown in kForm, which is why its arrow artwork is named
  // outright here rather than from the control's name.
  if (cls == "TSarnDropdown") {
    // The button's picture: the artwork named after the drop-down, at the size of a small icon.
    auto* d = new TSarnDropdown(owner);
    TPicture arrow;
    // The arrow is rendered 16 by 16, whatever the drop-down's own height of 24.
    arrow.Bitmap()->SetImage(RenderShellArt(QStringLiteral("sddFeatureNameButton"), 16, 16));
    d->SetDropdownImage(&arrow);
    return d;
  }
  if (cls == "TFlowPanel") return new TFlowPanel(owner);
  if (cls == "TSplitter") return new TSplitter(owner);
  if (cls == "TMemo") return new TMemo(owner);
  // reDefaultNotes is the only rich edit in kForm.
  if (cls == "TRichEdit") {
    // The preview's notes, read only.
    auto* r = new TRichEdit(owner);
    r->SetReadOnly(true);
    return r;
  }
  if (cls == "TButton") return new TButton(owner);
  if (cls == "TWebBrowser") return new TWebBrowser(owner);
  // TSarnPanel and TPanel.
  TPanel* p = cls == "TSarnPanel" ? new TSarnPanel(owner) : new TPanel(owner);
  // No bevel and no caption, so a panel is a flat block of its colour; pDebugTop is the one panel
  // whose caption is turned back on after the build.
  p->SetBevelOuter(TPanelBevel::bvNone);
  p->SetShowCaption(false);
  // Without the parent's background the panel paints the colour Style gives it, which is how the
  // fBlack panels differ from the others.
  p->SetParentBackground(false);
  return p;
}

// A strip of Frames square frames drawn from the artwork Name, each Size high.
TPicture* ArtStrip(TPicture& Picture, const QString& Name, int Size, int Frames) {
  // The strip is Size * Frames wide and Size high; the search box at its height of 38 gets
  // 32-pixel frames, so four frames make a 128 by 32 image.
  Picture.Bitmap()->SetImage(RenderShellArt(Name, Size * Frames, Size));
  // Returning the picture lets the caller pass the call straight into a setter; the same picture
  // is refilled by the next ArtStrip call.
  return &Picture;
}

// The search box and the search summary: rounded boxes on the panel colour with the accent's edge,
// their buttons drawn from the artwork named after the box.
void StyleSearchBoxes(TControl* c) {
  // Button frames are 6 pixels less than the box's height: 38 gives 32 for ssSearch.
  const int button = c->Height() - 6;
  // One picture serves both strips of the search box, refilled by ArtStrip before each setter
  // takes it.
  TPicture picture;
  // Only the two search classes are changed; for every other control both casts fail and nothing
  // happens, which is why Style can call this for each control.
  if (auto* s = dynamic_cast<TSarnSearch*>(c)) {
    s->SetShape(TShapeType::stRoundRect);
    s->Brush()->SetColor(kPanel);
    s->Pen()->SetColor(kEdge);
    s->SetButtonBackground(kEdge);
    s->SetButtonSpacing(2);
    s->SetListColor(kPanel);
    // The list copies the control's font; Style sets that font before it calls this, so the list
    // shows the same face, size and colour.
    s->ListFont()->Assign(c->Font());
    s->ListSelectedBrush()->SetColor(kAccent);
    s->ListSelectedPen()->SetColor(kText);
    // The button art is named after the control plus Button, so ssSearch uses the artwork
    // ssSearchButton, in four frames.
    s->SetButtonImage(ArtStrip(picture, c->Name() + "Button", button, 4));
    s->SetButtonImageCount(4);
    // The clear button's art is the control's name plus Clear, again four frames of the same size
    // as the button's.
    s->SetXImage(ArtStrip(picture, c->Name() + "Clear", button, 4));
    s->SetXImageCount(4);
  } else if (auto* d = dynamic_cast<TSarnDropdownBox*>(c)) {
    d->SetShape(TShapeType::stRoundRect);
    d->Brush()->SetColor(kPanel);
    d->Pen()->SetColor(kEdge);
    d->SetButtonBackground(kEdge);
    d->SetButtonSpacing(2);
    // The summary's button frames are 4 pixels less than its height: bddbSearchSummary at 38 gets
    // 34-pixel frames, so seven frames make a 238 by 34 strip.
    d->SetButtonImage(ArtStrip(picture, c->Name() + "Button", c->Height() - 4, 7));
    d->SetButtonImageCount(7);
    d->DropdownBrush()->SetColor(kPanel);
    d->DropdownPen()->SetColor(kEdge);
    // Plain drop-down text copies the control's font, set by Style just before this call.
    d->DropdownFont()->Assign(c->Font());
    // The link font starts as a copy of the control's font and then becomes underlined in the
    // accent colour.
    d->DropdownLinkFont()->Assign(c->Font());
    d->DropdownLinkFont()->SetColor(kAccent);
    d->DropdownLinkFont()->SetStyle(fsUnderline);
    // The hover font copies the link font after its colour and underline are set, then only its
    // colour changes to the text colour; copying it earlier would lose the underline.
    d->DropdownLinkOverFont()->Assign(d->DropdownLinkFont());
    d->DropdownLinkOverFont()->SetColor(kText);
    // The drop-down keeps a 6-pixel border round its content.
    d->SetDropdownBorder(6);
  }
}

// Colours, fonts and artwork for one control; the build loop calls it after the control has its
// bounds and parent, so the art is rendered at the designed width and height.
void Style(TControl* c, const QString& cls, unsigned flags) {
  // Parent colour is turned off so that the colour set next stays the control's own.
  c->SetParentColor(false);
  // Panels in the panel colour unless marked black; every other control (and stand-in) on the area colour.
  c->SetColor((cls == "TSarnPanel" || cls == "TPanel") && !(flags & fBlack) ? kPanel : kArea);
  // Parent font off as well, so each control keeps the face, size and colour set here.
  c->SetParentFont(false);
  c->Font()->SetName(QStringLiteral("Segoe UI"));
  // fBold gives 11 point, anything else 9; lTitle and the panel titles are the bold ones.
  c->Font()->SetSize(flags & fBold ? 11 : 9);
  c->Font()->SetColor(flags & fDim ? kDimText : kText);
  if (flags & fBold) c->Font()->SetStyle(fsBold);
  // Image buttons and trackers both match this cast, as a tracker derives from the image button.
  if (auto* b = dynamic_cast<TSarnImageButton*>(c)) {
    // fToggle turns on the button's automatic state, so the entries marked with it, such as
    // sibMovieFlip and sibFavoriteControl, cycle their state with each click.
    b->SetAutoState(flags & fToggle);
    // The strip is rendered from the control's name at its designed size; sibClose, for example,
    // gets strip frames of 28 by 28.
    const QImage strip = RenderShellButtonStrip(c->Name(), c->Width(), c->Height());
    // A null image leaves the button's picture and image count as StandIn left them.
    if (!strip.isNull()) {
      b->Pictures()->Bitmap()->SetImage(strip);
      // The count tells the button how many frames the strip is cut into, one per visual state.
      b->SetImageCount(ShellButtonStripFrames);
    }
  } else if (auto* i = dynamic_cast<TImage*>(c)) {
    // Opaque images draw their corner colour as it is instead of taking it for transparency.
    if (flags & fOpaque) i->SetTransparent(false);
    const QImage art = RenderShellArt(c->Name(), c->Width(), c->Height());
    // When no artwork exists under the name the image stays empty, as do the hidden templates
    // without art.
    if (!art.isNull()) i->Picture()->Bitmap()->SetImage(art);
    // Artwork that ShellArtStretches names fills its bounds without keeping its aspect ratio, for
    // example a track background drawn long and thin.
    if (ShellArtStretches(c->Name())) i->SetProportional(false);
  }
  // Called for every control, last, so the search boxes' list and drop-down fonts copy the font
  // set above.
  StyleSearchBoxes(c);
}

// One action of alMain; BuildActions turns each row into a TAction owned by the form.
struct TActionEntry {
  const char* Name;
  const char* Category;
  const char* Caption;
  const char* Hint;
  const char* Keys; // the shortcut, then secondary shortcut texts, separated by "|"
  unsigned Flags;   // aAuto, aChecked
  // Actions with AutoCheck and the same nonzero group behave as one choice: the three thumbnail
  // sizes share group 2, the shapes group 9 and the locations group 8.
  int GroupIndex, Tag, StatsTag;
  // Only aDeleteGroup carries a keyword, holding two parts separated by ";"; the others pass an
  // empty text.
  const char* HelpKeyword;
};
// aChecked is set only on aThumbnailSmall, so small thumbnails are the starting choice of their
// group.
enum : unsigned { aAuto = 1, aChecked = 2 };

const TActionEntry kActions[] = {
    {"aClose", "System", "&Close", "Close", "Alt+F4", 0, 0, 0, 0, ""},
    {"aPlay", "MovieControl", "Play", "Play animation", "Ctrl+P|P", 0, 0, 0, 0, ""},
    {"aLoop", "MovieControl", "Loop", "Loop", "Ctrl+L|L", 0, 0, 0, 0, ""},
    {"aFrameForward", "MovieControl", "Frame Forward", "Forward one frame", "Ctrl+Right|Right", 0, 0, 0, 0, ""},
    {"aFrameBack", "MovieControl", "Frame Back", "Backward one frame", "Ctrl+Left|Left", 0, 0, 0, 0, ""},
    {"aItemForward", "MovieControl", "Next Item", "Next animation/picture", "F12", 0, 0, 0, 0, ""},
    {"aItemBack", "MovieControl", "Previous Item", "Previous animation/picture", "F11|PageUp", 0, 0, 0, 0, ""},
    {"aSessionRecord", "Session", "Record", "Start/stop session recording", "Alt+S", aAuto, 0, 0, 0, ""},
    {"aSessionPreview", "Session", "&Preview Session Report", "Edit session recording on/off", "Ctrl+E", aAuto, 1, 0, 0,
     ""},
    {"aSessionLog", "Session", "&Edit Session Log", "Session event log on/off", "Alt+E", aAuto, 1, 0, 0, ""},
    {"aViewAnimations", "View", "Animation", "Animation panel on/off", "Ctrl+A", aAuto, 1, 0, 0, ""},
    {"aViewPictures", "View", "View Picture", "Picture panel on/off", "Ctrl+I", aAuto, 1, 0, 0, ""},
    {"aViewAlbums", "View", "View Album", "Album panel on/off", "Alt+A", aAuto, 1, 0, 0, ""},
    {"aViewInfo", "View", "Information Pane", "Information pane on/off", "Alt+I", aAuto, 0, 0, 0, ""},
    {"aMaximize", "System", "&Maximize", "Maxmimize/Restore", "", aAuto, 0, 0, 0, ""},
    {"aMinimize", "System", "&Minimize", "Minimize", "", 0, 0, 0, 0, ""},
    {"aMenuOptions", "Menu", "&Options...", "", "Alt+O", 0, 0, 0, 0, ""},
    {"aViewHelp", "View", "&Help", "Help on/off", "F1", aAuto, 0, 0, 0, ""},
    {"aViewUserGuide", "View", "User &Guide", "", "Alt+F1", 0, 0, 0, 0, ""},
    {"aMenuAbout", "Menu", "&About...", "", "", 0, 0, 0, 0, ""},
    {"aFullScreen", "Menu", "&Full Screen", "", "Ctrl+F9", aAuto, 0, 1, 0, ""},
    {"aDebugShowXML", "Debug", "Show &XML", "", "", 0, 0, 1, 0, ""},
    {"aViewNone", "View", "Main Screen", "", "Ctrl+M", 0, 1, 1, 0, ""},
    {"aThumbnailSmall", "Presentations", "Small Thumbnails", "Use small thumbnails", "", aAuto | aChecked, 2, 0, 0, ""},
    {"aThumbnailMedium", "Presentations", "Medium Thumbnails", "Use medium thumbnails", "", aAuto, 2, 0, 0, ""},
    {"aThumbnailLarge", "Presentations", "Large Thumbnails", "Use large thumbnails", "", aAuto, 2, 0, 0, ""},
    {"aDebugShow", "Debug", "Debug", "", "", aAuto, 0, 1, 0, ""},
    {"aNewAlbum", "Presentations", "New Album...", "Add picture album", "Alt+N", 0, 0, 0, 0, ""},
    {"aSessionLogSaveAs", "Debug", "Save Session As...", "", "", 0, 0, 1, 0, ""},
    {"aSessionlogSave", "Debug", "Save Session", "", "Shift+F12", 0, 0, 1, 0, ""},
    {"aSessionLogOpen", "Debug", "Open Session...", "", "Ctrl+F12", 0, 0, 1, 0, ""},
    {"aSessionLogClear", "Session", "Clear &Session Now", "", "", 0, 0, 1, 0, ""},
    {"aKeyDown", "KeyBoardShortcut", "KeyDown", "", "Down", 0, 0, 0, 0, ""},
    {"aKeyUp", "KeyBoardShortcut", "Keyup", "", "Up", 0, 0, 0, 0, ""},
    {"aSessionStart", "Session", "Mark Start of Session", "Add a session start point", "#DB", 0, 0, 0, 0, ""},
    {"aSessionEnd", "Session", "Mark End of Session", "Add a session end point", "#DD", 0, 0, 0, 0, ""},
    {"aSessionSave", "Session", "Save This Session", "", "", 0, 0, 0, 0, ""},
    {"aSessionUp", "Session", "Up", "", "", 0, 0, 0, 0, ""},
    {"aSessionDown", "Session", "Down", "", "", 0, 0, 0, 0, ""},
    {"aSessionNotes", "Session", "Edit Session Notes...", "", "Ctrl+N", 0, 0, 0, 0, ""},
    {"aSessionReport", "Session", "Session &Report", "Produce session report - email/save/print/preview", "Alt+P", 0, 0,
     0, 0, ""},
    {"aUpdates", "Menu", "&Updates", "", "Ctrl+U", 0, 0, 0, 0, ""},
    {"aSysMenu", "System", "System Menu", "System menu", "", 0, 0, 0, 0, ""},
    {"aMenu", "Menu", "Menu", "", "Alt+M", aAuto, 0, 0, 0, ""},
    {"aMenuHideUserImages", "Menu", "Hide user-added pictures", "", "Ctrl+H", aAuto, 0, 0, 0, ""},
    {"aFaster", "MovieControl", "Faster", "", "Ctrl+#BB|Ctrl+Num Plus", 0, 0, 0, 0, ""},
    {"aSlower", "MovieControl", "Slower", "", "Ctrl+#BD|Ctrl+Num Sub", 0, 0, 0, 0, ""},
    {"aSessionInsert", "Session", "Insert Session", "Add session marker", "", 0, 0, 0, 0, ""},
    {"aSessionDelete", "Session", "Delete Session", "Remove session marker", "", 0, 0, 0, 0, ""},
    {"aDeleteGroup", "Presentations", "Delete Presentation...", "Delete Presentation", "", 0, 0, 0, 0,
     "SEQUENCE:Delete Presentation;ALBUM:Remove album"},
    {"aExportSequence", "Presentations", "Export Presentation...", "Export Presentation", "", 0, 0, 0, 0, ""},
    {"aImportSequences", "Presentations", "Import Presentations...", "Import Presentation", "", 0, 0, 0, 0, ""},
    {"aExportSequences", "Presentations", "Export Presentations...", "", "", 0, 0, 0, 4, ""},
    {"aDuplicateSequence", "Presentations", "Duplicate Presentation", "Duplicate Presentation", "", 0, 0, 0, 5, ""},
    {"aPlaybackSettings", "Presentations", "Playback Settings", "Auto-play settings", "", 0, 0, 0, 6, ""},
    {"aPlaySequence", "Presentations", "Play Presentation", "Start Presentation auto-play", "", 0, 0, 0, 7, ""},
    {"aAppendSequence", "Presentations", "Import and Append Presentation...", "Import and append Presentation", "", 0,
     0, 0, 3, ""},
    {"aViewUsageData", "Misc", "View &usage data", "", "", 0, 0, 0, 0, ""},
    {"aClearUsageData", "Misc", "Clear usage data", "", "", 0, 0, 0, 0, ""},
    {"aSendUsageData", "Misc", "Send usage data", "", "", 0, 0, 0, 0, ""},
    {"aViewFile", "Debug", "View file...", "", "", 0, 0, 1, 0, ""},
    {"aViewPresInfo", "View", "Presentation Information", "Presentation Information on/off", "Alt+Q", 0, 0, 0, 2, ""},
    {"aViewPresentations", "View", "Presentation", "Presentation Template panel on/off", "Ctrl+T", aAuto, 1, 0, 0, ""},
    {"aContextTagItem", "Context", "Tag item", "", "", aAuto, 0, 0, 0, ""},
    {"aContextSelectColor", "Context", "Color...", "", "", 0, 0, 0, 0, ""},
    {"aShapeCircle", "Context", "Circle", "", "", aAuto, 9, 0, 0, ""},
    {"aShapeSquare", "Context", "Square", "", "", aAuto, 9, 0, 0, ""},
    {"aShapeNW", "Context", "NW Triangle", "", "", aAuto, 9, 0, 0, ""},
    {"aShapeSW", "Context", "SW Triangle", "", "", aAuto, 9, 0, 0, ""},
    {"aShapeSE", "Context", "SE Triangle", "", "", aAuto, 9, 0, 0, ""},
    {"aShapeNE", "Context", "NE Triangle", "", "", aAuto, 9, 0, 0, ""},
    {"aShapeTopLeft", "Context", "Top Left", "", "", aAuto, 8, 0, 0, ""},
    {"aShapeTopRight", "Context", "Top Right", "", "", aAuto, 8, 0, 0, ""},
    {"aShapeBottomRight", "Context", "Bottom Right", "", "", aAuto, 8, 0, 0, ""},
    {"aShapeBottomLeft", "Context", "Bottom Left", "", "", aAuto, 8, 0, 0, ""},
    {"aHideFolder", "Presentations", "Hide Folders", "Hide/unhide these pictures", "", 0, 0, 0, 1, ""},
    {"aWhatsNew", "Menu", "What's New", "", "", 0, 0, 0, 0, ""},
    {"aStop", "MovieControl", "Stop", "", "", 0, 0, 0, 0, ""},
    {"aMovieInfo", "Debug", "Movie Info...", "", "", 0, 0, 1, 0, ""},
    {"aSupportLibraryInfo", "Debug", "Support Library Info...", "", "", 0, 0, 1, 0, ""},
    {"aMemoryUsage", "Debug", "Memory usage", "", "", 0, 0, 1, 0, ""},
    {"aSearch", "Menu", "aFind", "", "Ctrl+F", aAuto, 0, 0, 0, ""},
    {"aViewFeatureSet", "View", "aViewFeatureSet", "Presentation Templates panel", "Alt+F", 0, 0, 0, 0, ""},
    {"aMovieDebugInfo", "Debug", "Movie Debug Info", "", "", aAuto, 0, 1, 0, ""},
    {"aWindowInfo", "Debug", "Window Info...", "", "", 0, 0, 1, 0, ""},
    {"aException", "Debug", "Raise exception...", "Generate an exception", "", 0, 0, 1, 0, ""},
    {"aViewBack", "View", "Back", "Close movie", "Ctrl+F4", 0, 0, 0, 0, ""},
};

// "Ctrl+#BB" names a key by its virtual-key code in hexadecimal.
TShortCut KeyText(const QString& text) {
  // Keys written with "#" are read here rather than by the library's text parser.
  const int hash = text.indexOf('#');
  // Without "#" the library parses the text, as for "Ctrl+P" or "F12".
  if (hash < 0) return TextToShortCut(text);
  // The hex digits after "#" are the key's code: "Ctrl+#BB" gives the code 0xBB.
  const TShortCut key = TShortCut(text.mid(hash + 1).toUInt(nullptr, 16));
  // "#DB" alone is just the code; otherwise the prefix is parsed with "A" added ("Ctrl+" becomes
  // "Ctrl+A"), the mask keeps its modifier bits in the high byte, and the code fills the low byte.
  return hash == 0 ? key : TShortCut(TextToShortCut(text.left(hash) + "A") & 0xFF00) | key;
}

// Creates every action of kActions in table order, all owned by the form and listed in alMain.
void BuildActions(TForm* Form, TActionList* list) {
  for (const TActionEntry& e : kActions) {
    auto* a = NewNamed<TAction>(Form, e.Name);
    a->SetActionList(list);
    a->SetCategory(QString::fromLatin1(e.Category));
    a->SetCaption(QString::fromUtf8(e.Caption));
    a->SetHint(QString::fromUtf8(e.Hint));
    // Empty parts are skipped, so an empty Keys text gives an empty list and the action keeps no
    // shortcut.
    const QStringList keys = QString::fromLatin1(e.Keys).split('|', Qt::SkipEmptyParts);
    // The first key is the main shortcut and goes through KeyText, so it may use the "#" form.
    if (!keys.isEmpty()) a->SetShortCut(KeyText(keys.first()));
    // Later keys are added as text to the secondary shortcuts, without KeyText: "Ctrl+P|P" gives
    // aPlay the main Ctrl+P and the secondary "P".
    for (int i = 1; i < keys.size(); ++i)
      a->SecondaryShortCuts() << keys[i];
    // AutoCheck from aAuto lets the action flip its own checked state when run, which the linked
    // buttons then show.
    a->SetAutoCheck(e.Flags & aAuto);
    a->SetGroupIndex(e.GroupIndex);
    // Checked comes after the group index, so aThumbnailSmall starts checked within group 2.
    a->SetChecked(e.Flags & aChecked);
    // Tag 1 marks aFullScreen, aViewNone and the Debug actions; all others keep 0.
    a->SetTag(e.Tag);
    a->SetStatsTag(e.StatsTag);
    // Empty for every action but aDeleteGroup.
    a->SetHelpKeyword(QString::fromLatin1(e.HelpKeyword));
  }
}

// The buttons linked to an action of the form.
const char* const kButtonActions[][2] = {
    {"sibClose", "aClose"},
    {"sibMaximize", "aMaximize"},
    {"sibMinimize", "aMinimize"},
    {"sibSysMenu", "aSysMenu"},
    {"sibPlay", "aPlay"},
    {"sibLoop", "aLoop"},
    {"sibFrameBack", "aFrameBack"},
    {"sibFrameForward", "aFrameForward"},
    {"sibMenu", "aMenu"},
    {"sibHelp", "aViewHelp"},
    {"sibInfo", "aViewInfo"},
    {"sibSessionRecord", "aSessionRecord"},
    {"sibSessionPreview", "aSessionPreview"},
    {"sibSessionEdit", "aSessionLog"},
    {"sibSessionReport", "aSessionReport"},
    {"sibSessionCreate", "aSessionInsert"},
    {"sibSessionDelete", "aSessionDelete"},
    {"sibSessionStart", "aSessionStart"},
    {"sibSessionEnd", "aSessionEnd"},
    {"sibMovie", "aViewAnimations"},
    {"sibPicture", "aViewPictures"},
    {"sibPresentation", "aViewPresentations"},
    {"sibPresentationLone", "aViewPresentations"},
    {"sibAnimationBack", "aItemBack"},
    {"sibAnimationForward", "aItemForward"},
    {"sibNewAlbum", "aNewAlbum"},
    {"sibThumbnailSmall", "aThumbnailSmall"},
    {"sibThumbnailMedium", "aThumbnailMedium"},
    {"sibThumbnailLarge", "aThumbnailLarge"},
    {"sibOpenAlbum", "aNewAlbum"},
    {"sibHidePictures", "aMenuHideUserImages"},
};

// The pop-up menus: each item runs the action of its role; "-" is a separator, and an entry whose action
// begins with ">" opens a sub-menu holding the entries up to the next "<".
struct TMenuEntry {
  // The menu item's name; the "<" rows leave it empty because they create no item.
  const char* Name;
  // An action's name, "-" for a separator, ">" to open a sub-menu, or "<" to close the open one.
  const char* Action;
  const char* Caption; // only where the item's own caption differs from its action's
};

// The main menu: options and views, import and export, notes, help, updates and closing, then the
// diagnostics and session-file commands, each group after a separator.
const TMenuEntry kMainMenu[] = {
    {"mMainOptions", "aMenuOptions", ""},
    {"N1", "-", ""},
    {"mMainMainScreen", "aViewNone", ""},
    {"mMainFullScreen", "aFullScreen", ""},
    {"mMainHidePictures", "aMenuHideUserImages", ""},
    {"N2", "-", ""},
    {"mExportSequence", "aExportSequences", ""},
    {"mImportSequence", "aImportSequences", ""},
    {"N3", "-", ""},
    {"mMainEditNotes", "aSessionNotes", ""},
    {"N4", "-", ""},
    {"mMainHelp", "aViewHelp", ""},
    {"mMainUG", "aViewUserGuide", ""},
    {"mWhatsNew", "aWhatsNew", ""},
    {"mMainAbout", "aMenuAbout", ""},
    {"N5", "-", ""},
    {"mMainUpdates", "aUpdates", ""},
    {"N6", "-", ""},
    {"mMainClose", "aClose", ""},
    {"N7", "-", ""},
    {"MovieInfo1", "aMovieInfo", ""},
    {"mMemoryusage", "aMemoryUsage", "Memory usage..."},
    {"VideoDebugInfo1", "aMovieDebugInfo", ""},
    {"SupportLibraryInfo1", "aSupportLibraryInfo", ""},
    {"mMainShowXML", "aDebugShowXML", ""},
    {"mMainDebug", "aDebugShow", ""},
    {"mViewFile", "aViewFile", ""},
    {"mWindowInfo", "aWindowInfo", ""},
    {"mRaiseException", "aException", ""},
    {"N8", "-", ""},
    {"mMainOpensession", "aSessionLogOpen", ""},
    {"mMainSavesession", "aSessionlogSave", ""},
    {"mMainSavesessionas", "aSessionLogSaveAs", ""},
    {"mMainClearsession", "aSessionLogClear", ""},
};
// The system menu of the title bar's button, with four items that reuse the window actions.
const TMenuEntry kSysMenu[] = {{"mClose", "aClose", ""},
                               {"mMinimize", "aMinimize", ""},
                               {"mMaximize", "aMaximize", ""},
                               {"mAbout", "aMenuAbout", ""}};
// The context menu: tagging, the Shape and Location sub-menus built from ">" and "<", and colour
// selection.
const TMenuEntry kContextMenu[] = {
    {"Addtag1", "aContextTagItem", ""},
    {"N9", "-", ""},
    {"Shape1", ">", "Shape"},
    {"Circle1", "aShapeCircle", ""},
    {"Square1", "aShapeSquare", ""},
    {"NWTriangle1", "aShapeNW", ""},
    {"NETriangle1", "aShapeNE", ""},
    {"SETriangle1", "aShapeSE", ""},
    {"SWTriangle1", "aShapeSW", ""},
    {"", "<", ""},
    {"Location1", ">", "Location"},
    {"opLeft1", "aShapeTopLeft", ""},
    {"opRight1", "aShapeTopRight", ""},
    {"BottomRight1", "aShapeBottomRight", ""},
    {"BottomLeft1", "aShapeBottomLeft", ""},
    {"", "<", ""},
    {"Selectcolor1", "aContextSelectColor", ""},
};

// Builds one pop-up menu named Name; into is the item list new entries join, starting at the
// menu's root.
template <size_t N> void BuildMenu(TForm* Form, const char* Name, const TMenuEntry (&Entries)[N]) {
  // The root items of the new menu; a ">" entry later moves into below it.
  TMenuItem* into = NewNamed<TPopupMenu>(Form, Name)->Items();
  for (const TMenuEntry& e : Entries) {
    const QString action = QString::fromLatin1(e.Action);
    // "<" climbs back to the parent level and creates nothing, so each ">" needs a matching "<"
    // for later entries to land at the right level.
    if (action == "<") {
      into = into->Parent();
      continue;
    }
    // Separators and sub-menu headers get an item too; only "<" does not.
    auto* item = NewNamed<TMenuItem>(Form, e.Name);
    // A caption of "-" makes the item a separator.
    if (action == "-")
      item->SetCaption(action);
    else if (action != ">")
      item->SetAction(Form->Named<TAction>(action));
    // Set after the action, the explicit caption replaces the action's: mMemoryusage shows "Memory
    // usage..." and Shape1 gets its "Shape".
    if (*e.Caption) item->SetCaption(QString::fromLatin1(e.Caption));
    into->Add(item);
    // After a ">" item is added, later entries go into it: Circle1 to SWTriangle1 land under
    // Shape1, then "<" returns to the root for Location1.
    if (action == ">") into = item;
  }
}

// A named timer of the form; only tSequenceTracker is built enabled, and the others wait for their
// features to start them.
void BuildTimer(TForm* Form, const char* Name, unsigned Interval, bool Enabled) {
  auto* timer = NewNamed<TTimer>(Form, Name);
  timer->SetEnabled(Enabled);
  timer->SetInterval(Interval);
}

// TDialog is an open or a save dialog; either is held as a TOpenDialog, so the save dialog derives
// from it.
template <class TDialog>
void BuildDialog(TForm* Form, const char* Name, const char* Title, const char* Filter, const char* Ext,
                 TOpenOptions Options) {
  TOpenDialog* d = NewNamed<TDialog>(Form, Name);
  d->SetTitle(QString::fromLatin1(Title));
  // The filter holds text and pattern pairs separated by "|", for example "Session
  // Recording|*.mvx".
  d->SetFilter(QString::fromLatin1(Filter));
  // The extension is given without its dot, like "mvx" or "qvf".
  d->SetDefaultExt(QString::fromLatin1(Ext));
  d->SetOptions(Options);
}

// A folder picker from the kit's own dialog, owned by the form and captioned.
void BuildFolderPicker(TForm* Form, const char* Name, const char* Caption) {
  NewNamed<TBrowseFolderDlg>(Form, Name)->SetCaption(QString::fromLatin1(Caption));
}

// The about box, shown as the splash while the window is created.
void BuildAboutBox(TfVelmora* Form) {
  // The about box is kept in abMain as well as owned by the form, so the form reaches it directly.
  TAboutBoxDlg* ab = Form->abMain = NewNamed<TAboutBoxDlg>(Form, "abMain");
  ab->BeginLoading(); // read with the form: the splash shows once the form is loaded
  // How long the splash stays up, as the about box counts it.
  ab->SplashTime = 1500;
  // AllowSuppress is switched on for the splash.
  ab->AllowSuppress = true;
  // The image is built into a dialog with rounded corners of size 20.
  ab->ImageMode = TImageMode::imBuildIntoRoundedDialog;
  ab->RoundingSize = 20;
  ab->SetEdgeSize(2);
  ab->SetEdgeColor(kEdge);
  ab->SetBackgroundColor(kPanel);
  // The background runs vertically from the panel colour to the area colour, framed by a 2-pixel
  // edge in the edge colour.
  ab->SetBackgroundEndColor(kArea);
  ab->SetBackgroundGradient(TGradientType::gtVertical);
  // Text starts 15 pixels from the left in an 11-pixel font; a negative height in the library's
  // fonts means the character height without the internal leading.
  ab->TextLeft = 15;
  ab->TextFont.SetName(QStringLiteral("Tahoma"));
  ab->TextFont.SetHeight(-11);
  // The credits page and the licence agreement lie in the program's folder.
  ab->EULAFilename = QStringLiteral("Eula.rtf");
  // The credits are loaded from a file URL whose %exedir% part stands for the program's folder.
  ab->Credits.SetText(QStringLiteral("file:///%exedir%/credits.html"));
  // The same name that BuildVelmoraControls gives the form, so it refers to the main window.
  ab->PositionFormName = QStringLiteral("fVelmora");
  ab->VersionFormat = QStringLiteral("111");
  // The credits are reached through a button placed under the version.
  ab->CreditsMode = TCreditsMode::TCMButtonUnderVersion;
}

} // namespace

// Builds the form's own properties, its non-visual components and then the visual ones, and ends
// with the button links and fixed captions; actions must exist before the menus and button links
// look them up.
void BuildVelmoraControls(TForm* Form) {
  // The form's name matches the about box's PositionFormName.
  Form->SetName(QStringLiteral("fVelmora"));
  // With no border the window has no system frame; the title bar, its buttons and the hidden size
  // border panels of kForm stand in for it.
  Form->SetBorderStyle(TFormBorderStyle::bsNone);
  Form->SetCaption(QStringLiteral("Velmora"));
  // The designed client size: the 40-pixel title plus the 704-pixel control column make 744, and
  // the column's 810 plus 180 make 990.
  Form->SetClientWidth(990);
  Form->SetClientHeight(744);
  // The window opens at its designed position rather than one chosen by the system.
  Form->SetPosition(TPosition::poDesigned);
  // Key preview lets the form see key presses before the focused control does.
  Form->SetKeyPreview(true);
  Form->SetColor(kArea);

  // Non-visual components.
  auto* actions = NewNamed<TActionList>(Form, "alMain");
  BuildTimer(Form, "tDragDelay", 0, false);
  BuildTimer(Form, "tFrame", 30, false);
  BuildTimer(Form, "tCheckUpdate", 2000, false); // the update view finds it by its name
  BuildTimer(Form, "tAutoPlay", 100, false);
  BuildTimer(Form, "tAlbumChange", 1000, false);
  // The only timer enabled at build time, ticking every 100 milliseconds.
  BuildTimer(Form, "tSequenceTracker", 100, true);
  BuildTimer(Form, "tPostDrag", 1500, false);
  BuildTimer(Form, "tSearchDelay", 1000, false);
  BuildTimer(Form, "tFeatureSetName", 400, false);
  BuildTimer(Form, "tAutoScroll", 0, false);
  // Open dialogs require an existing path and file; save dialogs ask before overwriting.
  const TOpenOptions kOpen = ofPathMustExist | ofFileMustExist, kSave = ofOverwritePrompt;
  BuildDialog<TOpenDialog>(Form, "odSession", "Open session", "Session Recording|*.mvx", "mvx", kOpen);
  BuildDialog<TSaveDialog>(Form, "sdSession", "Save session", "Session Recording|*.mvx", "mvx", kSave);
  // Presentations default to qvf, with the older mvx files selectable as a second filter.
  const char* kPresentationFilter = "Presentation File|*.qvf|Presentations File (old)|*.mvx";
  BuildDialog<TOpenDialog>(Form, "odImportSequence", "Import Presentation", kPresentationFilter, "qvf", kOpen);
  BuildDialog<TSaveDialog>(Form, "sdExportSequence", "Save Presentation", kPresentationFilter, "qvf", kSave);
  BuildDialog<TOpenDialog>(Form, "odViewFile", "Import Presentation", "", "", kOpen);
  // The platform has one file dialog of each kind: the newer-style twins are the same dialogs.
  BuildDialog<TOpenDialog>(Form, "fodSession", "Open session", "Session Recording|*.mvx", "mvx", kOpen);
  BuildDialog<TSaveDialog>(Form, "fsdSession", "Save session", "Session Recording|*.mvx", "mvx", kSave);
  BuildDialog<TOpenDialog>(Form, "fodImportSequence", "Import Presentation file", kPresentationFilter, "qvf", kOpen);
  BuildDialog<TSaveDialog>(Form, "fsdExportSequence", "Save Presentation", kPresentationFilter, "qvf", kSave);
  BuildDialog<TOpenDialog>(Form, "fodViewFile", "Open file", "", "", kOpen);
  // A folder is picked rather than a file, so only the path must exist.
  BuildDialog<TOpenDialog>(Form, "fodAlbum", "Choose Pictures Folder", "", "", ofPathMustExist | ofPickFolders);
  BuildDialog<TOpenDialog>(Form, "fodSharedMVS", "Velmora Shared Information Folder", "", "", kOpen);
  BuildFolderPicker(Form, "bfAlbum", "Open folder (of images)");
  BuildFolderPicker(Form, "bfdSharedMVS", "Velmora Shared Information Folder");
  // The colour dialog keeps all its defaults.
  NewNamed<TColorDialog>(Form, "cdMain");
  // Actions come before the menus, which look each action up by name.
  BuildActions(Form, actions);
  BuildMenu(Form, "pmMain", kMainMenu);
  BuildMenu(Form, "pmSys", kSysMenu);
  BuildMenu(Form, "pmContext", kContextMenu);
  NewNamed<TPopupMenu>(Form, "pmWhatsNew"); // filled when the news are shown
  // The Main Screen item is hidden; its action stays in alMain with its Ctrl+M shortcut.
  Form->Named<TMenuItem>(QStringLiteral("mMainMainScreen"))->SetVisible(false);
  // Tag 1 on this item alone among the menu items.
  Form->Named<TMenuItem>(QStringLiteral("mMainClearsession"))->SetTag(1);

  // Visual components.
  for (const TFormEntry& e : kForm) {
    const QString cls = QString::fromLatin1(e.Class);
    // The form owns every control, whatever its parent.
    TControl* c = StandIn(cls, Form);
    c->SetName(QString::fromLatin1(e.Name));
    // An empty Parent means the form; any other is found by name among the controls built so far.
    auto* parent =
        *e.Parent ? Form->Named<TWinControl>(QString::fromLatin1(e.Parent)) : static_cast<TWinControl*>(Form);
    // Bounds, anchors and alignment are all set before the control joins its parent, which then
    // lays it out from these values.
    c->SetBounds(e.Left, e.Top, e.Width, e.Height);
    c->SetAnchors(e.Anchors);
    c->SetAlign(e.Align);
    c->SetParent(parent);
    // fHidden entries start invisible; templates like pDragPanelInfo and spDragTemplate stay
    // hidden.
    c->SetVisible(!(e.Flags & fHidden));
    // Style comes last so that the artwork is rendered at the bounds set above.
    Style(c, cls, e.Flags);
  }
  // Each listed button runs its action; sibNewAlbum and sibOpenAlbum share aNewAlbum, and
  // sibPresentation and sibPresentationLone share aViewPresentations.
  for (const auto& pair : kButtonActions) {
    TControl* button = Form->Named<TControl>(QString::fromLatin1(pair[0]));
    TAction* action = Form->Named<TAction>(QString::fromLatin1(pair[1]));
    button->SetAction(action); // a click runs the action; a checked action shows the button down
    // A button whose action has no hint shows the action's caption instead: sibMenu, linked to
    // aMenu, shows "Menu".
    if (action->Hint().isEmpty()) button->SetHint(action->Caption());
    // Hints are shown for each linked button, whether they come from the action or its caption.
    button->SetShowHint(true);
  }

  Form->Named<TPanel>(QStringLiteral("pFeatureSetName"))->SetCaption(QStringLiteral("Presentation Templates"));
  Form->Named<TLabel>(QStringLiteral("lTitle"))->SetCaption(QStringLiteral("Velmora"));
  // The frame counter starts at "0".
  Form->Named<TLabel>(QStringLiteral("lFrameNumber"))->SetCaption(QStringLiteral("0"));
  // The debug page's title names the tree shown.
  Form->Named<TPanel>(QStringLiteral("pDebugTop"))->SetShowCaption(true);
  Form->Named<TButton>(QStringLiteral("bXMLSave"))->SetCaption(QStringLiteral("Save"));
  // Clear and Save are the only plain buttons captioned here besides the two close buttons below.
  Form->Named<TButton>(QStringLiteral("bClearInfo"))->SetCaption(QStringLiteral("Clear"));
  // The information views: an empty page or one without a background of its own shows the panel's colour.
  for (const char* view : {"wbInfo", "wbPresInfo"}) {
    auto* browser = Form->Named<TWebBrowser>(QString::fromLatin1(view));
    // So each browser takes the panel colour of its parent.
    browser->SetColor(browser->Parent()->Color());
  }
  // The two information panels' close buttons show a plain "X".
  for (const char* close : {"bCloseInfo", "bClosePresInfo"})
    Form->Named<TButton>(QString::fromLatin1(close))->SetCaption(QStringLiteral("X"));
}

// Builds the whole main window: settings, translator and options dialog first, then the designed
// controls, the about box and each feature's wiring, and finally finishes loading.
void BuildVelmoraForm(TfVelmora* Form) {
  // The form is put into its loading state until Loaded below ends it.
  Form->BeginLoading();
  // The program's own components, before the designed ones.
  Form->rcMain = NewNamed<TRegConfig>(Form, "rcMain");
  // The settings key is looked for under the current user or the local machine.
  Form->rcMain->SetKeyLocation(rkCurrentUserOrLocalMachine);
  // Previous versions' settings are taken into account, apart from the value named CurrentPage.
  Form->rcMain->SetPreviousVersions(true);
  Form->rcMain->OmitPreviousList().Add(QStringLiteral("CurrentPage"));
  // Read with the form, so that its key is the running version's once its properties are set: the splash's
  // position and the translator's locale are read from it while the form is loaded.
  Form->rcMain->BeginLoading();
  // The translator reads through rcMain, so it is created after it.
  Form->xlMain = NewNamed<TXlate>(Form, "xlMain");
  Form->xlMain->SetRegConfig(Form->rcMain);
  // The options dialog loads from the registry through rcMain, starting at 800 by 600.
  Form->odMain = NewNamed<TSarnOptionsDlg>(Form, "odMain");
  Form->odMain->SetdefaultLoadFrom(oslRegistry);
  Form->odMain->SetRegConfig(Form->rcMain);
  Form->odMain->SetdefaultWidth(800);
  Form->odMain->SetdefaultHeight(600);
  // The controls, actions, menus, timers and dialogs are all built before any feature wires them.
  BuildVelmoraControls(Form);
  // BuildVelmoraControls keeps the action list local, so it is found again by its name.
  Form->alMain = Form->Named<TActionList>(QStringLiteral("alMain"));
  // The about box comes after the controls and before the wiring, so features can reach abMain.
  BuildAboutBox(Form);

  // Each feature wires itself, in a fixed order (see shell/MainWindowWiring.h).
  WireStart(*Form);
  WireRepaint(*Form);
  WireMessages(*Form);
  WireHandOver(*Form);
  WireChrome(*Form);
  WireScreenModes(*Form);
  WireTitleBar(*Form);
  WireControlPanel(*Form);
  WirePanels(*Form);
  WireViewer(*Form);
  WireLibrary(*Form);
  WireWhatsNew(*Form);
  WireSettings(*Form);
  WireSessions(*Form);
  WireStats(*Form);
  WireDiagnostics(*Form);
  WireUpdates(*Form);
  WireClose(*Form);
  // Loaded ends the loading begun above, after the last feature is wired.
  Form->Loaded();
  // The translator is read last, as the form's own components are built and wired by now: it asks the window
  // for its context and takes the stored locale and the command line's switches (generation mode, a locale,
  // the language files' stem).
  Form->xlMain->Loaded();
}
