#include "playback/Viewer.h"

#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "playback/ItemStepping.h"
#include "playback/UserImageHash.h"
#include "playback/ViewerPlayer.h"
#include "playback/ViewerWindow.h"

#include <optional>

namespace {

const QString kMovie = QStringLiteral("MOVIE"), kImage = QStringLiteral("Image"), kName = QStringLiteral("Name"),
              kFileName = QStringLiteral("FILENAME"), kYes = QStringLiteral("YES"),
              kMovieSpeed = QStringLiteral("MOVIESPEED");

// A routine trace scope from here to the end of the block.
class TTrace {
public:
  explicit TTrace(const char* name) : fName(QString::fromLatin1(name)) { TraceScope(true, fName); }
  ~TTrace() { TraceScope(false, fName); }
  TTrace(const TTrace&) = delete;
  TTrace& operator=(const TTrace&) = delete;

private:
  QString fName;
};

std::optional<int> Decimal(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok, 10);
  return ok ? std::optional<int>(n) : std::nullopt;
}

TXMLElement* ListOf(const TXMLElement* item) {
  return dynamic_cast<TXMLElement*>(item->Owner());
}

// The item's place in the list; a copy of it (same element, same file or Name) counts, the last such child
// when searching back, the first when searching forward.
int ListIndex(const TXMLElement* list, const TXMLElement* item, bool fromLast) {
  if (!item) return kNoCurrentItem;
  if (const int at = list->IndexOfElement(item); at >= 0) return at;
  const QString file = item->GetAttribute(kFileName), name = item->GetAttribute(kName);
  const int count = list->ElementCount();
  for (int n = 0; n < count; ++n) {
    const int i = fromLast ? count - 1 - n : n;
    const TXMLElement* child = list->GetElement(i);
    if (!SameText(child->Name(), item->Name())) continue;
    if ((!file.isEmpty() && child->GetAttribute(kFileName) == file) || child->GetAttributeEx(kName) == name) return i;
  }
  return kItemNotInList;
}

} // namespace

bool PictureChanged(const TXMLElement* last, const TXMLElement* item) {
  if (!last || !SameText(last->Name(), item->Name())) return true;
  const QString name = item->GetAttributeEx(kName);
  if (!SameText(last->GetAttributeEx(kName), name)) return true;
  return name.isEmpty() && !SameText(last->GetAttribute(kFileName), item->GetAttribute(kFileName));
}

TViewer::TViewer(IViewerWindow& window, IViewerPlayer* player, TViewerItems items, TXMLRemovals& removals)
    : fWindow(window), fPlayer(player), fItems(items), fControls(player),
      fForgetGoing(removals, [this](const TXMLGoing& going) { Forget(going); }) {}

void TViewer::EnableAutoPlay(bool on) {
  fControls.EnableAutoPlay(on);
  fWindow.StopPictureTimer();
}

// The list and items the window keeps are its own to let go of; these are the viewer's.
void TViewer::Forget(const TXMLGoing& going) {
  if (going.Takes(fLastSequenceItem)) fLastSequenceItem = nullptr;
  if (going.Takes(static_cast<const TXMLElement*>(fSkipper.FirstSkipped()))) fSkipper.Forget();
}

TXMLElement* TViewer::Shown() const {
  TXMLElement* last = fItems.lastDisplayed;
  return last && !fWindow.IsPlaceholder(last) ? last : nullptr;
}

void TViewer::ShowPlayState() {
  fWindow.ShowPlayState(fControls.Playing());
}

