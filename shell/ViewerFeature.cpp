/*
 * Connects the generic viewer to the main window, implementing its window, host and player
 * interfaces on top of the form's controls, content store and movie player. Start builds the
 * viewer; before that call every handler that needs the viewer returns early or falls back to
 * default enabling. The viewer decides what to show, calls back here to open movies, swap between
 * the picture and the player and refresh the trackers and actions, and the trackers' change
 * handlers feed user moves back into the viewer. TrackerMoved stamps each user tracker move, and
 * the gesture code in shell/ViewerInput.cpp reads that time.
 */
#include "shell/ViewerFeature.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentVocabulary.h"
#include "library/UpdateMarkers.h"
#include "online/UsageStats.h"
#include "playback/ItemStepping.h"
#include "playback/MovieFlip.h"
#include "playback/MoviePlayer.h"
#include "sessions/SessionNotesDialog.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Menus.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowSessionUi.h"
#include "shell/MainWindowSessions.h"
#include "shell/MainWindowTexts.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <algorithm>

// The untranslated hint text; SpeedTrackerChange translates it and cuts the translation at its
// first colon before appending the rate.
const QString MainWindowTexts::kPlaySpeed = QStringLiteral("Control play speed");

TViewerFeature::TViewerFeature(TfVelmora& form) : fForm(form) {}

TViewerFeature::~TViewerFeature() = default;

void TViewerFeature::Start() {
  // The player interface is passed only when the form has an ffmpeg player; otherwise the viewer
  // gets nullptr and works with pictures alone.
  fViewer = std::make_unique<TViewer>(*this, *this, fForm.ffmpegMain ? static_cast<IViewerPlayer*>(this) : nullptr,
                                      TViewerItems{fForm.Content().currentMovieXML, fForm.Content().currentSequenceXML,
                                                   fForm.lastDisplayedMovieXML, fForm.currentMovieName,
                                                   fForm.currentSequenceName},
                                      fForm.Content().Removals());
  // The viewer's controls take the speed tracker's current range and position, so Rate() matches
  // the tracker before the first speed change arrives.
  fViewer->Controls().SetSpeedMax(stSpeedTracker->Max());
  fViewer->Controls().SetSpeedPosition(stSpeedTracker->Position());
}

TFFMpegMoviePlayer* TViewerFeature::Player() const {
  return fForm.ffmpegMain;
}

// --- Content and options.

TXMLElement* TViewerFeature::MovieEntry(TXMLElement* item) {
  return fForm.Content().LookupXML(item, fForm.Content().MoviesXML);
}

TXMLElement* TViewerFeature::PictureEntry(TXMLElement* item) {
  return fForm.Content().LookupXML(item, fForm.Content().PredefinedImagesXML);
}

bool TViewerFeature::IsPlaceholder(const TXMLElement* item) const {
  return item == fForm.Content().nilMovieXML;
}

bool TViewerFeature::IsNoList(const TXMLElement* list) const {
  return list == fForm.Content().nilSequenceXML;
}

bool TViewerFeature::IsPresentation(const TXMLElement* list) const {
  // A list is a presentation when its element name equals the content's effective sequence tag,
  // compared without regard to case.
  return SameText(list->Name(), fForm.Content().effectivetagSequence());
}

QString TViewerFeature::ListName(TXMLElement* list) {
  return TContentStore::getSequenceName(list);
}

QString TViewerFeature::EntryName(TXMLElement* entry) {
  return TContentStore::getMovieName(entry);
}

QString TViewerFeature::DisplayName(TXMLElement* entry) {
  return fForm.Content().DisplayNameFromXML(entry);
}

QString TViewerFeature::Marker(TXMLElement* xml, const QString& tag, int level) {
  return fForm.Content().IndirectAttributeFromXML(xml, tag, false, false, level);
}

TXMLElement* TViewerFeature::UserNotes(TXMLElement* item, bool create) {
  TContentStore& c = fForm.Content();
  // Without a user-notes document the result is nullptr, even when create is true.
  return c.userNotesXML ? c.XMLFromParallel(c.userNotesXML, item, create, 0) : nullptr;
}

