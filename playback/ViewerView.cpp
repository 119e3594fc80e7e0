/*
 * Implements the viewer's screen, controls and player interfaces over controls resolved by name
 * from the form, and hands them to a TViewer made in Start. The shell calls in through SetMovie,
 * PageShown, FollowPage and the posted messages, which mostly pass on to the viewer. The viewer
 * calls back here to open movies, swap between the player and the picture, and set trackers,
 * buttons and timers. The tracker change handlers feed the person's moves into the player and the
 * viewer. fShownForMainScreen links SetMovie, PageShown and FollowPage, and most calls do nothing
 * or return early until Start has made fViewer.
 */
#include "playback/ViewerView.h"

#include "foundation/files/AbsolutePaths.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "content/RefreshItems.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "playback/ItemStepping.h"
#include "playback/MovieFlip.h"
#include "playback/MoviePlayer.h"
#include "playback/ViewerHost.h"
#include "playback/ViewerMessages.h"
#include "uikit/controls/ControlRows.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/options/OptionValues.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <algorithm>

// SpeedTrackerChange translates this key and keeps only the text before its first colon, then
// appends the rate.
const QString TViewerView::kPlaySpeed = QStringLiteral("Control play speed");

// Each control is looked up once here and kept as a raw pointer; rcMain points at the program's
// settings for the whole life of the view.
TViewerView::TViewerView(TForm& Form, IProgramServices& program, IViewerHost& host)
    : Form(Form), fProgram(program), fHost(host), spMovies(Form.Named<TPanel>(QStringLiteral("spMovies"))),
      pArea(program.MainArea()), spControl(program.ControlPanel()),
      spTracker(Form.Named<TControl>(QStringLiteral("spTracker"))),
      spGroupViewerBar(Form.Named<TControl>(QStringLiteral("spGroupViewerBar"))),
      sibHidePictures(Form.Named<TControl>(QStringLiteral("sibHidePictures"))),
      sibCloseMovie(Form.Named<TControl>(QStringLiteral("sibCloseMovie"))),
      sibMovieFlip(Form.Named<TSarnImageButton>(QStringLiteral("sibMovieFlip"))),
      slSequenceProgress(Form.Named<TLabel>(QStringLiteral("slSequenceProgress"))),
      iTortoiseHare(Form.Named<TControl>(QStringLiteral("iTortoiseHare"))),
      iCircleControl(Form.Named<TControl>(QStringLiteral("iCircleControl"))),
      spSequenceControl(Form.Named<TControl>(QStringLiteral("spSequenceControl"))),
      pSizeBorderB(program.BottomBorder()), stPlayTracker(Form.Named<TSarnTracker>(QStringLiteral("stPlayTracker"))),
      stSpeedTracker(Form.Named<TSarnTracker>(QStringLiteral("stSpeedTracker"))),
      stCircleTracker(Form.Named<TSarnTracker>(QStringLiteral("stCircleTracker"))),
      stSequenceTracker(Form.Named<TSarnTracker>(QStringLiteral("stSequenceTracker"))),
      sibPlay(Form.Named<TSarnImageButton>(QStringLiteral("sibPlay"))),
      sibLoop(Form.Named<TSarnImageButton>(QStringLiteral("sibLoop"))),
      sibMovieFavorite(Form.Named<TSarnImageButton>(QStringLiteral("sibMovieFavorite"))),
      sibFrameBack(Form.Named<TSarnImageButton>(QStringLiteral("sibFrameBack"))),
      sibFrameForward(Form.Named<TSarnImageButton>(QStringLiteral("sibFrameForward"))),
      lFrameNumber(Form.Named<TLabel>(QStringLiteral("lFrameNumber"))),
      lSequenceItemName(Form.Named<TLabel>(QStringLiteral("lSequenceItemName"))),
      mMainEditNotes(Form.Named<TMenuItem>(QStringLiteral("mMainEditNotes"))),
      mFile(Form.Named<TMemo>(QStringLiteral("mFile"))), rcMain(&program.Settings()),
      aPlay(Form.Named<TAction>(QStringLiteral("aPlay"))), aStop(Form.Named<TAction>(QStringLiteral("aStop"))),
      aLoop(Form.Named<TAction>(QStringLiteral("aLoop"))), aItemBack(Form.Named<TAction>(QStringLiteral("aItemBack"))),
      aItemForward(Form.Named<TAction>(QStringLiteral("aItemForward"))),
      aFrameBack(Form.Named<TAction>(QStringLiteral("aFrameBack"))),
      aFrameForward(Form.Named<TAction>(QStringLiteral("aFrameForward"))),
      tFrame(Form.Named<TTimer>(QStringLiteral("tFrame"))), tAutoPlay(Form.Named<TTimer>(QStringLiteral("tAutoPlay"))),
      tSequenceTracker(Form.Named<TTimer>(QStringLiteral("tSequenceTracker"))) {}

