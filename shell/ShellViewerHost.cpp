/*
 * Passes the viewer's requests on to the main window's info, sessions, lists and presentations
 * views, and clears update markers on items. Most methods forward one call. ResetMarker does more:
 * it resets one marker and then posts a unique refresh of the update count, so the count is
 * recomputed after the current event instead of once per reset.
 */
#include "shell/ShellViewerHost.h"

#include "library/UpdateMarkers.h"
#include "sessions/SessionsView.h"
#include "library/ListsView.h"
#include "library/info/InfoView.h"
#include "library/PresentationsView.h"
#include "shell/MainWindow.h"
#include "shell/ShellMessages.h"
#include "shell/ShellPaths.h"

void TViewerShellHost::CheckInfoVisible() {
  Form.Info().CheckInfoVisible();
}

void TViewerShellHost::ResetMarker(TXMLElement* xml, const QString& marker) {
  TUpdateMarkers markers(Form.Content());
  // Any marker name other than ISUPDATE and ISMOVED resets the sequence-update marker.
  if (marker == QLatin1String("ISUPDATE"))
    markers.ResetIsUpdate(xml, false);
  else if (marker == QLatin1String("ISMOVED"))
    markers.ResetIsMoved(xml, false);
  else
    markers.ResetIsSeqUpdate(xml, false);
  Form.PostUnique(WM_RefreshUpdateCount, 0, 0);
}

// A showing notes window moves on to the entry that has just joined the log.
void TViewerShellHost::SessionFramePlayed(int playPosition) {
  Form.Sessions().FramePlayed(playPosition);
}

void TViewerShellHost::EditSessionNotes(TXMLElement* item) {
  Form.Sessions().EditSessionNotes(item, true);
}

void TViewerShellHost::EnableSessionNotes(bool enabled) {
  Form.Sessions().EnableNotes(enabled);
}

void TViewerShellHost::EnableItemInfo(bool itemPlays) {
  Form.Info().EnableViewInfo(itemPlays);
}

bool TViewerShellHost::SessionPagesVisible() {
  return Form.Sessions().PagesVisible();
}

bool TViewerShellHost::ListsPageVisible() {
  return Form.Lists().GroupViewerVisible();
}

void TViewerShellHost::EndInPlaceEdit() {
  // An in-place edit is ended only when one is running.
  if (Form.Presentations().InPlaceEditing()) Form.Presentations().EndInPlaceEdit();
}
