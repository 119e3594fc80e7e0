/*
 * Shows items and keeps the viewer's own state in step with the content store. SetMovie is the
 * central path. It first asks the auto-play skipper whether to show, skip or end. It then saves
 * the outgoing movie's speed, selects the item in its list, branches to ShowMovie or ShowPicture,
 * records the showing in the current item, and refreshes the panel and host. Stepping works out
 * the item's place through ListIndex and the stepping helpers, then calls SetMovie with rewind,
 * switchTo and fade set. fLastSequenceItem is kept by the current-item listener and cleared by the
 * removals listener.
 */
#include "playback/Viewer.h"

#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "foundation/files/AbsolutePaths.h"
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "playback/ItemStepping.h"
#include "playback/UserImageHash.h"
#include "playback/ViewerPlayer.h"
#include "playback/ViewerControls.h"
#include "playback/ViewerHost.h"
#include "playback/ViewerScreen.h"
#include "uikit/options/OptionValues.h"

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
  // Copies are deleted so that each opened trace scope is closed exactly once, by the one object
  // that opened it.
  TTrace(const TTrace&) = delete;
  TTrace& operator=(const TTrace&) = delete;

private:
  QString fName;
};

// Surrounding blanks are trimmed and the text is read in base 10. For example, " 12 " gives 12,
// while "abc" or an empty text gives nullopt, so callers can fall back with value_or.
std::optional<int> Decimal(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok, 10);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// The list is the item's owner element; the dynamic_cast yields nullptr when the owner is not an
// XML element.
TXMLElement* ListOf(const TXMLElement* item) {
  return dynamic_cast<TXMLElement*>(item->Owner());
}

// The item's place among the list's items, in the order they show; a copy of it (same element, same file or Name)
// among the list's children counts, the last such child when searching back, the first when searching forward.
int ListIndex(TContentStore& content, TXMLElement* list, const TXMLElement* item, bool fromLast) {
  // A missing item gives kNoCurrentItem, which differs from kItemNotInList, returned when a given
  // item matches nothing.
  if (!item) return kNoCurrentItem;
  // The store's own index is tried first; the copy search below runs only when the item itself is
  // not among the list's items.
  if (const int at = content.ListItemIndex(list, item); at >= 0) return at;
  const QString file = item->GetAttribute(kFileName), name = item->GetAttribute(kName);
  const int count = list->ElementCount();
  for (int n = 0; n < count; ++n) {
    // Searching back reads the children in reverse. With 5 children, n = 0 reads child 4, so the
    // last matching copy wins.
    const TXMLElement* child = list->GetElement(fromLast ? count - 1 - n : n);
    if (!SameText(child->Name(), item->Name())) continue;
    // A child with the same element name counts when the item has a file and the child has the
    // same file, or when its Name equals the item's. These are exact comparisons, unlike the
    // SameText checks elsewhere.
    if ((!file.isEmpty() && child->GetAttribute(kFileName) == file) || child->GetAttributeEx(kName) == name)
      if (const int at = content.ListItemIndex(list, child); at >= 0) return at;
  }
  return kItemNotInList;
}

} // namespace

bool PictureChanged(const TXMLElement* last, const TXMLElement* item) {
  if (!last || !SameText(last->Name(), item->Name())) return true;
  const QString name = item->GetAttributeEx(kName);
  if (!SameText(last->GetAttributeEx(kName), name)) return true;
  // Two Names that differ only in case count as equal. Two pictures without a Name, "a.jpg" and
  // "A.JPG", also count as unchanged, since SameText is used for files too.
  return name.isEmpty() && !SameText(last->GetAttribute(kFileName), item->GetAttribute(kFileName));
}