TViewerView::~TViewerView() = default;

void TViewerView::Start(TFFMpegMoviePlayer* player, TSarnImage* picture) {
  fPlayer = player;
  fPicture = picture;
  // The viewer gets this view as its screen and its controls, but as its player only when a player
  // exists; with nullptr it runs without movies, which is why the IViewerPlayer methods below can
  // use fPlayer unchecked.
  fViewer = std::make_unique<TViewer>(fProgram.Content(), fHost, *this, *this,
                                      fPlayer ? static_cast<IViewerPlayer*>(this) : nullptr);
  // The play controls start with the speed tracker's range and position, the same pair that
  // SpeedTrackerChange passes on at each move.
  fViewer->Controls().SetSpeedMax(stSpeedTracker->Max());
  fViewer->Controls().SetSpeedPosition(stSpeedTracker->Position());
  WatchPointer();
  if (fPlayer) {
    // The loop button's current state is passed on before each status, so the viewer always judges
    // a status against the loop setting as it is now.
    fPlayer->StatusCallback = [this](TFFMpegStatus status) {
      fViewer->Controls().SetLoop(sibLoop->Down());
      fViewer->PlayerStatus(status);
    };
  }
  // Both options look at fPlayer, so they are applied only after it has been set above.
  fFlipOption->Apply();
  fVideoScalingOption->Apply();
  aPlay->SecondaryShortCuts() << QStringLiteral("Shift+F5");
  aStop->SecondaryShortCuts() << QStringLiteral("Esc");
  // At start, Page Down and Page Up belong to item stepping.
  LeavePageKeys(false);
}

// --- What the shell calls.

void TViewerView::SetMovie(TXMLElement* xml, bool Rewind, bool SwitchTo, bool Fade) {
  // Nothing is shown before Start.
  if (!fViewer) return;
  fViewer->SetMovie(xml, Rewind, SwitchTo, Fade);
  // Set only on a switch: true when the item was switched to while another page shows, so that
  // PageShown skips showing it again once.
  if (SwitchTo) fShownForMainScreen = fProgram.CurrentPage() != riMovies;
}

void TViewerView::ShowItemAgain() {
  // Forcing the redisplay first makes the following SetMovie draw the same item anew rather than
  // treat it as unchanged.
  if (fViewer) fViewer->ForceRedisplay();
  SetMovie(fProgram.Content().Current().Shown(), false, true, true);
}

void TViewerView::PageShown(TRefreshItem) {
  TraceScope(true, QStringLiteral("spMoviesEndDock"));
  if (!fProgram.StartingUp()) {
    // Reading the flag also clears it. If SetMovie(SwitchTo) ran while the lists page showed, the
    // flag is true, so the item is not shown a second time when the main screen appears.
    if (!std::exchange(fShownForMainScreen, false)) ShowItemAgain();
    RedrawMovieFrame();
  }
  TraceScope(false, QStringLiteral("spMoviesEndDock"));
  // Cleared again because ShowItemAgain goes through SetMovie with SwitchTo, which can set the
  // flag anew. During start-up it is cleared without a reshow.
  fShownForMainScreen = false;
  if (fViewer) fViewer->PlayOnPageShown();
}

void TViewerView::WMRefreshMovie(TMessage& Message) {
  LogIf(llRefreshMovie, QStringLiteral("WM_RefreshMovie received"));
  TraceScope(true, QStringLiteral("WMRefreshMovie"));
  // Counted for diagnostics only.
  ++fRefreshMovieCount;
  // SwitchTo is false here, so fShownForMainScreen is left as it is.
  SetMovie(fProgram.Content().Current().Shown(), false, false, true);
  // When more refreshes are queued, drawing waits for the last one. ProcessMessages then lets the
  // invalidated area paint straight away.
  if (!IsMessageQueued(Form.Handle(), Message.Msg)) {
    if (Message.WParam != 0) spMovies->Repaint();
    pArea->Invalidate();
    Application()->ProcessMessages();
  }
  TraceScope(false, QStringLiteral("WMRefreshMovie"));
}

void TViewerView::WMNextItem(TMessage&) {
  // In auto-play the viewer steps itself; otherwise the next-item action runs, with the same
  // checks as a press by the person.
  if (fViewer && fViewer->AutoPlay())
    fViewer->ItemForward();
  else
    aItemForward->Execute();
}

void TViewerView::WMUpdateTrackers(TMessage&) {
  FollowPlayPosition();
}

void TViewerView::SaveMovieSpeed() {
  if (fViewer) fViewer->SaveMovieSpeed();
}

void TViewerView::RedrawMovieFrame() {
  // Without a player there is nothing to redraw: the picture path is also skipped.
  if (!fPlayer) return;
  if (fPlayer->Visible())
    fPlayer->RedrawMovie();
  else
    fPicture->InvalidateRect();
}