void TViewer::SetMovie(TXMLElement* item, bool rewind, bool switchTo, bool fade) {
  TTrace trace("SetMovie");
  switch (fSkipper.Decide(item, item ? item->GetAttribute(QStringLiteral("COUNT")) : QString(), fControls.AutoPlay())) {
  case TAutoPlayStep::End:
    EnableAutoPlay(false);
    return;
  case TAutoPlayStep::Skip:
    fItems.currentMovie = item;
    fLastSequenceItem = item;
    ItemForward();
    return;
  case TAutoPlayStep::Show:
    break;
  }
  SaveMovieSpeed();
  if (item) {
    if (TXMLElement* list = ListOf(item)) {
      if (SameText(fWindow.Marker(list, QStringLiteral("ISSEQUPDATE"), 0), kYes)) {
        fWindow.Debug(QStringLiteral("SetMovie: reset update count"));
        fWindow.ResetMarker(list, QStringLiteral("ISSEQUPDATE"));
      }
      if (fWindow.IsPresentation(list) || !fWindow.Option(QStringLiteral("RestrictToPresentaton"))) {
        fItems.currentSequenceName = fWindow.ListName(list);
        fItems.currentSequence = list;
        fLastSequenceItem = item;
        fItems.currentMovie = item;
      }
    }
    TXMLElement* entry = nullptr;
    bool userPictureShown = false;
    if (SameText(item->Name(), kMovie))
      entry = ShowMovie(item, rewind, switchTo);
    else if (SameText(item->Name(), kImage))
      entry = ShowPicture(item, rewind, switchTo, fade, userPictureShown);
    fWindow.FrontAndFavorite(item);
    fItems.lastDisplayed = item;
    fWindow.Debug(QStringLiteral("SetMovie: End Processing"));
    fForceRedisplay = false;
    QString use;
    if (!fWindow.IsPlaceholder(item)) {
      const QString title = entry ? fWindow.DisplayName(entry) : QString();
      use = userPictureShown ? item->Name() + QStringLiteral(": UserImage.") + QString::number(UserImageHash(title))
                             : item->Name() + QStringLiteral(":") + title;
    }
    fWindow.ItemShown(item, use, switchTo,
                      fWindow.Option(QStringLiteral("RestrictToPresentaton")) ? fLastSequenceItem : item);
  }
  fWindow.CheckInfoVisible();
  fWindow.CheckButtonEnabling();
  fWindow.ApplySpeed();
  fWindow.EditSessionNotes(fItems.lastDisplayed);
  AdjustForMovieSequenceRelationship();
}

TXMLElement* TViewer::ShowMovie(TXMLElement* item, bool rewind, bool switchTo) {
  fWindow.SetCloseHint(true);
  TXMLElement* entry = fWindow.MovieEntry(item);
  if (!entry) return nullptr;
  fItems.currentMovieName = fWindow.EntryName(entry);
  fWindow.Debug(QStringLiteral("SetMovie: Movie=") + fItems.currentMovieName + QStringLiteral(" - ") +
                fWindow.DisplayName(entry));
  fWindow.ShowSpeed(SpeedPositionOf(item, entry));
  fWindow.SetFlip(entry);
  if (!switchTo) return entry;
  const QString path = fWindow.MoviePath(entry);
  fWindow.Debug(QStringLiteral("SetMovie: ") + path);
  if (fPlayer && (rewind || QString::compare(fWindow.OpenedMovie(), path, Qt::CaseInsensitive) != 0)) {
    fControls.SetFrameRate(fWindow.OpenMovie(path));
    fWindow.DebugDetail(QStringLiteral("SetMovie(Set FPS)"));
    // The player keeps its playing state across movies: only the start is explicit.
    if (fControls.Playing()) fPlayer->Play(true);
    ShowPlayState();
    fWindow.DebugDetail(fControls.Playing() ? QStringLiteral("SetMovie(Play)") : QStringLiteral("SetMovie(Stop)"));
  }
  fWindow.Debug(QStringLiteral("SetMovie: Assigned"));
  fWindow.ShowPlayer();
  fWindow.SetSliderPos(true);
  return entry;
}

TXMLElement* TViewer::ShowPicture(TXMLElement* item, bool rewind, bool switchTo, bool fade, bool& userPictureShown) {
  fControls.Stop();
  ShowPlayState();
  fWindow.SetCloseHint(false);
  TXMLElement* last = Shown();
  TXMLElement* entry = nullptr;
  if (rewind || fForceRedisplay || PictureChanged(last, item)) {
    const bool userPicture = item->hasAttribute(kFileName);
    entry = userPicture ? item : fWindow.PictureEntry(item);
    if (entry) {
      fItems.currentMovieName = fWindow.EntryName(entry);
      fWindow.Debug(QStringLiteral("SetMovie: Image=") + fItems.currentMovieName);
      if (switchTo) {
        const int fadeTime = fWindow.IntOption(QStringLiteral("FadeTime"));
        fWindow.ShowPicture(entry, fade && fadeTime > 0 ? fadeTime * 100 : 0);
        userPictureShown = userPicture;
      }
    }
  } else if (last && SameText(last->Name(), item->Name())) {
    fWindow.RevealPicture();
  }
  if (last && fWindow.PictureVisible()) ResetMarkers(last);
  fWindow.ShowPictureBars();
  return entry;
}

// The new and moved markers of the item shown go once it has been seen.
void TViewer::ResetMarkers(TXMLElement* shown) {
  if (SameText(fWindow.Marker(shown, QStringLiteral("ISUPDATE"), 0), kYes))
    fWindow.ResetMarker(shown, QStringLiteral("ISUPDATE"));
  TXMLElement* current = fItems.currentMovie;
  if (current && SameText(fWindow.Marker(current, QStringLiteral("ISMOVED"), 1), kYes))
    fWindow.ResetMarker(shown, QStringLiteral("ISMOVED"));
}