int TViewerFeature::RegistrySpeed() {
  return fForm.rcMain->GetInteger(QStringLiteral("Speed"));
}

bool TViewerFeature::Option(const QString& name) {
  return fForm.odMain->GetBooleanValue(name);
}

int TViewerFeature::IntOption(const QString& name) {
  return fForm.odMain->GetIntgerValue(name);
}

void TViewerFeature::Debug(const QString& text) {
  fForm.Debug(text);
}

void TViewerFeature::DebugDetail(const QString& text) {
  if (fForm.debugMode >= 2) fForm.Debug(text);
}

// --- Showing an item.

QString TViewerFeature::MoviePath(TXMLElement* entry) {
  TContentStore& c = fForm.Content();
  // The movie's stored path is resolved against the content's base path and then expanded.
  return c.ExpandPath(MakeAbsolutePath(c.basePath, c.Realize(cv::MOVIE, entry, nullptr)));
}

QString TViewerFeature::OpenedMovie() {
  // Returns an empty string when there is no player.
  return Player() ? Player()->MovieFile() : QString();
}

float TViewerFeature::OpenMovie(const QString& path) {
  TFFMpegMoviePlayer* player = Player();
  if (fForm.debugMode >= 2) {
    fForm.Debug(QStringLiteral("SetMovie(OpenMovie)"));
    // The player's own reports join the log; its worker threads make them too, which the log line allows.
    player->setLogProc([&form = fForm](const QString& text) { form.DebugLog(text); });
  }
  // The previous movie is closed first. The stream comes from the global image files when they
  // exist; otherwise a null stream is passed along with the path. release() means the unique_ptr
  // no longer deletes the stream here.
  player->CloseMovie();
  std::unique_ptr<TStream> stream = GlobalImageFiles ? GlobalImageFiles->OpenFile(path) : nullptr;
  player->OpenMovie(stream.release(), path);
  DebugDetail(QStringLiteral("SetMovie(OpenMovie OK)"));
  fForm.Debug(QStringLiteral("SetMovie: [") + player->MovieFile() + QStringLiteral("]"));
  // The frame rate of the newly opened movie is what the viewer gets back.
  return player->FrameRate();
}

void TViewerFeature::SetFlip(TXMLElement* entry) {
  // The new flip mode is worked out from the player's current mode, the entry's horizontal
  // orientation attribute (looked up indirectly) and the FlipMoviesHorizontally option.
  if (TFFMpegMoviePlayer* player = Player())
    player->SetFlipMode(MovieFlipMode(player->FlipMode(),
                                      fForm.Content().IndirectAttributeFromXML(entry, cv::HORIENT, false, true, 0),
                                      Option(QStringLiteral("FlipMoviesHorizontally"))));
}

void TViewerFeature::SetCloseHint(bool movie) {
  fForm.Named<TControl>(QStringLiteral("sibCloseMovie"))
      ->SetHint(fForm.Xlate(movie ? QStringLiteral("Close Movie") : QStringLiteral("Close Picture")));
}

void TViewerFeature::ShowPlayer() {
  if (TFFMpegMoviePlayer* player = Player()) player->Show();
  // The movie panel is hidden and shown again only when the picture had been visible.
  if (fForm.iMain->Visible()) {
    fForm.iMain->Hide();
    fForm.spMovies->Hide();
    fForm.spMovies->Show();
  }
  // The tracker strip belongs to the movies page; there it takes the place of the group viewer
  // bar.
  if (fForm.currentPage == riMovies) {
    fForm.Named<TControl>(QStringLiteral("spTracker"))->Show();
    fForm.Named<TControl>(QStringLiteral("spGroupViewerBar"))->Hide();
  }
}

