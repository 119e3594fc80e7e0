// The screen the viewer shows items on: the player in front of the picture, the fading picture control and the
// bars around them. The viewer's view (playback/ViewerView.h) implements it.
#pragma once

#include <QString>

class TXMLElement;

class IViewerScreen {
public:
  virtual ~IViewerScreen() = default;

  // The file the player has open.
  virtual QString OpenedMovie() = 0;
  // Closes the player's movie and opens the file; the frame rate of what opened. Raises when the file cannot be
  // opened (missing, not readable, not a file); a file that opens but does not play leaves the player without a movie.
  virtual float OpenMovie(const QString& path) = 0;
  // In place of the player: the text of an animation's error.
  virtual void ShowMovieError(const QString& text) = 0;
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
};