void TViewerView::ApplyFlipOption() {
  const bool flipped = fProgram.Options().GetBooleanValue(QStringLiteral("FlipMoviesHorizontally"));
  // The button is never down without a player, whatever the option says.
  sibMovieFlip->SetButtonState(fPlayer && flipped ? TSarnImageButtonState::sibsDown
                                                  : TSarnImageButtonState::sibsNormal);
  if (fPlayer) SetFlip(fProgram.Content().LookupXML(fProgram.Content().Current().Shown()));
}

void TViewerView::DefaultSettings() {
  // The speed default is the tracker's position at this moment, so this must run before
  // ReadSettings moves the tracker.
  rcMain->SetDefault(QStringLiteral("Speed"), stSpeedTracker->Position());
  rcMain->SetDefault(QStringLiteral("Loop"), QStringLiteral("True"));
}

void TViewerView::ReadSettings() {
  // The speed limit sets the tracker's max before the remembered position is put on it.
  fSpeedLimitOption->Apply();
  stSpeedTracker->SetPosition(rcMain->GetInteger(QStringLiteral("Speed")));
  aLoop->SetChecked(rcMain->GetTruth(QStringLiteral("Loop")));
}

void TViewerView::WriteSettings() {
  rcMain->SetInteger(QStringLiteral("Speed"), stSpeedTracker->Position());
  rcMain->SetTruth(QStringLiteral("Loop"), aLoop->Checked());
}

void TViewerView::ApplySpeedLimit() {
  stSpeedTracker->SetMax(fProgram.Options().GetIntgerValue(QStringLiteral("SpeedLimit")));
}

void TViewerView::FollowPage(TRefreshItem page, TRefreshItem previous) {
  // previous is riNone only for the first page; the speed is saved only when leaving a page.
  if (previous != riNone) SaveMovieSpeed();
  if (!spMovies->Visible() && fPicture) fPicture->Hide();
  spTracker->SetVisible(page == riMovies && stPlayTracker->Visible());
  // Both ranges rely on the order of TRefreshItem: the bar shows from riMovies to
  // riSessionPreview, and the hide-pictures button from riMovies to riAlbums.
  spGroupViewerBar->SetVisible(page >= riMovies && page <= riSessionPreview);
  sibHidePictures->SetVisible(page >= riMovies && page <= riAlbums && ActionVisible(sibHidePictures));
  // Once the tracker is gone, a play button that is still down makes the play action run, which
  // stops the item playing off the main screen.
  if (!spTracker->Visible() && sibPlay->ButtonState() == TSarnImageButtonState::sibsDown) aPlay->Execute();
  CheckButtonEnabling();
  if (page != riMovies) fShownForMainScreen = false;
}

void TViewerView::LeavePageKeys(bool toPage) {
  // With toPage true, both keys are removed so the page receives them. With false, each key is
  // added once: the contains check keeps repeated calls from stacking duplicates.
  for (const auto& [action, key] : {std::pair{aItemForward, "PageDown"}, std::pair{aItemBack, "PageUp"}}) {
    QStringList& shortcuts = action->SecondaryShortCuts();
    if (toPage)
      shortcuts.removeAll(QString::fromLatin1(key));
    else if (!shortcuts.contains(QString::fromLatin1(key)))
      shortcuts << QString::fromLatin1(key);
  }
}

void TViewerView::FitPlayTracker() {
  // Setting the same position again makes the tracker lay its thumb out for its current length.
  stPlayTracker->SetPosition(stPlayTracker->Position());
}

void TViewerView::ShadeTrackerPanel() {
  // Only when both are sarn panels. The colour is sampled at the control's row where the tracker's
  // top sits: with a control height of 120 and a tracker height of 30, that is y 90.
  auto* control = dynamic_cast<TSarnPanel*>(spControl);
  auto* tracker = dynamic_cast<TSarnPanel*>(spTracker);
  if (control && tracker) tracker->SetColorEnd(control->ColorAtPos(QPoint(0, control->Height() - tracker->Height())));
}