void TViewerFeature::ShowPicture(TXMLElement* entry, int fadeMs) {
  TSarnImage* image = fForm.iMain;
  // Every change to the picture and the player below happens between DeferUpdate and
  // DeferUpdateEnd on the movie panel. picture is nullptr when the form has no image cache.
  fForm.DeferUpdate(fForm.spMovies);
  TContentStore& c = fForm.Content();
  const QString path = c.ExpandPath(MakeAbsolutePath(c.basePath, fForm.Albums().GetDisplayImage(entry)));
  TPicture* picture = fForm.anImageCache ? fForm.anImageCache->GetImage(path) : nullptr;
  TFFMpegMoviePlayer* player = Player();
  // A visible picture cross-fades to the new one; if the fade throws, the new picture is simply
  // set.
  if (fadeMs > 0 && image->Visible()) {
    try {
      image->FadeTo(picture, fadeMs);
    } catch (const std::exception&) {
      image->SetPicture(picture);
    }
  } else if (fadeMs > 0) {
    // A hidden picture with a fade either fades over from the movie's last frame or fades in from
    // nothing.
    if (player && player->Visible()) {
      // The cross-fade starts from the movie's last frame as it was shown.
      TPicture lastFrame;
      lastFrame.Bitmap()->SetImage(player->CopyLastFrame());
      image->SetPicture(&lastFrame);
      image->Show();
      image->FadeTo(picture, fadeMs);
    } else {
      image->SetPicture(picture);
      image->FadeIn(fadeMs);
    }
  } else {
    // With no fade (fadeMs of 0 or less) the picture is switched at once and shown.
    image->FadeTo(picture, 0);
    image->Show();
  }
  // Once the picture is up the player gives way, with the same hide and show of the movie panel as
  // in ShowPlayer.
  if (player && player->Visible()) {
    player->Hide();
    fForm.spMovies->Hide();
    fForm.spMovies->Show();
  }
  fForm.DeferUpdateEnd(fForm.spMovies);
}

void TViewerFeature::RevealPicture() {
  fForm.iMain->Show();
}

void TViewerFeature::ShowPictureBars() {
  // The group viewer bar is shown exactly when the hide-pictures button is visible, and the
  // tracker strip is hidden.
  fForm.Named<TControl>(QStringLiteral("spGroupViewerBar"))
      ->SetVisible(fForm.Named<TControl>(QStringLiteral("sibHidePictures"))->Visible());
  fForm.Named<TControl>(QStringLiteral("spTracker"))->Hide();
}

bool TViewerFeature::PlayerVisible() const {
  return Player() && Player()->Visible();
}

bool TViewerFeature::PictureVisible() const {
  return fForm.iMain->Visible();
}

bool TViewerFeature::ViewerVisible() const {
  return fForm.spMovies->Visible();
}

void TViewerFeature::FrontAndFavorite(TXMLElement* item) {
  auto* flip = fForm.Named<TControl>(QStringLiteral("sibMovieFlip"));
  // Flipping applies only to the player, so the flip button is disabled and hidden while the
  // picture is in front.
  if (fForm.iMain->Visible()) {
    fForm.iMain->BringToFront();
    fForm.iMain->InvalidateRect();
    flip->SetEnabled(false);
    flip->Hide();
  } else if (TFFMpegMoviePlayer* player = Player()) {
    player->BringToFront();
    flip->SetEnabled(true);
    flip->Show();
  }
  fForm.Named<TControl>(QStringLiteral("sibCloseMovie"))->Repaint();
  auto* favorite = fForm.Named<TSarnImageButton>(QStringLiteral("sibMovieFavorite"));
  // The favorite button's parent carries the item pointer in its tag. The button shows pressed
  // when the item is a favorite.
  if (TControl* parent = favorite->Parent()) parent->SetTag(intptr_t(item));
  favorite->SetButtonState(fForm.Content().isFavorite(item) ? TSarnImageButtonState::sibsDown
                                                            : TSarnImageButtonState::sibsNormal);
}

// --- The play controls.

