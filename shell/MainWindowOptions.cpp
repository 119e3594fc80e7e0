// The main window's side of the options: the commands of the options dialog, what follows a confirmed dialog,
// the file and folder dialog modes, the language switch and the warnings the user may switch off.
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "shell/ShellMessages.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "online/StatsView.h"
#include "online/WhatsNewView.h"
#include "playback/ViewerView.h"
#include "sessions/SessionsView.h"
#include "library/ListsView.h"
#include "library/search/SearchView.h"
#include "library/info/InfoView.h"
#include "library/FeatureSetsView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowTexts.h"
#include "sessions/SessionDateFormat.h"
#include "shell/Startup.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/xlate/XlateOptionsTranslator.h"

#include <QFileInfo>
#include <algorithm>

// A std::function variable rather than a plain function, so it can be reassigned at run time;
// HideableWarning reaches the box only through it.
std::function<int(const QString& body, const QString& title, int flags, bool& checked)> ShellHideableBox =
    [](const QString& body, const QString& title, int flags, bool& checked) {
      TMessageBox* box = CreateMessageBox(1, flags, nullptr);
      box->setText(title, body);
      box->SetShowNoMore(checked);
      const int result = box->ShowModal();
      // Read back after ShowModal, so the box's state reaches the caller through the reference.
      checked = box->ShowNoMore();
      // Freed only after both the result and the box's state are read.
      Free(box);
      return result;
    };

// The box's width tag leads the text: three and a half widths of its title, wrapped.
const QString MainWindowTexts::kUsageQuestion = QStringLiteral(
    "<SIZE w=TitleWidth*3.5>"
    "Would you like to help in the development of Velmora by allowing us to collect data on how you use "
    "Velmora?\r\nThe sorts of things we are interested in are: which functions you use, which animations and "
    "pictures you use.\r\n\r\nBy collecting this data we can determine which parts of Velmora are used most "
    "frequently and which are hardly used at all. Future versions of Velmora can then focus on "
    "enhancing/extending the high-use areas.\r\n\r\nThe data is collected and communicated to our server when "
    "Velmora checks for updates. The data is stored with your computer’s ID. In our analysis of the data we will "
    "only use this information anonymously – the computer IDs will let us determine things like whether "
    "particular functions are being used frequently by a few people or less frequently by many people.\r\n\r\nFor "
    "your own imported pictures we only collect frequencies of use (number of imported pictures, number of times "
    "displayed), we do not collect any information about the pictures such as file names or attributes.\r\n\r\n"
    "Would you like to help the future development of Velmora by allowing collection of usage data? If not, no "
    "usage data will be sent to the Velmora server.");

