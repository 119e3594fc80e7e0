// What the viewer does to the window around it: the content it looks items up in, the options it follows, the
// player, the picture and the panels it shows items in, the play controls that follow its state, and the rest of
// the program that follows the item shown. The viewer's view (playback/ViewerView.h) implements it.
#pragma once

#include <QString>

class TXMLElement;

class IViewerWindow {
public:
  virtual ~IViewerWindow() = default;

  // --- Content and options.
  // The library's animation or picture an item stands for; none when it is missing.
  virtual TXMLElement* MovieEntry(TXMLElement* item) = 0;
  virtual TXMLElement* PictureEntry(TXMLElement* item) = 0;
  // The placeholder item that stands for none, and the placeholder list.
  virtual bool IsPlaceholder(const TXMLElement* item) const = 0;
  virtual bool IsNoList(const TXMLElement* list) const = 0;
  // A list that is a presentation (not a group or an album).
  virtual bool IsPresentation(const TXMLElement* list) const = 0;
  virtual QString ListName(TXMLElement* list) = 0;
  virtual QString EntryName(TXMLElement* entry) = 0;
  virtual QString DisplayName(TXMLElement* entry) = 0;
  // A new or updated marker of an item or list (not localised, without falling back, at that level).
  virtual QString Marker(TXMLElement* xml, const QString& tag, int level) = 0;
  // The user's notes entry of an item; created when asked to.
  virtual TXMLElement* UserNotes(TXMLElement* item, bool create) = 0;
  // The speed position remembered in the settings.
  virtual int RegistrySpeed() = 0;
  virtual bool Option(const QString& name) = 0;
  virtual int IntOption(const QString& name) = 0;
  virtual void Debug(const QString& text) = 0;
  // A debug line written only at debug level 2 and above.
  virtual void DebugDetail(const QString& text) = 0;

  // --- Showing an item.
  // The file an animation plays from, and the one the player has open.
  virtual QString MoviePath(TXMLElement* entry) = 0;
  virtual QString OpenedMovie() = 0;
  // Closes the player's movie and opens the file; the frame rate of what opened.
  virtual float OpenMovie(const QString& path) = 0;
  virtual void SetFlip(TXMLElement* entry) = 0;
  // The close button's hint for an animation or a picture.
  virtual void SetCloseHint(bool movie) = 0;
  // The player in front of the picture, with the play tracker under it on the main screen.
  virtual void ShowPlayer() = 0;
  // The picture of an entry, faded in over fadeMs (0: at once).
  virtual void ShowPicture(TXMLElement* entry, int fadeMs) = 0;
  // The picture shown already comes back (unchanged).
  virtual void RevealPicture() = 0;
  // The picture's bars: the group viewer's bar as the pictures' button is, the play tracker hidden.
  virtual void ShowPictureBars() = 0;
  virtual bool PlayerVisible() const = 0;
  virtual bool PictureVisible() const = 0;
  virtual bool ViewerVisible() const = 0;
  // The visible one of player and picture comes to the front; the favourite button follows the item.
  virtual void FrontAndFavorite(TXMLElement* item) = 0;

  // --- The play controls.
  // The play button, its hint and the refresh of the update count follow the play state.
  virtual void ShowPlayState(bool playing) = 0;
  // The speed tracker's position; its change handler applies the rate.
  virtual void ShowSpeed(int position) = 0;
  // The speed tracker's change handler runs again for the animation opened: the player's rate, the speed's hint
  // and the frame buttons' repeat, which follows the animation's frame rate.
  virtual void ApplySpeed() = 0;
  // The play tracker follows the player (updateFrame: seeking it to the position shown).
  virtual void SetSliderPos(bool updateFrame) = 0;
  // The play tracker's labels follow its position, without seeking.
  virtual void RefreshPlayLabels() = 0;
  virtual int PlayPosition() const = 0;
  // The play or the circle tracker is being dragged.
  virtual bool TrackerDragging() const = 0;
  // The presentation tracker shows the item at index of a list of count (index -1: none).
  virtual void ShowSequencePosition(int index, int count) = 0;
  virtual void CheckButtonEnabling() = 0;
  // Posted: the next item comes once the player's worker has been released.
  virtual void PostNextItem() = 0;
  // A picture's auto-play time.
  virtual void StartPictureTimer(int ms) = 0;
  virtual void StopPictureTimer() = 0;
  // The main screen is shown (which starts an item's auto-play).
  virtual void ShowMainScreen() = 0;

  // --- The rest of the program.
  // An item was shown: the information views, the title, the lists and the session log follow it. use: what the
  // usage statistics count (empty for the placeholder, which neither names the title nor counts); switchTo: the
  // session log records it; highlight: the item the lists highlight.
  virtual void ItemShown(TXMLElement* item, const QString& use, bool switchTo, TXMLElement* highlight) = 0;
  // The play position moved while playing (a waiting animation entry is logged then).
  virtual void SessionFramePlayed(int playPosition) = 0;
  // The new or updated marker of an item or list ("ISUPDATE", "ISMOVED" or "ISSEQUPDATE") is reset; the update
  // count follows.
  virtual void ResetMarker(TXMLElement* xml, const QString& marker) = 0;
  virtual void CheckInfoVisible() = 0;
  virtual void EditSessionNotes(TXMLElement* item) = 0;
};