void TViewerView::LayOutControlPanel() {
  auto bottom = [](const TControl* c) { return c->Top() + c->Height(); };
  auto right = [](const TControl* c) { return c->Left() + c->Width(); };
  HSpace({sibFrameBack, sibFrameForward}, 0, 0, spControl);
  // The play group moves with its background, centred.
  TControl* background = Form.Named<TControl>(QStringLiteral("iPlayControlBackground"));
  // The play button's offsets are taken before the background moves. Example: play left 50,
  // background left 40, then HSpace puts the background at 100, so play moves to 110 and keeps its
  // vertical distance dy.
  const int playLeft = sibPlay->Left(), backgroundLeft = background->Left(), dy = sibPlay->Top() - background->Top();
  HSpace({background}, 0, 0, spControl);
  sibPlay->SetBounds(playLeft + background->Left() - backgroundLeft, background->Top() + dy, sibPlay->Width(),
                     sibPlay->Height());
  sibLoop->SetBounds(sibPlay->Left(), bottom(sibPlay), sibLoop->Width(), sibLoop->Height());
  // Both images sit right of play, with the same gap as play's inset within the background
  // (playLeft − backgroundLeft).
  for (TControl* h : {iTortoiseHare, Form.Named<TControl>(QStringLiteral("iTortoiseHareDim"))})
    h->SetBounds(right(sibPlay) + playLeft - backgroundLeft, sibPlay->Top(), h->Width(), h->Height());
  TControl* speed = Form.Named<TControl>(QStringLiteral("iSpeedBackground"));
  // The speed background is centred over the speed tracker's width, counted from the tortoise and
  // hare and shifted by play's inset from the background.
  speed->SetBounds(playLeft + right(iTortoiseHare) + (stSpeedTracker->Width() - speed->Width()) / 2 - backgroundLeft,
                   sibPlay->Top(), speed->Width(), speed->Height());
  HSpace({iCircleControl}, 0, 0, spControl);
}

void TViewerView::ExcludeLiveCaptions(TXlate& translator) {
  translator.ExcludeCaption(lFrameNumber);
}

QString TViewerView::ShowItemName(TXMLElement* shown) {
  // A hidden picture is checked first and never shows its own name; with no item the label is
  // cleared.
  const QString text = shown && shown->GetAttribute(cv::Hidden) == cv::Y ? QStringLiteral("Hidden Image")
                       : shown                                           ? fProgram.Content().DisplayNameFromXML(shown)
                                                                         : QString();
  lSequenceItemName->SetCaption(text);
  return text;
}

void TViewerView::HideFavoriteButton() {
  sibMovieFavorite->Hide();
}

void TViewerView::ApplyVideoScaling() {
  if (!fPlayer) return;
  // With the option on, the hardware scales and the player does not use its scaled texture. A
  // paused player that is showing redraws at once, because no new frame would otherwise show the
  // change.
  fPlayer->SetScaledTexture(!fProgram.Options().GetBooleanValue(QStringLiteral("HardwareVideoScaling")));
  if (IsControlShowing(fPlayer) && !fPlayer->isPlaying()) fPlayer->RedrawMovie();
}

void TViewerView::AdjustPlayTracker(int frames) {
  int p = stPlayTracker->Position() + frames;
  // Wrapping happens only while looping, and jumps to the far end whatever the overshoot: with max
  // 99, position 98 and +3 gives 101, which becomes 0, and −1 from 0 gives 99. Without looping, p
  // goes on as computed.
  if (sibLoop->Down()) {
    if (p < 0)
      p = stPlayTracker->Max();
    else if (p > stPlayTracker->Max())
      p = 0;
  }
  stPlayTracker->SetPosition(p);
  CheckButtonEnabling();
}

void TViewerView::ViewFile() {
  auto* dialog =
      Form.Named<TOpenDialog>(fProgram.NewFileDialogs() ? QStringLiteral("fodViewFile") : QStringLiteral("odViewFile"));
  const bool chosen = dialog->Execute();
  // A cancelled choice, no file tree, or a name that is not in it hides the memo.
  if (!chosen || !GlobalImageFiles || !GlobalImageFiles->FileExists(dialog->FileName())) {
    mFile->Hide();
    return;
  }
  TStringList lines;
  try {
    LoadStringsFromImageFiles(lines, dialog->FileName());
  } catch (const std::exception&) {
    // The memo is hidden and the error goes on to the caller, so no part-filled text stays
    // visible.
    mFile->Hide();
    throw;
  }
  mFile->SetAlign(TAlign::alClient);
  mFile->SetLines(lines.ToQStringList());
  mFile->Show();
  mFile->BringToFront();
}

void TViewerView::FollowPlayPosition() {
  // While the person drags, only the labels follow: a nullptr sender does not seek the player.
  if (TrackerDragging()) {
    PlayTrackerChange(nullptr);
    return;
  }
  // Moves the tracker without its change handler, so the player is not sent back to the frame it
  // is already on.
  SetSliderPos(false);
  // Play resumes only with the frame timer running, the play button down and frames still left
  // before the last one.
  if (tFrame->Enabled() && sibPlay->Down() && fPlayer && stPlayTracker->Position() < stPlayTracker->Max())
    fPlayer->Play(true);
}

