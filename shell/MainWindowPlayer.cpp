// The main window's side of the movie player's options: the flip of the movies and the scaling of the pictures,
// applied to the player when their options change.
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "playback/MovieFlip.h"
#include "playback/MoviePlayer.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/options/SarnOptionsDlg.h"

void WirePlayer(TfVelmora& Form) {
  // The flip follows the movie shown last and the option; a showing player shows the movie again.
  Form.hooks.ResetFlip = [&Form] {
    TFFMpegMoviePlayer* player = Form.ffmpegMain;
    if (player == nullptr) return;
    TXMLElement* shown = Form.lastDisplayedMovieXML;
    TXMLElement* movie = shown != nullptr ? Form.Content().LookupXML(shown) : nullptr;
    if (movie == nullptr) movie = shown;
    const QString orientation = movie != nullptr ? movie->GetAttributeEx(cv::HORIENT) : QString();
    player->SetFlipMode(MovieFlipMode(player->FlipMode(), orientation,
                                      Form.odMain->GetBooleanValue(QStringLiteral("FlipMoviesHorizontally"))));
    if (IsControlShowing(player)) Form.SetMovie(shown, false, false, true);
  };
  // A showing, paused player draws its picture again at the new scaling.
  Form.hooks.SetScaledTexture = [&Form](bool scaled) {
    TFFMpegMoviePlayer* player = Form.ffmpegMain;
    if (player == nullptr) return;
    player->SetScaledTexture(scaled);
    if (IsControlShowing(player) && !player->isPlaying()) player->RedrawMovie();
  };
}