// The two listeners are declared after the state they touch, so they are destroyed before it. The
// closing FollowItem call seeds fLastSequenceItem from the current item.
TViewer::TViewer(TContentStore& content, IViewerHost& host, IViewerScreen& screen, IViewerControls& panel,
                 IViewerPlayer* player)
    : fHost(host), fContent(content), fScreen(screen), fPanel(panel), fPlayer(player), fControls(player),
      fForgetGoing(fContent.Removals(), [this](const TXMLGoing& going) { Forget(going); }),
      fFollowItem(fContent.Current().Changed(), [this](const TItemChange& change) {
        // A change that touches neither the list nor the item leaves fLastSequenceItem as it is.
        if (change.list || change.item) FollowItem();
      }) {
  FollowItem();
}

void TViewer::FollowItem() {
  TXMLElement* list = fContent.Current().List();
  // With no current list, fLastSequenceItem keeps its value. The option name is read exactly as
  // spelled here and in SetMovie and StepItem.
  if (list &&
      (SameText(list->Name(), fContent.effectivetagSequence()) || !Option(QStringLiteral("RestrictToPresentaton"))))
    fLastSequenceItem = fContent.Current().Item();
}

bool TViewer::Marked(TXMLElement* xml, const QString& tag, int level) const {
  // The marker counts as set only when the looked-up value is "YES", compared case-insensitively.
  return SameText(fContent.IndirectAttributeFromXML(xml, tag, false, false, level), kYes);
}

bool TViewer::Option(const QString& name) const {
  return fContent.Services().Options().GetBooleanValue(name);
}

void TViewer::Debug(const QString& text) const {
  fContent.Services().Debug(text);
}

void TViewer::DebugDetail(const QString& text) const {
  if (fContent.Services().DebugLevel() >= 2) Debug(text);
}

// The file an animation plays from.
QString TViewer::MoviePath(TXMLElement* entry) const {
  // The entry's MOVIE value is made absolute against the store's base path, and then expanded by
  // the store.
  return fContent.ExpandPath(MakeAbsolutePath(fContent.basePath, fContent.Realize(cv::MOVIE, entry, nullptr)));
}

// The user's notes entry of an item; created when asked to.
TXMLElement* TViewer::UserNotes(TXMLElement* item, bool create) const {
  // Without a user notes document the result is nullptr, even when create is true.
  return fContent.userNotesXML ? fContent.XMLFromParallel(fContent.userNotesXML, item, create, 0) : nullptr;
}

void TViewer::EnableAutoPlay(bool on) {
  fControls.EnableAutoPlay(on);
  // Switching auto-play either way also stops a picture's running auto-play timer.
  fPanel.StopPictureTimer();
}

// The list and items the window keeps are its own to let go of; these are the viewer's.
void TViewer::Forget(const TXMLGoing& going) {
  if (going.Takes(fLastSequenceItem)) fLastSequenceItem = nullptr;
  if (going.Takes(static_cast<const TXMLElement*>(fSkipper.FirstSkipped()))) fSkipper.Forget();
}

TXMLElement* TViewer::Shown() const {
  TXMLElement* last = fContent.Current().Shown();
  // The store's nil movie counts as nothing shown, so callers never treat it as a real item.
  return last && last != fContent.nilMovieXML ? last : nullptr;
}

void TViewer::ShowPlayState() {
  fPanel.ShowPlayState(fControls.Playing());
}

