// The main window's diagnostics: the debug stream into the log and the information panel's memo, the debug
// actions shown by the debug level, the debug page that shows the loaded trees, the reports of the debug menu,
// the live memory read-out, the about box's technical information and the program's exception box.
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "library/FeatureSetsView.h"
#include "library/search/SearchView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/sys/Clipboard.h"
#include "platform/sys/MemoryFigures.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "playback/FFMpegApi.h"
#include "playback/MoviePlayer.h"
#include "playback/SDL2.h"
#include "sessions/SessionsView.h"
#include "shell/DiagnosticTexts.h"
#include "library/ListsView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/dialogs/AboutBox.h"
#include "uikit/templates/TemplateClone.h"

// Writes nothing below debug level 1. At level 1 or above the text goes to the log from any
// thread, and to the memo only from the main thread once mDebug has been wired.
void TfVelmora::Debug(const QString& text) {
  if (debugMode < 1) return;
  LogLine(text);
  // Other threads only log: the memo belongs to the main thread.
  if (!mDebug || !IsMainThread()) return;
  // The memo's lines are copied, extended by AddDebugLine and written back whole.
  QStringList lines = mDebug->Lines();
  AddDebugLine(lines, text);
  mDebug->SetLines(lines);
}

// Uses the same level check as Debug but only logs, as Debug does off the main thread.
void TfVelmora::DebugLog(const QString& text) {
  if (debugMode >= 1) LogLine(text);
}

// A Tag is the lowest debug level that shows the item. With debugMode 2, a Debug action tagged 3
// is hidden and one tagged 1 is shown.
void TfVelmora::AdjustDebugMenus() {
  for (int i = 0; i < alMain->ActionCount(); ++i)
    if (TAction* a = alMain->Actions(i); a->Category() == QStringLiteral("Debug")) a->SetVisible(debugMode >= a->Tag());
  // Only popup items that are already visible are tested, so this loop can hide an item but never
  // shows one again.
  TMenuItem* items = Named<TPopupMenu>(QStringLiteral("pmMain"))->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (TMenuItem* item = items->Items(i); item->Visible()) item->SetVisible(debugMode >= item->Tag());
}

// Follows the action's checked state. When shown, the memo fills its parent and both the memo and
// the clear button come to the front; when hidden, the memo stops filling its parent.
void TfVelmora::aDebugShowExecute(TObject*) {
  const bool show = Named<TAction>(QStringLiteral("aDebugShow"))->Checked();
  auto* clear = Named<TControl>(QStringLiteral("bClearInfo"));
  mDebug->SetAlign(show ? TAlign::alClient : TAlign::alNone);
  for (TControl* c : {static_cast<TControl*>(mDebug), clear}) {
    c->SetVisible(show);
    if (show) c->BringToFront();
  }
}

// Maps the debug page's caption to a tree; any name not listed here gives VelmoraXML.
TXMLElementHolder* TfVelmora::DebugTree(const QString& name) const {
  // Content() is reached through a non-const this; the store is only read.
  const TContentStore& c = const_cast<TfVelmora*>(this)->Content();
  if (name == QStringLiteral("Notes")) return c.userNotesXML;
  if (name == QStringLiteral("Presentations")) return c.SequencesXML;
  if (name == QStringLiteral("Features")) return c.FeaturesXML;
  if (name == QStringLiteral("Session")) return c.SessionRecordXML;
  return c.VelmoraXML;
}

// A click moves the caption to the tree name after the current one, while a null Sender resets it
// to the first of kDebugTrees. A missing tree shows an empty memo.
void TfVelmora::pDebugTopClick(TObject* Sender) {
  auto* top = Named<TPanel>(QStringLiteral("pDebugTop"));
  const QString name = Sender ? NextDebugTree(top->Caption()) : QString::fromLatin1(kDebugTrees[0]);
  top->SetCaption(name);
  TXMLElementHolder* tree = DebugTree(name);
  Named<TMemo>(QStringLiteral("mXML"))->SetText(tree ? tree->AsString() : QString());
}