void TViewerView::FrameTimer(TObject* Sender) {
  // Called without a sender it skips following and only reports and clears markers.
  if (Sender) FollowPlayPosition();
  fHost.SessionFramePlayed(PlayPosition());
  TXMLElement* shown = fProgram.Content().Current().Shown();
  if (!shown || !ViewerVisible()) return;
  TContentStore& content = fProgram.Content();
  // YES is compared without case. ISUPDATE is read at level 0 and ISMOVED at level 1; each marker
  // the host resets is cleared only once it is found set.
  auto marked = [&](const char* tag, int level) {
    return SameText(content.IndirectAttributeFromXML(shown, QString::fromLatin1(tag), false, true, level),
                    QStringLiteral("YES"));
  };
  if (marked("ISUPDATE", 0)) fHost.ResetMarker(shown, QStringLiteral("ISUPDATE"));
  if (marked("ISMOVED", 1)) fHost.ResetMarker(shown, QStringLiteral("ISMOVED"));
}

// --- Showing an item.

QString TViewerView::OpenedMovie() {
  // Empty when running without a player.
  return fPlayer ? fPlayer->MovieFile() : QString();
}

float TViewerView::OpenMovie(const QString& path) {
  // From debug level 2 the player's own reports go to the debug log as well.
  const bool detail = fProgram.DebugLevel() >= 2;
  if (detail) {
    fProgram.Debug(QStringLiteral("SetMovie(OpenMovie)"));
    // The player's own reports join the log; its worker threads make them too, which the log line allows.
    fPlayer->setLogProc([&program = fProgram](const QString& text) { program.DebugLog(text); });
  }
  // The movie is closed before the open is tried, so a failed open leaves the player without a
  // movie.
  fPlayer->CloseMovie();
  std::unique_ptr<TStream> stream = GlobalImageFiles ? GlobalImageFiles->OpenFile(path) : nullptr;
  // No file tree or no stream throws EFOpenError with the path.
  if (!stream) throw EFOpenError(Format("Cannot open file \"%s\".", {path}));
  // Ownership of the stream passes to the player through release.
  fPlayer->OpenMovie(stream.release(), path);
  if (detail) fProgram.Debug(QStringLiteral("SetMovie(OpenMovie OK)"));
  fProgram.Debug(QStringLiteral("SetMovie: [") + fPlayer->MovieFile() + QStringLiteral("]"));
  return fPlayer->FrameRate();
}

void TViewerView::SetFlip(TXMLElement* entry) {
  if (fPlayer)
    fPlayer->SetFlipMode(MovieFlipMode(fPlayer->FlipMode(),
                                       fProgram.Content().IndirectAttributeFromXML(entry, cv::HORIENT, false, true, 0),
                                       fProgram.Options().GetBooleanValue(QStringLiteral("FlipMoviesHorizontally"))));
}

void TViewerView::SetCloseHint(bool movie) {
  sibCloseMovie->SetHint(fProgram.Xlate(movie ? QStringLiteral("Close Movie") : QStringLiteral("Close Picture")));
}

void TViewerView::ShowPlayer() {
  if (fPlayer) fPlayer->Show();
  // When the picture hides, the panel is hidden and shown again, as ShowPicture and ShowMovieError
  // do when the player hides.
  if (fPicture->Visible()) {
    fPicture->Hide();
    spMovies->Hide();
    spMovies->Show();
  }
  // The tracker and the group bar swap only on the main screen.
  if (fProgram.CurrentPage() == riMovies) {
    spTracker->Show();
    spGroupViewerBar->Hide();
  }
}

void TViewerView::ShowPicture(TXMLElement* entry, int fadeMs) {
  TSarnImage* image = fPicture;
  // Updates to the panel are deferred until the end, so the fade set-up and the player hiding
  // appear together.
  fProgram.DeferUpdates(spMovies, true);
  // The cached picture the entry of the library or of an album shows (none when it cannot be read).
  TPicture* picture = nullptr;
  TContentStore& c = fProgram.Content();
  // picture stays nullptr without a cache or when the image cannot be read.
  if (TImageCache* cache = fProgram.PictureCache())
    picture = cache->GetImage(c.ExpandPath(MakeAbsolutePath(c.basePath, c.Albums().GetDisplayImage(entry))));
  // Three fade cases. If the picture is already visible, it fades from what it shows, and if the
  // fade throws, it is set directly. If the player is visible, it fades from the movie's last
  // frame. Otherwise the picture fades in from nothing. With fadeMs 0, it is replaced at once.
  if (fadeMs > 0 && image->Visible()) {
    try {
      image->FadeTo(picture, fadeMs);
    } catch (const std::exception&) {
      image->SetPicture(picture);
    }
  } else if (fadeMs > 0) {
    if (fPlayer && fPlayer->Visible()) {
      // The cross-fade starts from the movie's last frame as it was shown.
      TPicture lastFrame;
      lastFrame.Bitmap()->SetImage(fPlayer->CopyLastFrame());
      image->SetPicture(&lastFrame);
      image->Show();
      image->FadeTo(picture, fadeMs);
    } else {
      image->SetPicture(picture);
      image->FadeIn(fadeMs);
    }
  } else {
    image->FadeTo(picture, 0);
    image->Show();
  }
  // The player hides only after the picture is up, so the panel never shows neither of them.
  if (fPlayer && fPlayer->Visible()) {
    fPlayer->Hide();
    spMovies->Hide();
    spMovies->Show();
  }
  fProgram.DeferUpdates(spMovies, false);
}