void TViewer::SetMovie(TXMLElement* item, bool rewind, bool switchTo, bool fade) {
  TTrace trace("SetMovie");
  // The skipper sees the item's COUNT text and the auto-play state. End turns auto-play off and
  // shows nothing. Skip makes the item current and then steps forward, which comes back here
  // through StepItem for the next item.
  switch (fSkipper.Decide(item, item ? item->GetAttribute(QStringLiteral("COUNT")) : QString(), fControls.AutoPlay())) {
  case TAutoPlayStep::End:
    EnableAutoPlay(false);
    return;
  case TAutoPlayStep::Skip:
    fContent.Current().Select(fContent.Current().List(), item);
    ItemForward();
    return;
  case TAutoPlayStep::Show:
    break;
  }
  // This runs before anything changes, so Shown() still names the previous item and the speed is
  // saved for that item, not the new one.
  SaveMovieSpeed();
  if (item) {
    if (TXMLElement* list = ListOf(item)) {
      if (Marked(list, QStringLiteral("ISSEQUPDATE"), 0)) {
        Debug(QStringLiteral("SetMovie: reset update count"));
        fHost.ResetMarker(list, QStringLiteral("ISSEQUPDATE"));
      }
      // This is the same list rule as FollowItem: only presentations, unless the option allows any
      // list.
      if (SameText(list->Name(), fContent.effectivetagSequence()) || !Option(QStringLiteral("RestrictToPresentaton"))) {
        fContent.Current().Select(list, item, TContentStore::getSequenceName(list));
      }
    }
    TXMLElement* entry = nullptr;
    bool userPictureShown = false;
    // Elements that are neither MOVIE nor Image leave entry null, so only the bookkeeping below
    // runs for them.
    if (SameText(item->Name(), kMovie))
      entry = ShowMovie(item, rewind, switchTo);
    else if (SameText(item->Name(), kImage))
      entry = ShowPicture(item, rewind, switchTo, fade, userPictureShown);
    fScreen.FrontAndFavorite(item);
    Debug(QStringLiteral("SetMovie: End Processing"));
    // A forced redisplay lasts for one showing only.
    fForceRedisplay = false;
    QString use;
    // For the nil movie the text stays empty. For a user picture titled T the text is "Image:
    // UserImage." followed by the hash of T; otherwise it is the element name, a colon and the
    // title.
    if (item != fContent.nilMovieXML) {
      const QString title = entry ? fContent.DisplayNameFromXML(entry) : QString();
      use = userPictureShown ? item->Name() + QStringLiteral(": UserImage.") + QString::number(UserImageHash(title))
                             : item->Name() + QStringLiteral(":") + title;
    }
    fContent.Current().Show(
        {item, use, switchTo, Option(QStringLiteral("RestrictToPresentaton")) ? fLastSequenceItem : item, entry});
  }
  // These refreshes run even when item is null.
  fHost.CheckInfoVisible();
  fPanel.CheckButtonEnabling();
  fPanel.ApplySpeed();
  fHost.EditSessionNotes(fContent.Current().Shown());
  AdjustForMovieSequenceRelationship();
}

TXMLElement* TViewer::ShowMovie(TXMLElement* item, bool rewind, bool switchTo) {
  fScreen.SetCloseHint(true);
  // The movie is looked up in the movie list. When none is found, SetMovie carries on with no
  // entry and an empty title.
  TXMLElement* entry = fContent.LookupXML(item, fContent.MoviesXML);
  if (!entry) return nullptr;
  Debug(QStringLiteral("SetMovie: Movie=") + TContentStore::getMovieName(entry) + QStringLiteral(" - ") +
        fContent.DisplayNameFromXML(entry));
  fPanel.ShowSpeed(SpeedPositionOf(item, entry));
  fScreen.SetFlip(entry);
  // The speed and the flip follow the item even when it is not loaded; only the file opening needs
  // switchTo.
  if (!switchTo) return entry;
  const QString path = MoviePath(entry);
  Debug(QStringLiteral("SetMovie: ") + path);
  // The file is reopened only on rewind or when the path differs, compared case-insensitively.
  // Reselecting the same movie without rewind therefore keeps its position. With no player, no
  // file is opened at all.
  if (fPlayer && (rewind || QString::compare(fScreen.OpenedMovie(), path, Qt::CaseInsensitive) != 0)) {
    float frameRate = 0;
    try {
      frameRate = fScreen.OpenMovie(path);
    } catch (const std::exception& e) {
      // A file that cannot be opened (no permission, not a file, gone) is this item's error, shown in its place.
      const QString error = QString::fromUtf8(e.what());
      LogLine(QStringLiteral("SetMovie: ") + error);
      fControls.Stop();
      ShowPlayState();
      fScreen.ShowMovieError(error);
      // The entry is still returned, so the item is recorded as shown with its title even though
      // its file failed to open.
      return entry;
    }
    fControls.SetFrameRate(frameRate);
    DebugDetail(QStringLiteral("SetMovie(Set FPS)"));
    // The player keeps its playing state across movies: only the start is explicit.
    if (fControls.Playing()) fPlayer->Play(true);
    ShowPlayState();
    DebugDetail(fControls.Playing() ? QStringLiteral("SetMovie(Play)") : QStringLiteral("SetMovie(Stop)"));
  }
  Debug(QStringLiteral("SetMovie: Assigned"));
  fScreen.ShowPlayer();
  // Here the tracker seeks the player to the position it shows.
  fPanel.SetSliderPos(true);
  return entry;
}