// The memo's text is parsed into a fresh tree first, so a parse error leaves the stored tree
// untouched. The content tree is then swapped in through ReplaceContent, and any other tree is
// re-read in place.
void TfVelmora::bXMLSaveClick(TObject*) {
  TContentStore& c = Content();
  TXMLElementHolder* tree = DebugTree(Named<TPanel>(QStringLiteral("pDebugTop"))->Caption());
  if (!tree) return;
  // Compared by pointer before any replacement, while the old trees are still the ones held.
  const bool content = tree == c.VelmoraXML;
  const bool features = tree == c.FeaturesXML;
  const QString text = Named<TMemo>(QStringLiteral("mXML"))->Text();
  auto read = std::make_unique<TXML>();
  QString fault;
  try {
    read->XMLFromString(text);
  } catch (const std::exception& e) {
    // The program's Exception gives its own message; any other exception gives what().
    const auto* error = dynamic_cast<const Exception*>(&e);
    fault = error ? error->Message() : QString::fromUtf8(e.what());
  }

  // The current sequence and movie are kept by name, because their elements may go with the old
  // tree. They are found again by name after the load.
  const QString sequence = TContentStore::getSequenceName(c.Current().List());
  const QString movie = TContentStore::getMovieName(c.Current().Item());
  TSessionRecorder& recorder = Sessions().Recorder();
  // The last session preview is kept as an index for the same reason, with -1 when there is none.
  const int preview =
      recorder.LastSessionPreview() ? c.SessionRecordXML->IndexOfElement(recorder.LastSessionPreview()) : -1;
  // An empty text back from ReplaceContent counts as success.
  if (fault.isEmpty() && content) {
    fault = c.ReplaceContent(std::move(read), *fHost);
  } else if (fault.isEmpty()) {
    // Removals recorded against this tree are dropped before it is re-read.
    c.Removals().Clear(tree);
    tree->XMLFromString(text);
  }
  if (!fault.isEmpty()) {
    // The tree stays as it was.
    ShellMessageBox(Format(Xlate(QStringLiteral("The XML contains an error.\r\n%s")), {fault}),
                    Xlate(QStringLiteral("XML Error")), mbOK | mbPlainBody);
    return;
  }
  // A content change re-tags the list boxes. Content or feature changes reload the feature names
  // and re-select the current set, unless the feature-set page is the one shown.
  if (content) Lists().TagListBoxes();
  if (content || features) {
    FeatureSets().setFeatureNames();
    if (currentPage != riFeatureSet) FeatureSets().selectFeatureSet(FeatureSets().CurrentName());
  }
  c.SetCurrentSequenceAndMovieFromName(sequence, movie);
  // The old index is used only if it still lies within the new tree. For example, index 5 in a
  // tree of 3 elements leaves no preview.
  if (tree == c.SessionRecordXML)
    recorder.SetLastSessionPreview(preview >= 0 && preview < tree->ElementCount() ? tree->GetElement(preview)
                                                                                  : nullptr);
  // The sequence and album lists rebuild at the next refresh; TRefreshItems(~0u) sets every bit,
  // marking all items.
  Lists().RebuildAtNextRefresh(riSequences);
  Lists().RebuildAtNextRefresh(riAlbums);
  Lists().FavoritesChanged(TRefreshItems(~0u));
  // At once, so that no tile keeps an element of the old tree.
  RefreshAll(TRefreshItems(~0u), false, Search().Active());
  // The item shown went with the content: the current item, chosen again, takes its place.
  if (content && !Content().Current().Shown()) SetMovie(c.Current().Item(), true, currentPage == riMovies, false);
}

// --- The debug menu's reports.

void TfVelmora::aMemoryUsageExecute(TObject*) {
  QStringList clones;
  TemplateCloneReport(clones);
  // The lists take their own locks: the player's threads go on while the figures are read.
  const auto figures = [](const auto& list) { return TCacheFigures{list.Count(), list.Size(), list.MaxSize()}; };
  // Without a player, the audio and video figures go to the report as null and are left out.
  TCacheFigures audio, video;
  if (ffmpegMain) {
    audio = figures(ffmpegMain->Movie().AudioDict);
    video = figures(ffmpegMain->Movie().PictureDict);
  }
  ShellMessageBox(
      MemoryUsageReport(MemoryManagerFigures(), ffmpegMain ? &audio : nullptr, ffmpegMain ? &video : nullptr, clones),
      QStringLiteral("Memory usage"), mbOK | mbPlainBody);
}

