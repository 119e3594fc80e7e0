// The window's own element pointers, and the elements in the Tags of its lists, let go of what the content store
// says is about to go.
#include "uikit/controls/ControlLookup.h"
#include "shell/MainWindow.h"

void TfVelmora::ForgetGoing(const TXMLGoing& going) {
  for (const char* box : {"sbMovies", "sbPictures", "sbPresentations", "sbSequences", "sbAlbums"})
    ForgetGoingTags(Named<TControl>(QString::fromLatin1(box)), going);
  // The item shown, for the favourite button beside the viewer.
  if (auto* viewerButtons = Named<TControl>(QStringLiteral("spMoviesRHS")); going.Takes(ElementOf(viewerButtons)))
    viewerButtons->SetTag(0);
}