void TViewerView::ShowMovieError(const QString& text) {
  // At least 1×1, so a control that has not been sized still yields a valid image.
  QImage page(std::max(1, fPicture->Width()), std::max(1, fPicture->Height()), QImage::Format_RGB32);
  page.fill(Qt::black);
  {
    QPainter painter(&page);
    QFont font = painter.font();
    // The text height follows the picture: height 480 gives 16 px, height 900 is capped at 20, and
    // height 200 is raised to 12.
    font.setPixelSize(std::clamp(page.height() / 30, 12, 20));
    painter.setFont(font);
    painter.setPen(QColor(230, 230, 230));
    QTextOption layout(Qt::AlignCenter);
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A tenth of the width is kept free on each side, so 800 px leaves 640 for the wrapped text.
    const int margin = page.width() / 10;
    painter.drawText(QRectF(page.rect().adjusted(margin, 0, -margin, 0)), text, layout);
  }
  TPicture picture;
  picture.Bitmap()->SetImage(page);
  fPicture->FadeTo(&picture, 0);
  fPicture->Show();
  if (fPlayer && fPlayer->Visible()) {
    fPlayer->Hide();
    spMovies->Hide();
    spMovies->Show();
  }
  // The tracker hides because there is no movie to track.
  spTracker->Hide();
}

void TViewerView::RevealPicture() {
  fPicture->Show();
}

void TViewerView::ShowPictureBars() {
  // The bar shows exactly when the hide-pictures button does.
  spGroupViewerBar->SetVisible(sibHidePictures->Visible());
  spTracker->Hide();
}

bool TViewerView::MoviePlaying() const {
  // Reads the state that ShowPlayState sets on the button.
  return sibPlay->ButtonState() == TSarnImageButtonState::sibsDown;
}

bool TViewerView::PlayerVisible() const {
  return fPlayer && fPlayer->Visible();
}

bool TViewerView::PictureVisible() const {
  return fPicture->Visible();
}

bool TViewerView::ViewerVisible() const {
  return spMovies->Visible();
}

void TViewerView::FrontAndFavorite(TXMLElement* item) {
  // The flip applies only to the player, so its button is disabled and hidden while the picture is
  // in front.
  if (fPicture->Visible()) {
    fPicture->BringToFront();
    fPicture->InvalidateRect();
    sibMovieFlip->SetEnabled(false);
    sibMovieFlip->Hide();
  } else if (fPlayer) {
    fPlayer->BringToFront();
    sibMovieFlip->SetEnabled(true);
    sibMovieFlip->Show();
  }
  sibCloseMovie->Repaint();
  // The item pointer is stored in the button's parent's tag.
  if (TControl* parent = sibMovieFavorite->Parent()) parent->SetTag(intptr_t(item));
  sibMovieFavorite->SetButtonState(fProgram.Content().isFavorite(item) ? TSarnImageButtonState::sibsDown
                                                                       : TSarnImageButtonState::sibsNormal);
}

// --- The play controls.