TXMLElement* TViewer::ShowPicture(TXMLElement* item, bool rewind, bool switchTo, bool fade, bool& userPictureShown) {
  fControls.Stop();
  ShowPlayState();
  fScreen.SetCloseHint(false);
  TXMLElement* last = Shown();
  TXMLElement* entry = nullptr;
  // The picture is loaded only on rewind, a forced redisplay, or a different picture. An unchanged
  // picture of the same kind is just revealed, and entry stays null, so the title recorded by
  // SetMovie is empty.
  if (rewind || fForceRedisplay || PictureChanged(last, item)) {
    // An item with its own FILENAME is its own entry, a user picture; any other is looked up among
    // the predefined images.
    const bool userPicture = item->hasAttribute(kFileName);
    entry = userPicture ? item : fContent.LookupXML(item, fContent.PredefinedImagesXML);
    if (entry) {
      Debug(QStringLiteral("SetMovie: Image=") + TContentStore::getMovieName(entry));
      if (switchTo) {
        const int fadeTime = fContent.Services().Options().GetIntgerValue(QStringLiteral("FadeTime"));
        // The fade time is used only when fading is asked for and the option is above zero. A
        // FadeTime of 5 passes 500; otherwise 0 is passed.
        fScreen.ShowPicture(entry, fade && fadeTime > 0 ? fadeTime * 100 : 0);
        userPictureShown = userPicture;
      }
    }
  } else if (last && SameText(last->Name(), item->Name())) {
    fScreen.RevealPicture();
  }
  // Markers are reset only when an item was shown before and the picture control is visible.
  if (last && fScreen.PictureVisible()) ResetMarkers(last);
  fScreen.ShowPictureBars();
  return entry;
}

// The new and moved markers of the item shown go once it has been seen.
void TViewer::ResetMarkers(TXMLElement* shown) {
  // ISUPDATE is checked at level 0; ISMOVED is checked on the current item at level 1.
  if (Marked(shown, QStringLiteral("ISUPDATE"), 0)) fHost.ResetMarker(shown, QStringLiteral("ISUPDATE"));
  TXMLElement* current = fContent.Current().Item();
  if (current && Marked(current, QStringLiteral("ISMOVED"), 1)) fHost.ResetMarker(shown, QStringLiteral("ISMOVED"));
}

// The entry's stored speed (inherited, so the list of animations may give one for all), else the one that plays
// at 1.0; when speeds are remembered, the user's own for the item, else the settings' speed.
int TViewer::SpeedPositionOf(TXMLElement* item, TXMLElement* entry) {
  // Take a MOVIESPEED of "3": it gives 3, and a missing or non-numeric value gives the default
  // position. When speeds are remembered and the item already has a notes entry, that entry's
  // MOVIESPEED replaces it. If that value is missing too, the panel's remembered speed is used
  // instead of the entry's own.
  int position = Decimal(entry->GetAttributeEx(kMovieSpeed)).value_or(fControls.DefaultSpeedPosition());
  if (Option(QStringLiteral("RememberMovieSpeed")))
    if (TXMLElement* notes = UserNotes(item, false))
      position = Decimal(notes->GetAttribute(kMovieSpeed)).value_or(fPanel.RememberedSpeed());
  return position;
}