// Without a player the report stays empty and an empty box is shown.
void TfVelmora::aMovieInfoExecute(TObject*) {
  QString report;
  if (TFFMpegMoviePlayer* player = ffmpegMain) {
    TFFMpegMovie& movie = player->Movie();
    TMovieInfo info;
    info.displayName = Content().DisplayNameFromXML(Content().Current().Shown());
    info.movieFile = player->MovieFile();
    info.videoCodec = movie.VideoCodecName();
    info.pixelFormat = movie.PixelFormatName();
    // Video figures are filled in only when a video stream exists, and the encoded size only when
    // a video codec context exists.
    if (movie.videoStream) {
      const AVRational timeBase = movie.VideoTimeBase();
      info.video = TMovieInfo::TVideoStream{player->FrameCount(), timeBase.num, timeBase.den, movie.ContainerBitRate(),
                                            movie.ptsVideoFrameStep};
    }
    if (movie.videoCodecContext) info.encodedSize = player->CodedSize();
    info.pictures = {movie.PictureDict.Count(), movie.PictureDict.Size(), movie.PictureDict.MaxSize()};
    // Audio needs both an audio thread and an audio stream; decoderOpen records whether an audio
    // codec context exists.
    if (player->HasAudioThread() && movie.audioStream) {
      TMovieInfo::TAudio audio;
      audio.codec = movie.AudioCodecName();
      audio.sampleFormat = movie.AudioSampleFormat();
      audio.decoderOpen = movie.audioCodecContext != nullptr;
      audio.bits = movie.AudioBitsPerSample();
      audio.channels = movie.AudioChannels();
      audio.packets = {movie.AudioDict.Count(), movie.AudioDict.Size(), movie.AudioDict.MaxSize()};
      audio.queued = player->QueuedData();
      info.audio = audio;
    }
    if (TControl* parent = player->Parent()) {
      info.parentName = parent->Name();
      info.parentSize = QSize(parent->Width(), parent->Height());
    }
    info.windowName = player->Name();
    info.windowSize = QSize(player->Width(), player->Height());
    // The a pair of the dimensions becomes the render size and the b pair the image size.
    const TDoubleSize sizes = player->GetDimensions();
    info.renderSize = QSize(sizes.aWidth, sizes.aHeight);
    info.imageSize = QSize(sizes.bWidth, sizes.bHeight);
    info.screenSaver = player->ScreenSaverEnabled();
    info.libraryVersions = FFMpegApi::GetFFMpegVersionInfo();
    report = MovieInfoReport(info);
  }
  ShellMessageBox(report, QStringLiteral("Movie Information"), mbOK | mbPlainBody);
}

void TfVelmora::aSupportLibraryInfoExecute(TObject*) {
  // The player class is asked only while a player exists; otherwise the box is empty.
  ShellMessageBox(ffmpegMain ? TFFMpegMoviePlayer::SupportLibraryInfo() : QString(),
                  QStringLiteral("Support Library Information"), mbOK | mbPlainBody);
}

void TfVelmora::aWindowInfoExecute(TObject*) {
  // The class name is cut to its first 256 characters.
  ShellMessageBox(QStringLiteral("Classname: ") + ClassName().left(256) + QStringLiteral(" Title: ") + Caption(),
                  QStringLiteral("Windows Information"), mbOK | mbPlainBody);
}

void TfVelmora::aMovieDebugInfoExecute(TObject*) {
  auto* panel = Named<TControl>(QStringLiteral("pMovieDebug"));
  panel->SetVisible(Named<TAction>(QStringLiteral("aMovieDebugInfo"))->Checked());
  if (panel->Visible()) panel->BringToFront();
}

void TfVelmora::aExceptionExecute(TObject*) {
  // Raises an Exception with a fixed text, so the program's handling of exceptions can be seen.
  throw Exception(QStringLiteral("Test exception"));
}

QStringList TfVelmora::abMainGetTechInfo() {
  // TechInfoLines is created on first use and refilled on every call; FormClose frees it.
  if (!TechInfoLines) TechInfoLines = std::make_unique<QStringList>();
  // The libraries' own version texts are shown as they stand on the page.
  *TechInfoLines = {QStringLiteral("<H2>FFmpeg File Versions</H2>"), FFMpegApi::GetFFMpegVersionInfo().toHtmlEscaped(),
                    SDL2::GetSDLVersionInfo().toHtmlEscaped()};
  return *TechInfoLines;
}

void TfVelmora::myOnException(TObject*, const std::exception& E) {
  // The message is cut to 1024 characters before the stack trace is appended, and only the
  // program's Exception type carries a stack trace.
  QString text = QString::fromUtf8(E.what()).left(1024);
  if (const auto* e = dynamic_cast<const Exception*>(&E)) text += QStringLiteral("\r\n") + e->StackTrace();
  ShellMessageBox(text, Xlate(QStringLiteral("Velmora unexpected error")), mbOK | mbPlainBody);
}

