// The program around the viewer without a window: the fake services, which record the debug lines at the debug
// level set; the features that follow the viewer are not there.
#pragma once

#include "tests/FakeProgramServices.h"

#include "content/ContentStore.h"
#include "playback/ViewerHost.h"

struct TFakeViewerHost : TFakeProgramServices, IViewerHost {
  TFakeViewerHost() {
    newFileDialogs = true;
    page = riMovies;
  }

  void CheckInfoVisible() override {}
  void EnableItemInfo(bool) override {}
  void ResetMarker(TXMLElement*, const QString&) override {}
  void SessionFramePlayed(int) override {}
  void EditSessionNotes(TXMLElement*) override {}
  void EnableSessionNotes(bool) override {}
  bool SessionPagesVisible() override { return false; }
  bool ListsPageVisible() override { return false; }
  void EndInPlaceEdit() override {}
};