void TViewer::SaveMovieSpeed() {
  TXMLElement* shown = Shown();
  // Only a shown movie saves its speed, and only when speeds are remembered; its notes entry is
  // created when missing.
  if (!shown || !SameText(shown->Name(), kMovie) || !Option(QStringLiteral("RememberMovieSpeed"))) return;
  if (TXMLElement* notes = UserNotes(shown, true))
    notes->SetAttribute(kMovieSpeed, QString::number(fControls.SpeedPosition()));
}

void TViewer::PlayerStatus(TFFMpegStatus status) {
  if (status == ffsFrame) {
    // While a tracker is dragged only the labels move, so playing frames do not seek against the
    // drag. Otherwise the tracker follows without seeking.
    if (fPanel.TrackerDragging())
      fPanel.RefreshPlayLabels();
    else
      fPanel.SetSliderPos(false);
    fHost.SessionFramePlayed(fPanel.PlayPosition());
    if (TXMLElement* shown = fContent.Current().Shown(); shown && fScreen.ViewerVisible()) {
      if (Marked(shown, QStringLiteral("ISUPDATE"), 0)) fHost.ResetMarker(shown, QStringLiteral("ISUPDATE"));
      if (Marked(shown, QStringLiteral("ISMOVED"), 1)) fHost.ResetMarker(shown, QStringLiteral("ISMOVED"));
    }
  } else if (status == ffsEOF) {
    // The controls decide what follows the end. NextItem is posted rather than run here, and
    // Stopped sets the tracker back without seeking.
    const TAfterEnd after = fControls.MovieEnded();
    ShowPlayState();
    if (after == TAfterEnd::NextItem)
      fPanel.PostNextItem();
    else if (after == TAfterEnd::Stopped)
      fPanel.SetSliderPos(false);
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
  // When stepping is kept to the presentations, it starts from fLastSequenceItem, which choosing
  // an item in another list leaves unchanged.
  TXMLElement* current =
      Option(QStringLiteral("RestrictToPresentaton")) ? fLastSequenceItem : fContent.Current().Item();
  fControls.Stop();
  ShowPlayState();
  if (TXMLElement* list = fContent.Current().List()) {
    // Stepping back searches copies from the last one, stepping forward from the first. When the
    // helpers give no index, nothing is shown.
    const int index = ListIndex(fContent, list, current, !forward), count = fContent.ListItemCount(list);
    const std::optional<int> to =
        forward ? NextItemIndex(index, count, fControls.AutoPlay()) : PreviousItemIndex(index, count);
    if (to) SetMovie(fContent.ListItemAt(list, *to), true, true, true);
  }
  // In auto-play the main screen is shown, which starts the new item's auto-play.
  if (fControls.AutoPlay()) fPanel.ShowMainScreen();
}

void TViewer::PlayOnPageShown() {
  if (!fControls.AutoPlay() || !fPlayer) return;
  // The current item's COUNT text sets the movie's repeats when the player is visible, and the
  // picture's time otherwise.
  const QString count =
      fContent.Current().Item() ? fContent.Current().Item()->GetAttribute(QStringLiteral("COUNT")) : QString();
  if (fScreen.PlayerVisible()) {
    fControls.StartAutoPlayMovie(AutoPlayRepeats(count));
    ShowPlayState();
  } else {
    fPanel.StartPictureTimer(AutoPlayPictureMs(count));
  }
}

void TViewer::AdjustForMovieSequenceRelationship() {
  TXMLElement* list = fContent.Current().List();
  const bool none = !list || list == fContent.nilSequenceXML;
  // Either no list or the nil sequence counts as none. The position is then -1 of 0, and it is
  // also -1 when there is no current item.
  const int index = none || !fContent.Current().Item() ? -1 : fContent.ListItemIndex(list, fContent.Current().Item());
  fPanel.ShowSequencePosition(index, none ? 0 : fContent.ListItemCount(list));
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
  // Any playing stops before the circle works out the frames to step.
  if (fPlayer) fPlayer->Stop();
  return fCircle.Turn(position, min, max, fullCircle);
}