void TfVelmora::GetIconDebugInfo(TObject* Sender) {
  auto* caption = dynamic_cast<TControl*>(Sender);
  if (!caption) return;
  TListsView& lists = Lists();
  // A size that is not available becomes a default QSize, which reads as -1 x -1 in the line.
  const QSize movie = lists.TileSize().value_or(QSize());
  const QSize picture = lists.GetThumbnailXY(lists.spDragTemplateImage, lists.ThumbnailSize()).value_or(QSize());
  auto* title = Named<TSarnLabel>(QStringLiteral("lDropTitle"));
  QStringList lines{QStringLiteral("Icon: %1 x %2 (%3 x %4); Label: %5 x %6; Font: %7; Bold: %8; Compress: %9")
                        .arg(movie.width())
                        .arg(movie.height())
                        .arg(picture.width())
                        .arg(picture.height())
                        .arg(title->Width())
                        .arg(title->Height())
                        .arg(title->Font()->Height())
                        .arg((title->Font()->Style() & fsBold) ? QStringLiteral("Yes") : QStringLiteral("No"))
                        .arg(title->VCompress())};
  // The double-clicked caption shows the first line.
  caption->SetText(lines.first());
  TDragPanel* panel = nullptr;
  // Walks up from the caption to the nearest drag panel. Without one, only the first line is
  // produced.
  for (TControl* c = caption->Parent(); c && !panel; c = c->Parent())
    panel = dynamic_cast<TDragPanel*>(c);
  if (TPanel* info = panel ? panel->InfoArea() : nullptr)
    if (auto* label = SubControl<TControl>(info, "lCaption")) {
      lines << QStringLiteral("Info: %1 x %2; Label: %3 x %4; Font: %5")
                   .arg(info->Width())
                   .arg(info->Height())
                   .arg(label->Width())
                   .arg(label->Height())
                   .arg(label->Font()->Height());
      // The caption double-clicked is the area's own: it shows both lines.
      label->SetText(label == caption ? lines.join(QStringLiteral("\r\n")) : lines.last());
    }
  // All the lines built go to the clipboard: one line, or two when an information area was found.
  ClipboardSetText(lines.join(QStringLiteral("\r\n")));
}

// --- The live memory read-out.

void TfVelmora::ShowLiveMemoryStatus() {
  // Only while showLiveMemoryStatus is set; otherwise the caption keeps its last text.
  if (showLiveMemoryStatus)
    Named<TControl>(QStringLiteral("slMemoryStatus"))->SetCaption(LiveMemoryStatus(MemoryManagerFigures()));
}

void TfVelmora::iCacheMapClick(TObject*) {
  // Repaints the cache map at once and marks the read-out panel for a later repaint.
  Named<TControl>(QStringLiteral("iCacheMap"))->Repaint();
  Named<TControl>(QStringLiteral("pLiveMemoryStatus"))->Invalidate();
}

// --- Wiring.

void WireDiagnostics(TfVelmora& Form) {
  // Until this is set, Debug writes to the log only.
  Form.mDebug = Form.Named<TMemo>(QStringLiteral("mDebug"));
  Form.Named<TControl>(QStringLiteral("pDebugTop"))->OnClick = [&Form](TObject* Sender) {
    Form.pDebugTopClick(Sender);
  };
  Form.Named<TControl>(QStringLiteral("bXMLSave"))->OnClick = [&Form](TObject* Sender) { Form.bXMLSaveClick(Sender); };
  // Clearing empties the memo only; the log keeps its lines.
  Form.Named<TControl>(QStringLiteral("bClearInfo"))->OnClick = [&Form](TObject*) { Form.mDebug->SetLines({}); };
  Form.Named<TControl>(QStringLiteral("iCacheMap"))->OnClick = [&Form](TObject* Sender) {
    Form.iCacheMapClick(Sender);
  };
  // Each entry binds an action, by name, to a member function, which the lambda captures by value.
  const struct {
    const char* Name;
    void (TfVelmora::*Handler)(TObject*);
  } actions[] = {
      {"aDebugShow", &TfVelmora::aDebugShowExecute},   {"aMemoryUsage", &TfVelmora::aMemoryUsageExecute},
      {"aMovieInfo", &TfVelmora::aMovieInfoExecute},   {"aSupportLibraryInfo", &TfVelmora::aSupportLibraryInfoExecute},
      {"aWindowInfo", &TfVelmora::aWindowInfoExecute}, {"aMovieDebugInfo", &TfVelmora::aMovieDebugInfoExecute},
      {"aException", &TfVelmora::aExceptionExecute},
  };
  for (const auto& a : actions)
    Form.Named<TAction>(QString::fromLatin1(a.Name))->OnExecute = [&Form, handler = a.Handler](TObject* Sender) {
      (Form.*handler)(Sender);
    };
  Form.abMain->GetTechInfo = [&Form] { return Form.abMainGetTechInfo(); };
  // The lists' captions are clones of the template's and keep its double click, which in debug mode tells the
  // sizes instead of what it does otherwise.
  Form.Lists().InterceptCaptionDoubleClick([&Form](TObject* Sender) {
    // Below debug level 1, false leaves the double click to its usual handling; true marks it as
    // handled here.
    if (Form.debugMode < 1) return false;
    Form.GetIconDebugInfo(Sender);
    return true;
  });
}