void TViewerView::ShowPlayState(bool playing) {
  sibPlay->SetButtonState(playing ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  sibPlay->SetHint(fProgram.Xlate(playing ? QStringLiteral("Pause animation") : QStringLiteral("Play animation")));
  // A stop that is not caused by a drag posts one refresh of the update count; PostMessageUnique
  // keeps repeated stops from stacking.
  if (!playing && !TrackerDragging()) PostMessageUnique(Form.Handle(), WM_RefreshUpdateCount, 0, 0);
  // The help keyword follows the translated hint, so it differs between playing and paused.
  aPlay->SetHelpKeyword(aPlay->Name() + QStringLiteral(":") + sibPlay->Hint());
}

void TViewerView::ShowSpeed(int position) {
  stSpeedTracker->SetPosition(position);
}

int TViewerView::RememberedSpeed() {
  return rcMain->GetInteger(QStringLiteral("Speed"));
}

void TViewerView::ApplySpeed() {
  SpeedTrackerChange(nullptr);
}

void TViewerView::SetSliderPos(bool updateFrame) {
  stPlayTracker->SetMin(0);
  // The range is 0 to FrameCount−1; with no frames the max is −1.
  stPlayTracker->SetMax(int(FrameCount() - 1));
  // Example: with 250 frames and the player reporting 260, the position is 249. Without a player,
  // CurrentFrame is 0, so the value is min(0, max).
  const int value = fPlayer && CurrentFrame() == 0 ? 0 : std::min(CurrentFrame(), stPlayTracker->Max());
  if (updateFrame) {
    stPlayTracker->SetPosition(value);
  } else {
    // With updateFrame false, the handler is detached so the new position does not seek the
    // player. It is restored afterwards, and the labels are then updated with a nullptr sender.
    TNotifyEvent handler = std::move(stPlayTracker->OnTrackChange);
    stPlayTracker->OnTrackChange = nullptr;
    stPlayTracker->SetPosition(value);
    stPlayTracker->OnTrackChange = std::move(handler);
    PlayTrackerChange(nullptr);
  }
  CheckButtonEnabling();
}

void TViewerView::RefreshPlayLabels() {
  PlayTrackerChange(nullptr);
}

int TViewerView::PlayPosition() const {
  return stPlayTracker->Position();
}

bool TViewerView::TrackerDragging() const {
  return stPlayTracker->isTracking() || stCircleTracker->isTracking();
}

void TViewerView::ShowSequencePosition(int index, int count) {
  // A negative index means no sequence: the tracker is parked at 0 of max 1, and item stepping is
  // off.
  if (index < 0) {
    stSequenceTracker->SetEnabled(false);
    stSequenceTracker->SetMax(1);
    stSequenceTracker->SetPosition(0);
    slSequenceProgress->Hide();
    aItemBack->SetEnabled(false);
    aItemForward->SetEnabled(false);
    return;
  }
  stSequenceTracker->SetEnabled(true);
  // The tracker is reset only when the count or the index changed.
  if (count != stSequenceTracker->Max() + 1 || index != stSequenceTracker->Position()) {
    stSequenceTracker->SetMax(count - 1);
    stSequenceTracker->SetPosition(index);
  }
  // Example: with 5 items, index 0 allows only forward and index 4 allows only back.
  aItemBack->SetEnabled(index > 0);
  aItemForward->SetEnabled(index < count - 1);
}

void TViewerView::CheckButtonEnabling() {
  fProgram.CheckMainScreenButton();
  // Controls count as showing only when the panel, the player and the tracker are all visible.
  const bool showing = spMovies->Visible() && PlayerVisible() && spTracker->Visible();
  // The loop state is given to the controls before Enabling reads it.
  if (fViewer) fViewer->Controls().SetLoop(sibLoop->Down());
  const TPlayControls::TEnabled e = fViewer ? fViewer->Controls().Enabling(stPlayTracker->Min(), stPlayTracker->Max(),
                                                                           stPlayTracker->Position(), showing)
                                            : TPlayControls::TEnabled{};
  for (TControl* c : {static_cast<TControl*>(stPlayTracker), static_cast<TControl*>(stCircleTracker),
                      static_cast<TControl*>(stSpeedTracker)})
    c->SetEnabled(e.play);
  aPlay->SetEnabled(e.play);
  aLoop->SetEnabled(e.play);
  iTortoiseHare->SetVisible(e.play);
  aFrameForward->SetEnabled(e.frameForward);
  aFrameBack->SetEnabled(e.frameBack);
  fHost.EnableItemInfo(e.play);
  const bool notesPage = spMovies->Visible() || fHost.SessionPagesVisible() ||
                         (fHost.ListsPageVisible() && fProgram.Content().Current().Shown());
  fHost.EnableSessionNotes(notesPage && mMainEditNotes->Visible());
}

void TViewerView::PostNextItem() {
  // Unique, so several requests before the message is handled cause a single step.
  PostMessageUnique(Form.Handle(), WM_NextItem, 0, 0);
}

void TViewerView::StartPictureTimer(int ms) {
  // The interval is set before the timer is enabled, so the first tick uses it.
  tAutoPlay->SetInterval(unsigned(ms));
  tAutoPlay->SetEnabled(true);
}

void TViewerView::StopPictureTimer() {
  tAutoPlay->SetEnabled(false);
}

void TViewerView::ShowMainScreen() {
  fProgram.ShowMainScreen();
}

// --- The player.

void TViewerView::Play(bool TorF) {
  // Reached only through the viewer, which is given this interface only when a player exists (see
  // Start), so fPlayer is used unchecked here.
  fPlayer->Play(TorF);
}

void TViewerView::Stop() {
  fPlayer->Stop();
}

int64_t TViewerView::FrameCount() const {
  return fPlayer ? fPlayer->FrameCount() : 0;
}

int32_t TViewerView::CurrentFrame() const {
  return fPlayer ? fPlayer->CurrentFrame() : 0;
}

void TViewerView::SetCurrentFrame(int32_t frame) {
  fPlayer->SetCurrentFrame(frame);
}

void TViewerView::SetSpeed(float rate) {
  fPlayer->SetSpeed(rate);
}

// --- The trackers.

void TViewerView::TrackerMoved(TObject* Sender) {
  // Only a move by the person is stamped; moves made by the program or the viewer
  // (TrackChangeByProgram or nullptr) leave fLastTrack unchanged.
  if (Sender && Sender != TrackChangeByProgram) fLastTrack = std::chrono::steady_clock::now();
}

void TViewerView::PlayTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  if (!fViewer) return;
  // Dragging the play or the circle tracker stops playback and auto-play.
  if (TrackerDragging() && fPlayer) {
    fViewer->Stop();
    fViewer->EnableAutoPlay(false);
  }
  // Only a real sender seeks the player; calls with nullptr just refresh the labels.
  if (Sender && fPlayer) {
    fPlayer->SetCurrentFrame(stPlayTracker->Position());
    CheckButtonEnabling();
  }
  const int position = stPlayTracker->Position();
  // Numbers up to 999 use size 11; four digits and more use 10.
  const int size = position <= 999 ? 11 : 10;
  if (lFrameNumber->Font()->Size() != size) lFrameNumber->Font()->SetSize(size);
  const QString text = QString::number(position);
  // An unchanged number ends here, so repainting and use counting happen only when the frame shown
  // changes.
  if (lFrameNumber->Caption() == text) return;
  lFrameNumber->SetCaption(text);
  lFrameNumber->Repaint();
  if (Sender && stPlayTracker->isTracking()) fProgram.CountUse(QString(), stPlayTracker);
  if (fPlayer) fPlayer->Repaint();
  stPlayTracker->Repaint();
}