void TViewerFeature::ShowPlayState(bool playing) {
  sibPlay->SetButtonState(playing ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  sibPlay->SetHint(fForm.Xlate(playing ? QStringLiteral("Pause animation") : QStringLiteral("Play animation")));
  // When playback pauses and no play or circle tracker is being dragged, a refresh of the update
  // count is posted.
  if (!playing && !TrackerDragging()) fForm.PostUnique(WM_RefreshUpdateCount, 0, 0);
  auto* play = fForm.Named<TAction>(QStringLiteral("aPlay"));
  // The help keyword joins the action name and the current translated hint, e.g. "aPlay:Pause
  // animation" while playing.
  play->SetHelpKeyword(play->Name() + QStringLiteral(":") + sibPlay->Hint());
}

void TViewerFeature::ShowSpeed(int position) {
  stSpeedTracker->SetPosition(position);
}

void TViewerFeature::ApplySpeed() {
  SpeedTrackerChange(nullptr);
}

void TViewerFeature::SetSliderPos(bool updateFrame) {
  stPlayTracker->SetMin(0);
  stPlayTracker->SetMax(int(FrameCount() - 1));
  // The range is 0 to FrameCount-1; e.g. with 100 frames and current frame 250 the position is
  // min(250, 99) = 99. A player standing at frame 0 gives 0.
  const int value = Player() && CurrentFrame() == 0 ? 0 : std::min(CurrentFrame(), stPlayTracker->Max());
  if (updateFrame) {
    // Setting the position normally runs the tracker's change handler.
    stPlayTracker->SetPosition(value);
  } else {
    // The handler is detached so the position changes quietly. PlayTrackerChange is then run with
    // no Sender, which updates the label without seeking the player or stamping a user move.
    TNotifyEvent handler = std::move(stPlayTracker->OnTrackChange);
    stPlayTracker->OnTrackChange = nullptr;
    stPlayTracker->SetPosition(value);
    stPlayTracker->OnTrackChange = std::move(handler);
    PlayTrackerChange(nullptr);
  }
  CheckButtonEnabling();
}

void TViewerFeature::RefreshPlayLabels() {
  PlayTrackerChange(nullptr);
}

int TViewerFeature::PlayPosition() const {
  return stPlayTracker->Position();
}

bool TViewerFeature::TrackerDragging() const {
  // Only the play and circle trackers count here; MovieGesture adds the sequence tracker itself.
  return stPlayTracker->isTracking() || stCircleTracker->isTracking();
}

void TViewerFeature::ShowSequencePosition(int index, int count) {
  auto* back = fForm.Named<TAction>(QStringLiteral("aItemBack"));
  auto* forward = fForm.Named<TAction>(QStringLiteral("aItemForward"));
  // A negative index means there is no list: the tracker is parked at 0 of 0..1, the progress is
  // hidden and both step actions are disabled.
  if (index < 0) {
    stSequenceTracker->SetEnabled(false);
    stSequenceTracker->SetMax(1);
    stSequenceTracker->SetPosition(0);
    fForm.Named<TControl>(QStringLiteral("slSequenceProgress"))->Hide();
    back->SetEnabled(false);
    forward->SetEnabled(false);
    return;
  }
  stSequenceTracker->SetEnabled(true);
  // The tracker is touched only when count or position differ from what it shows; e.g. count 5,
  // index 2 gives max 4 and position 2.
  if (count != stSequenceTracker->Max() + 1 || index != stSequenceTracker->Position()) {
    stSequenceTracker->SetMax(count - 1);
    stSequenceTracker->SetPosition(index);
  }
  // At index 4 of 5, back is enabled and forward is not.
  back->SetEnabled(index > 0);
  forward->SetEnabled(index < count - 1);
}

void TViewerFeature::CheckButtonEnabling() {
  TfVelmora& f = fForm;
  auto* viewNone = f.Named<TAction>(QStringLiteral("aViewNone"));
  // aViewNone is checked, and so disabled, while the movies page shows.
  viewNone->SetChecked(f.currentPage == riMovies);
  viewNone->SetEnabled(!viewNone->Checked());
  // Movie-only controls count as showing only when the movie panel, the player and the tracker
  // strip are all visible.
  const bool showing =
      f.spMovies->Visible() && PlayerVisible() && f.Named<TControl>(QStringLiteral("spTracker"))->Visible();
  if (fViewer) fViewer->Controls().SetLoop(sibLoop->Down());
  // Before Start there is no viewer, and the default TEnabled decides every button below.
  const TPlayControls::TEnabled e = fViewer ? fViewer->Controls().Enabling(stPlayTracker->Min(), stPlayTracker->Max(),
                                                                           stPlayTracker->Position(), showing)
                                            : TPlayControls::TEnabled{};
  for (TControl* c : {static_cast<TControl*>(stPlayTracker), static_cast<TControl*>(stCircleTracker),
                      static_cast<TControl*>(stSpeedTracker)})
    c->SetEnabled(e.play);
  f.Named<TAction>(QStringLiteral("aPlay"))->SetEnabled(e.play);
  f.Named<TAction>(QStringLiteral("aLoop"))->SetEnabled(e.play);
  f.Named<TControl>(QStringLiteral("iTortoiseHare"))->SetVisible(e.play);
  f.Named<TAction>(QStringLiteral("aFrameForward"))->SetEnabled(e.frameForward);
  f.Named<TAction>(QStringLiteral("aFrameBack"))->SetEnabled(e.frameBack);
  // aViewInfo stays enabled while the info panel is visible, even when nothing can play.
  f.Named<TAction>(QStringLiteral("aViewInfo"))->SetEnabled(e.play || f.spInfo->Visible());
  // Notes can be edited on the movie, session preview and session log pages, and in the group
  // viewer once a movie has been displayed, provided the edit-notes menu item is visible.
  const bool notesPage = f.spMovies->Visible() || f.Named<TControl>(QStringLiteral("spSessionPreview"))->Visible() ||
                         f.Named<TControl>(QStringLiteral("spSessionLog"))->Visible() ||
                         (f.Named<TControl>(QStringLiteral("spGroupViewer"))->Visible() && f.lastDisplayedMovieXML);
  f.Named<TAction>(QStringLiteral("aSessionNotes"))
      ->SetEnabled(notesPage && f.Named<TMenuItem>(QStringLiteral("mMainEditNotes"))->Visible());
  f.Named<TAction>(QStringLiteral("aViewAlbums"))->SetEnabled(false);
}

void TViewerFeature::PostNextItem() {
  fForm.PostUnique(WM_NextItem, 0, 0);
}

void TViewerFeature::StartPictureTimer(int ms) {
  // ms becomes the auto-play timer's interval in milliseconds.
  fForm.tAutoPlay->SetInterval(unsigned(ms));
  fForm.tAutoPlay->SetEnabled(true);
}

void TViewerFeature::StopPictureTimer() {
  fForm.tAutoPlay->SetEnabled(false);
}

void TViewerFeature::ShowMainScreen() {
  TAction* viewNone = fForm.Named<TAction>(QStringLiteral("aViewNone"));
  // The handler is called directly, not through Execute, and it runs even though
  // CheckButtonEnabling disables aViewNone while the movies page shows. Nothing happens without a
  // handler.
  if (viewNone->OnExecute) viewNone->OnExecute(viewNone);
}

// --- The later features.

void TViewerFeature::SessionItemShown(TXMLElement* item) {
  fForm.Sessions().Recorder().ItemShown(item);
}

// A showing notes window moves on to the entry that has just joined the log.
void TViewerFeature::SessionFramePlayed(int playPosition) {
  if (!fForm.Sessions().Recorder().FramePlayed(playPosition)) return;
  TSessionUi& ui = fForm.SessionUi();
  if (ui.NotesDialog() && ui.NotesDialog()->Showing()) ui.aSessionNotesExecute();
}

void TViewerFeature::TrackStringChange(const QString& value) {
  UsageStats().TrackStringChange(value);
}

void TViewerFeature::TrackControl(TControl* control) {
  UsageStats().TrackControl(control, false);
}

void TViewerFeature::TrackClearLast() {
  UsageStats().TrackClearLast();
}

void TViewerFeature::ResetIsUpdate(TXMLElement* item) {
  // Each of these resets clears one marker on the content and then posts a refresh of the update
  // count.
  TUpdateMarkers(fForm.Content()).ResetIsUpdate(item, false);
  fForm.PostUnique(WM_RefreshUpdateCount, 0, 0);
}

void TViewerFeature::ResetIsMoved(TXMLElement* item) {
  TUpdateMarkers(fForm.Content()).ResetIsMoved(item, false);
  fForm.PostUnique(WM_RefreshUpdateCount, 0, 0);
}

void TViewerFeature::ResetIsSeqUpdate(TXMLElement* list) {
  TUpdateMarkers(fForm.Content()).ResetIsSeqUpdate(list, false);
  fForm.PostUnique(WM_RefreshUpdateCount, 0, 0);
}

QString TViewerFeature::UpdateItemTitle(TXMLElement* entry) {
  // The form's hook runs first; a null entry gives an empty title.
  TMainWindowHooks::Run(fForm.hooks.UpdateItemTitle);
  return entry ? fForm.Content().DisplayNameFromXML(entry) : QString();
}

void TViewerFeature::HighlightActiveItem(TXMLElement*) {
  TMainWindowHooks::Run(fForm.hooks.HighlightActiveItem);
}

void TViewerFeature::UpdateSequenceNameLabel() {
  TMainWindowHooks::Run(fForm.hooks.UpdateSequenceNameLabel);
}

void TViewerFeature::SetInfo() {
  fForm.SetInfo();
}

void TViewerFeature::SetPresInfo() {
  fForm.SetPresInfo(fForm.currentPresentationXML);
}

void TViewerFeature::CheckInfoVisible() {
  fForm.CheckInfoVisible();
}

void TViewerFeature::EditSessionNotes(TXMLElement* item) {
  fForm.Sessions().EditSessionNotes(item, true);
}

void TViewerFeature::EndInPlaceEdit() {
  TMainWindowHooks::Run(fForm.hooks.EndInPlaceEdit);
}

// --- The player.

void TViewerFeature::Play(bool TorF) {
  Player()->Play(TorF);
}

void TViewerFeature::Stop() {
  Player()->Stop();
}

int64_t TViewerFeature::FrameCount() const {
  // FrameCount and CurrentFrame report 0 when there is no player.
  return Player() ? Player()->FrameCount() : 0;
}

int32_t TViewerFeature::CurrentFrame() const {
  return Player() ? Player()->CurrentFrame() : 0;
}

void TViewerFeature::SetCurrentFrame(int32_t frame) {
  Player()->SetCurrentFrame(frame);
}

void TViewerFeature::SetSpeed(float rate) {
  Player()->SetSpeed(rate);
}

// --- The trackers.

void TViewerFeature::PlayTrackerChange(TObject* Sender) {
  // The move is stamped before the viewer check, so user moves count for gestures even before
  // Start.
  TrackerMoved(Sender);
  if (!fViewer) return;
  // Dragging the play or circle tracker stops the viewer and its auto play.
  if (TrackerDragging() && Player()) {
    fViewer->Stop();
    fViewer->EnableAutoPlay(false);
  }
  // Only a user move (non-null Sender) seeks the player to the tracker position.
  if (Sender && Player()) {
    Player()->SetCurrentFrame(stPlayTracker->Position());
    CheckButtonEnabling();
  }
  auto* label = fForm.Named<TLabel>(QStringLiteral("lFrameNumber"));
  const int position = stPlayTracker->Position();
  // Frame numbers up to 999 use size 11 and larger ones size 10; e.g. 999 gives 11 and 1000 gives
  // 10.
  const int size = position <= 999 ? 11 : 10;
  if (label->Font()->Size() != size) label->Font()->SetSize(size);
  const QString text = QString::number(position);
  // When the caption already shows this number, the tracking and repaints below are skipped.
  if (label->Caption() == text) return;
  label->SetCaption(text);
  label->Repaint();
  if (Sender && stPlayTracker->isTracking()) TrackControl(stPlayTracker);
  if (Player()) Player()->Repaint();
  stPlayTracker->Repaint();
}

void TViewerFeature::SpeedTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  if (!fViewer) return;
  TPlayControls& controls = fViewer->Controls();
  controls.SetSpeedMax(stSpeedTracker->Max());
  controls.SetSpeedPosition(stSpeedTracker->Position());
  const float rate = controls.Rate();
  if (Player()) {
    QString hint = fForm.Xlate(MainWindowTexts::kPlaySpeed);
    // Anything from the first colon on in the translation is dropped. E.g. a translation "Speed:
    // slow/fast" with rate 1.5 gives "Speed: 1.5".
    if (const int colon = hint.indexOf(QLatin1Char(':')); colon > 0) hint.truncate(colon);
    stSpeedTracker->SetHint(hint + QStringLiteral(": ") + QString::number(double(rate), 'f', 1));
  }
  auto* back = fForm.Named<TSarnImageButton>(QStringLiteral("sibFrameBack"));
  // The controls derive one repeat interval from the back button's current rate, and both frame
  // buttons get it.
  const unsigned repeat = unsigned(controls.FrameRepeatMs(int(back->RepeatRate())));
  back->SetRepeatRate(repeat);
  fForm.Named<TSarnImageButton>(QStringLiteral("sibFrameForward"))->SetRepeatRate(repeat);
  if (Sender && Sender != TrackChangeByProgram) TrackControl(stSpeedTracker);
}