namespace {

// The button set of a box with OK and Cancel.
constexpr int kOKCancel = 1;

// A whole-string match that ignores case: "resetdefaults" and "RESETDEFAULTS" both match
// "ResetDefaults".
bool Is(const QString& command, const char* name) {
  return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Only "New" and "NewNoPlaces", in any case, count as new style; every other mode, the empty one
// included, counts as old.
bool NewStyle(const QString& mode) {
  return Is(mode, "New") || Is(mode, "NewNoPlaces");
}

// The sample of the tiles' text in the options: the text at the chosen size, once per line, the lines pushed
// together by the vertical compression, on a light blue-grey ground with a blue edge.
void DrawFontPreview(TImage* preview, TOptionValues& options) {
  const int size = options.GetIntgerValue(QStringLiteral("TextOnIconFontSize"));
  const int compress = options.GetIntgerValue(QStringLiteral("ScreenVCompress"));
  // A negative line count is clamped to zero, which gives a bitmap with no height and no text
  // drawn.
  const int lines = std::max(0, options.GetIntgerValue(QStringLiteral("TextOnMovieTextLines")));
  const QString text = Format("Icon text at %d (vCompress: %d)", {size, compress});
  TBitmap bitmap;
  TCanvas& canvas = *bitmap.Canvas();
  canvas.Font()->SetSize(size);
  canvas.Font()->SetStyle(options.GetBooleanValue(QStringLiteral("IconFontBold")) ? fsBold : 0);
  // Each line sits compress pixels closer to the one above. With a text height of 16, a compress
  // of 4 and 3 lines, lines are 12 apart at y 0, 12 and 24, in a bitmap 36 high. A compress larger
  // than the text height gives a height of 0.
  const int lineHeight = std::max(0, canvas.TextHeight(text) - compress);
  bitmap.SetSize(canvas.TextWidth(text), lineHeight * lines);
  canvas.Brush()->SetColor(TColor(15459290));
  canvas.Pen()->SetColor(clBlue);
  canvas.Rectangle(0, 0, bitmap.Width(), bitmap.Height());
  // The brush is cleared after the rectangle is drawn, so the text is drawn without a background
  // box over the ground.
  canvas.Brush()->SetStyle(bsClear);
  for (int line = 0; line < lines; ++line)
    canvas.TextOut(0, line * lineHeight, text + QStringLiteral(" "));
  // The preview keeps its position and takes the bitmap's size.
  preview->SetBounds(preview->Left(), preview->Top(), bitmap.Width(), bitmap.Height());
  preview->Picture()->SetGraphic(&bitmap);
}

} // namespace

// Commands are matched case-insensitively, one branch each; an unknown command does nothing. Only
// the branches that call track record the command, with an empty value.
void TfVelmora::odMainCallBack(const QString& command, TForm* dialog, TSarnOptionsDlg*) {
  auto track = [this, &command] { Stats().TrackOption(command, QString()); };
  if (Is(command, "ClearImageCache")) {
    track();
    anImageCache->ClearCache();
    TMessageBox* wait =
        ShowMessageBoxModeless(Xlate(QStringLiteral("Please wait while the thumbnails are being reset")),
                               Xlate(QStringLiteral("Please wait")));
    // The wait box stays up while the pages are rebuilt with onlyIfVisible true, and is freed once
    // RefreshAll returns.
    RefreshAll(RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                   RefreshItemBit(riSessionPreview) | RefreshItemBit(riSequences),
               true, Search().Active());
    Free(wait);
  } else if (Is(command, "ResetFavorites")) {
    Content().SetFavoritesFromDefault();
    Search().RestartSearch();
  } else if (Is(command, "ResetDefaults")) {
    track();
    odMain->ResetDefaults();
  } else if (Is(command, "ResetWhatsNew")) {
    track();
    WhatsNew().ResetWhatsNew();
  } else if (Is(command, "fDateTime")) {
    // A sample of the session log's dates beside their formats; shown only, never stored.
    odMain->SetStringValue(QStringLiteral("DateTimeFormatted"),
                           FormatDateTime(getDateTimeFormat(*odMain, dtfsBoth), Now()));
    odMain->SetValueChanged(QStringLiteral("DateTimeFormatted"), false);
  } else if (Is(command, "ClearEventLog")) {
    track();
    Sessions().ClearLogCommand();
  } else if (Is(command, "BrowseMVS")) {
    track();
    // The stored path is expanded before use, and it seeds the chooser.
    const QString current = Content().ExpandPath(odMain->GetStringValue(QStringLiteral("SharedMVSFile")));
    // With a new-style folder mode a file dialog picks the shared file; otherwise the folder
    // browser picks a directory, stored under the same option.
    if (NewStyle(odMain->GetStringValue(QStringLiteral("FolderDialog")))) {
      auto* chooser = Named<TOpenDialog>(QStringLiteral("fodSharedMVS"));
      chooser->SetFileName(current);
      chooser->SetInitialDir(QFileInfo(current).path());
      if (chooser->Execute()) odMain->SetStringValue(QStringLiteral("SharedMVSFile"), chooser->FileName());
    } else {
      auto* chooser = Named<TBrowseFolderDlg>(QStringLiteral("bfdSharedMVS"));
      chooser->SetDirectoryName(current);
      if (chooser->Execute()) odMain->SetStringValue(QStringLiteral("SharedMVSFile"), chooser->DirectoryName());
    }
    // The options dialog gets the focus back after the chooser closes.
    if (dialog) dialog->SetFocus();
  } else if (Is(command, "SendUsage")) {
    if (StartupAborted) return;
    // The values before the question are kept to decide below whether anything changed.
    const bool sendBefore = odMain->GetBooleanValue(QStringLiteral("SendUsage"));
    const bool trackBefore = odMain->GetBooleanValue(QStringLiteral("TrackUsage"));
    // Asked when the options dialog calls with sending already on, or when the stored text is
    // "Unknown". At start (no dialog) with "Unknown" the question shows; from the dialog with
    // sending off, it does not.
    if ((dialog && sendBefore) || odMain->GetStringValue(QStringLiteral("SendUsage")) == QStringLiteral("Unknown"))
      odMain->SetBooleanValue(QStringLiteral("SendUsage"),
                              ShellMessageBox(Xlate(MainWindowTexts::kUsageQuestion),
                                              Xlate(QStringLiteral("Velmora Usage Information")), mbYesNo) == idYes);
    // TrackUsage always follows the answer about sending.
    odMain->SetBooleanValue(QStringLiteral("TrackUsage"), odMain->GetBooleanValue(QStringLiteral("SendUsage")));
    // Saved when either option is flagged as changed or differs from its value before this
    // command.
    if (odMain->getValueChanged(QStringLiteral("SendUsage")) || odMain->getValueChanged(QStringLiteral("TrackUsage")) ||
        sendBefore != odMain->GetBooleanValue(QStringLiteral("SendUsage")) ||
        trackBefore != odMain->GetBooleanValue(QStringLiteral("TrackUsage")))
      odMain->Save();
    // From the dialog, this recurses into the TrackUsage branch with the same dialog.
    if (dialog)
      odMainCallBack(QStringLiteral("TrackUsage"), dialog, odMain);
    else // at start: the counters follow the stored answer
      Stats().SetTracking(odMain->GetBooleanValue(QStringLiteral("TrackUsage")));
  } else if (Is(command, "TrackUsage")) {
    if (dialog) {
      Stats().SetTracking(true);
      Stats().TrackOption(command, odMain->GetStringValue(QStringLiteral("TrackUsage")));
    }
    Stats().SetTracking(odMain->GetBooleanValue(QStringLiteral("TrackUsage")));
  } else if (Is(command, "ViewUsageData") || Is(command, "ClearUsageData") || Is(command, "SendUsageData")) {
    // The command names its action with an "a" before it: "ViewUsageData" runs "aViewUsageData".
    Named<TAction>(QStringLiteral("a") + command)->Execute();
  } else if (Is(command, "SessionReportConfig")) {
    Sessions().ShowReportConfig();
  } else if (Is(command, "TextOnIconFontSize") || Is(command, "ScreenVCompress") || Is(command, "IconFontBold")) {
    // Without an image panel nothing is drawn. Every image named iPreviewFontSize, in any case, is
    // redrawn.
    if (TPanel* pictures = odMain->ImagePanel())
      for (int i = 0; i < pictures->ControlCount(); ++i)
        if (auto* preview = dynamic_cast<TImage*>(pictures->Controls(i));
            preview && preview->Name().compare(QStringLiteral("iPreviewFontSize"), Qt::CaseInsensitive) == 0)
          DrawFontPreview(preview, *odMain);
  } else if (Is(command, "ClearUpdateSignals") || Is(command, "ResetUpdateSignals")) {
    // "ClearUpdateSignals" passes true and "ResetUpdateSignals" passes false.
    SetUpdateSignals(Is(command, "ClearUpdateSignals"));
  }
}

void TfVelmora::aMenuOptionsExecute(TObject*) {
  // Debug hints show in the dialog from debug mode 1 up.
  odMain->fShowDebugHints = debugMode >= 1;
  // A confirmed dialog tells the options it changed; each view follows its own.
  if (!odMain->Execute()) return;
  // The command line's update mode holds for this run only.
  if (fChoices.OverrideUpdate != OUNull)
    for (const char* name : {"CheckUpdates", "DownloadUpdates", "InstallUpdates"})
      odMain->SetValueChanged(QString::fromLatin1(name), false);
  // Each changed option is recorded with its new value, then all options are saved.
  for (const TXMLElement* e : odMain->Changes()) {
    const QString name = e->GetAttribute(QStringLiteral("Name"));
    Stats().TrackOption(name, odMain->GetStringValue(name));
  }
  odMain->Save();
}

void TfVelmora::setFileDialogMode(const QString& mode) {
  newFileDialogs = NewStyle(mode);
}

void TfVelmora::setFolderDialogMode(const QString& mode) {
  newFolderDialogs = NewStyle(mode);
  // "Ancient" clears every browse bit and "Old" sets two. Unlike NewStyle, these comparisons
  // respect case. Any other mode returns here and leaves both folder dialogs as they were.
  TBrowseModes browse = 0;
  if (mode == QStringLiteral("Ancient"))
    browse = 0;
  else if (mode == QStringLiteral("Old"))
    browse = (1u << bmNewDialogStyle) | (1u << bmBrowseNewUI);
  else
    return;
  for (const char* name : {"bfAlbum", "bfdSharedMVS"})
    Named<TBrowseFolderDlg>(QString::fromLatin1(name))->SetBrowseMode(browse);
}

void TfVelmora::setLanguage(const QString& locale, bool initial) {
  LogIf(llTranslation, QStringLiteral("setLanguage: ") + locale);
  // The locale is set first, so every text rebuilt below is translated into it.
  xlMain->SetLocale(locale);
  WhatsNew().LanguageChanged();
  // With the viewer showing an item, that item is shown again in the new language; otherwise only
  // the sequence name label is redone.
  if (Viewer().Page()->Visible() && Content().Current().Shown())
    SetMovie(Content().Current().Shown(), false, true, true);
  else
    Lists().UpdateSequenceNameLabel();
  UpdateItemTitle();
  // The info panels refresh through a posted message, handled on a later turn of the loop. This
  // happens only after start and only while one of the two panels is visible.
  if (!initial && (Info().ItemPanel()->Visible() || Info().PresentationPanel()->Visible()))
    PostMessage(Handle(), WM_RefreshInfo, 0, 0);
  setVisibleProductName();
  TXlateOptionsTranslator translator(xlMain);
  odMain->Translate(&translator);
  // The option takes the locale the translator actually holds and is marked unchanged, so this
  // switch is not reported as a user change.
  odMain->SetStringValue(QStringLiteral("Language"), xlMain->Locale());
  odMain->SetValueChanged(QStringLiteral("Language"), false);
  TranslateMessageBoxButtons([this](const QString& text) { return Xlate(text); });
  Lists().ApplySplitterTitle();
  // At start the method stops here; the pages are built later.
  if (initial) return;
  RefreshAll(RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                 RefreshItemBit(riFeatureSet) | RefreshItemBit(riSequences),
             true, Search().Active());
  FeatureSets().selectFeatureSet(QString());
  fHost->SetFeatureNames();
}

int TfVelmora::HideableWarning(const QString& option, const QString& title, const QString& text, bool defaultChecked,
                               bool showIfTrue, bool includeCancelButton) {
  const bool setting = odMain->GetBooleanValue(option);
  auto truth = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
  LogIf(llHideableWarnings, Format("HideableWarning: %s; setting: %s; defChecked: %s; showIfTrue: %s; ",
                                   {option, truth(setting), truth(defaultChecked), truth(showIfTrue)}));
  // The box shows only when the stored setting equals showIfTrue; otherwise nothing shows and 0 is
  // returned.
  if (setting != showIfTrue) return 0;
  bool checked = defaultChecked;
  const int result = ShellHideableBox(text, title, includeCancelButton ? kOKCancel : mbOK, checked);
  // A ticked box hides later warnings. With showIfTrue true, ticking stores false, and the next
  // call returns 0. With showIfTrue false, ticking stores true, with the same effect.
  odMain->SetBooleanValue(option, showIfTrue ? !checked : checked);
  return result;
}