void TViewerView::SpeedTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  if (!fViewer) return;
  TPlayControls& controls = fViewer->Controls();
  controls.SetSpeedMax(stSpeedTracker->Max());
  controls.SetSpeedPosition(stSpeedTracker->Position());
  const float rate = controls.Rate();
  if (fPlayer) {
    QString hint = fProgram.Xlate(kPlaySpeed);
    // The translated hint is cut at its first colon (when past position 0), and the rate is
    // appended with one decimal, so 2 shows as "2.0".
    if (const int colon = hint.indexOf(QLatin1Char(':')); colon > 0) hint.truncate(colon);
    stSpeedTracker->SetHint(hint + QStringLiteral(": ") + QString::number(double(rate), 'f', 1));
  }
  // Both frame buttons get one repeat rate, derived by the controls from frame back's current
  // rate.
  const unsigned repeat = unsigned(controls.FrameRepeatMs(int(sibFrameBack->RepeatRate())));
  sibFrameBack->SetRepeatRate(repeat);
  sibFrameForward->SetRepeatRate(repeat);
  if (Sender && Sender != TrackChangeByProgram) fProgram.CountUse(QString(), stSpeedTracker);
}

void TViewerView::CircleTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  if (!fViewer) return;
  // While dragging, the viewer turns the circle's position into a number of frames using the
  // FullCircle option, and the play tracker moves by them.
  if (stCircleTracker->isTracking()) {
    const int frames = fViewer->CircleTurn(stCircleTracker->Position(), stCircleTracker->Min(), stCircleTracker->Max(),
                                           fProgram.Options().GetIntgerValue(QStringLiteral("FullCircle")));
    if (frames != 0) AdjustPlayTracker(frames);
  } else if (sibPlay->Down() && fPlayer) {
    fPlayer->Play(true);
  }
  if (Sender && Sender != TrackChangeByProgram) fProgram.CountUse(QString(), stCircleTracker);
}

void TViewerView::SequenceTrackerChange(TObject* Sender) {
  TrackerMoved(Sender);
  TContentStore& content = fProgram.Content();
  TXMLElement* list = content.Current().List();
  const int position = stSequenceTracker->Position();
  // No list, or the nil sequence, gives no child.
  TXMLElement* child = list && list != content.nilSequenceXML ? content.ListItemAt(list, position) : nullptr;
  if (!stSequenceTracker->Enabled() || !child) return;
  // Only a change by the person, made after the drag and landing on a different item, switches to
  // that item. Dragging and the program's moves only show the item's name and start the sequence
  // tracker's timer.
  if (!stSequenceTracker->isTracking() && Sender && child != content.Current().Item()) {
    SetMovie(child, false, true, true);
  } else {
    lSequenceItemName->SetCaption(content.DisplayNameFromXML(child));
    lSequenceItemName->Show();
    tSequenceTracker->SetEnabled(true);
  }
  if (stSequenceTracker->Enabled()) {
    slSequenceProgress->SetCaption(SequenceProgress(position, stSequenceTracker->Min(), stSequenceTracker->Max()));
    // The progress label hides when the progress text is empty.
    slSequenceProgress->SetVisible(!slSequenceProgress->Caption().isEmpty());
  }
}
