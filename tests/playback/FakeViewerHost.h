// The program around the viewer without a window: a content store over a host that records its debug lines at
// the debug level set; the features that follow the viewer are not there.
#pragma once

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

struct TFakeViewerHost : IViewerHost {
  TRecordingContentHost contentHost;
  TContentStore content{&contentHost};

  TContentStore& Content() override { return content; }
  void DebugLog(const QString&) override {}
  bool NewFileDialogs() const override { return true; }
  bool MainScreenShown() const override { return true; }
  void DeferUpdate(TWinControl*, bool) override {}
  TPicture* DisplayPicture(TXMLElement*) override { return nullptr; }
  void CheckInfoVisible() override {}
  void ResetMarker(TXMLElement*, const QString&) override {}
  void SessionFramePlayed(int) override {}
  void EditSessionNotes(TXMLElement*) override {}
  void TrackControl(TControl*) override {}
  void TrackClearLast() override {}
  void EndInPlaceEdit() override {}
};