// The entry's stored speed (inherited, so the list of animations may give one for all), else the one that plays
// at 1.0; when speeds are remembered, the user's own for the item, else the settings' speed.
int TViewer::SpeedPositionOf(TXMLElement* item, TXMLElement* entry) {
  int position = Decimal(entry->GetAttributeEx(kMovieSpeed)).value_or(fControls.DefaultSpeedPosition());
  if (fWindow.Option(QStringLiteral("RememberMovieSpeed")))
    if (TXMLElement* notes = fWindow.UserNotes(item, false))
      position = Decimal(notes->GetAttribute(kMovieSpeed)).value_or(fWindow.RegistrySpeed());
  return position;
}

void TViewer::SaveMovieSpeed() {
  TXMLElement* shown = Shown();
  if (!shown || !SameText(shown->Name(), kMovie) || !fWindow.Option(QStringLiteral("RememberMovieSpeed"))) return;
  if (TXMLElement* notes = fWindow.UserNotes(shown, true))
    notes->SetAttribute(kMovieSpeed, QString::number(fControls.SpeedPosition()));
}

void TViewer::PlayerStatus(TFFMpegStatus status) {
  if (status == ffsFrame) {
    if (fWindow.TrackerDragging())
      fWindow.RefreshPlayLabels();
    else
      fWindow.SetSliderPos(false);
    fWindow.SessionFramePlayed(fWindow.PlayPosition());
    if (TXMLElement* shown = fItems.lastDisplayed; shown && fWindow.ViewerVisible()) {
      if (SameText(fWindow.Marker(shown, QStringLiteral("ISUPDATE"), 0), kYes))
        fWindow.ResetMarker(shown, QStringLiteral("ISUPDATE"));
      if (SameText(fWindow.Marker(shown, QStringLiteral("ISMOVED"), 1), kYes))
        fWindow.ResetMarker(shown, QStringLiteral("ISMOVED"));
    }
  } else if (status == ffsEOF) {
    const TAfterEnd after = fControls.MovieEnded();
    ShowPlayState();
    if (after == TAfterEnd::NextItem)
      fWindow.PostNextItem();
    else if (after == TAfterEnd::Stopped)
      fWindow.SetSliderPos(false);
  }
}

void TViewer::ItemBack() {
  TTrace trace("aItemBackExecute");
  StepItem(false);
}

void TViewer::ItemForward() {
  TTrace trace("aItemForwardExecute");
  StepItem(true);
}

void TViewer::StepItem(bool forward) {
  TXMLElement* current =
      fWindow.Option(QStringLiteral("RestrictToPresentaton")) ? fLastSequenceItem : fItems.currentMovie;
  fControls.Stop();
  ShowPlayState();
  if (TXMLElement* list = fItems.currentSequence) {
    const int index = ListIndex(list, current, !forward), count = list->ElementCount();
    const std::optional<int> to =
        forward ? NextItemIndex(index, count, fControls.AutoPlay()) : PreviousItemIndex(index, count);
    if (to) SetMovie(list->GetElement(*to), true, true, true);
  }
  if (fControls.AutoPlay()) fWindow.ShowMainScreen();
}

void TViewer::PlayOnPageShown() {
  if (!fControls.AutoPlay() || !fPlayer) return;
  const QString count = fItems.currentMovie ? fItems.currentMovie->GetAttribute(QStringLiteral("COUNT")) : QString();
  if (fWindow.PlayerVisible()) {
    fControls.StartAutoPlayMovie(AutoPlayRepeats(count));
    ShowPlayState();
  } else {
    fWindow.StartPictureTimer(AutoPlayPictureMs(count));
  }
}

void TViewer::AdjustForMovieSequenceRelationship() {
  TXMLElement* list = fItems.currentSequence;
  const bool none = !list || fWindow.IsNoList(list);
  const int index = none || !fItems.currentMovie ? -1 : list->IndexOfElement(fItems.currentMovie);
  fWindow.ShowSequencePosition(index, none ? 0 : list->ElementCount());
}

void TViewer::PlayPause() {
  fControls.PlayPause();
  ShowPlayState();
}

void TViewer::Stop() {
  fControls.Stop();
  ShowPlayState();
}

int TViewer::CircleTurn(int position, int min, int max, int fullCircle) {
  if (fPlayer) fPlayer->Stop();
  return fCircle.Turn(position, min, max, fullCircle);
}
