// The program around the viewer without a window: the fake services over a content store whose host records its
// debug lines at the debug level set; the features that follow the viewer are not there.
#pragma once

#include "tests/FakeProgramServices.h"

#include "content/ContentHost.h"
#include "content/ContentStore.h"
#include "playback/ViewerHost.h"

#include <QStringList>

struct TRecordingContentHost : TContentHost {
  int debugMode = 0;
  QStringList lines;
  int DebugMode() const override { return debugMode; }
  void Debug(const QString& text) override { lines << text; }
};

// First: the store the services are made over answers through it.
struct TRecordingContentHostHolder {
  TRecordingContentHost contentHost;
};

struct TFakeViewerHost : TRecordingContentHostHolder, TFakeProgramServices, IViewerHost {
  TFakeViewerHost() : TFakeProgramServices(&contentHost) {
    newFileDialogs = true;
    page = riMovies;
  }

  TPicture* DisplayPicture(TXMLElement*) override { return nullptr; }
  void CheckInfoVisible() override {}
  void EnableItemInfo(bool) override {}
  void ResetMarker(TXMLElement*, const QString&) override {}
  void SessionFramePlayed(int) override {}
  void EditSessionNotes(TXMLElement*) override {}
  bool SessionPagesVisible() override { return false; }
  bool ListsPageVisible() override { return false; }
  void EndInPlaceEdit() override {}
};