void TViewerFeature::CircleTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  if (!fViewer) return;
  if (stCircleTracker->isTracking()) {
    // While the circle is dragged, its position is turned into a number of frames using the
    // FullCircle option, and any nonzero count moves the play tracker.
    const int frames = fViewer->CircleTurn(stCircleTracker->Position(), stCircleTracker->Min(), stCircleTracker->Max(),
                                           IntOption(QStringLiteral("FullCircle")));
    if (frames != 0) fForm.AdjustPlayTracker(frames);
  } else if (sibPlay->Down() && Player()) {
    Player()->Play(true);
  }
  if (Sender && Sender != TrackChangeByProgram) TrackControl(stCircleTracker);
}

void TViewerFeature::SequenceTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  TXMLElement* list = fForm.Content().currentSequenceXML;
  const int position = stSequenceTracker->Position();
  // Nothing is done when the tracker is disabled, there is no list or only the placeholder list,
  // or the position is past the list's last child.
  if (!stSequenceTracker->Enabled() || !list || IsNoList(list) || position >= list->ElementCount()) return;
  TXMLElement* child = list->GetElement(position);
  // A user change that has finished (not dragging) and lands on a different child switches the
  // movie. A drag, a call from the viewer or the same child only previews the child's name and
  // enables the sequence tracker timer.
  if (!stSequenceTracker->isTracking() && Sender && child != fForm.Content().currentMovieXML) {
    fForm.SetMovie(child, false, true, true);
  } else {
    auto* name = fForm.Named<TLabel>(QStringLiteral("lSequenceItemName"));
    name->SetCaption(DisplayName(child));
    name->Show();
    fForm.tSequenceTracker->SetEnabled(true);
  }
  auto* progress = fForm.Named<TLabel>(QStringLiteral("slSequenceProgress"));
  if (stSequenceTracker->Enabled()) {
    progress->SetCaption(SequenceProgress(position, stSequenceTracker->Min(), stSequenceTracker->Max()));
    // The progress label is hidden whenever SequenceProgress gives an empty text.
    progress->SetVisible(!progress->Caption().isEmpty());
  }
}
