/*
 * Passes the page switch's events to the sessions' view: showing the log refreshes it, showing the
 * preview rebuilds it, the cache's worker wakes, and the preview's scroll box, found by name,
 * takes the focus only while it shows.
 */
#include "sessions/SessionPages.h"

#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"

void TSessionLogPage::PageShown(TRefreshItem) {
  fSessions.RefreshSessionLog();
}

void TSessionPreviewPage::PageHidden(TRefreshItem) {
  fSessions.FreeNotesWindow();
}

void TSessionPreviewPage::PageShown(TRefreshItem) {
  fSessions.Ui().RefreshSessionPreview(fSessions.Recorder().LastSessionPreview(), false);
  // The picture cache's worker wakes for the pictures the page asked for.
  if (TImageCache* cache = fSessions.Program().PictureCache()) cache->StopWaiting();
  if (auto* box = fSessions.Form().Named<TWinControl>(QStringLiteral("sbSessionPreview")); box->Showing())
    box->SetFocus();
}
