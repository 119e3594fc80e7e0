// The program as the viewer's view sees it: the main window's content and current items, and the
// features that follow the item shown.
#pragma once

#include "playback/ViewerHost.h"

class TfVelmora;

class TViewerShellHost : public IViewerHost {
public:
  explicit TViewerShellHost(TfVelmora& Form) : Form(Form) {}

  TContentStore& Content() override;
  void DebugLog(const QString& text) override;
  bool NewFileDialogs() const override;
  bool MainScreenShown() const override;
  void DeferUpdate(TWinControl* control, bool deferred) override;
  TPicture* DisplayPicture(TXMLElement* entry) override;
  void CheckInfoVisible() override;
  void ResetMarker(TXMLElement* xml, const QString& marker) override;
  void SessionFramePlayed(int playPosition) override;
  void EditSessionNotes(TXMLElement* item) override;
  void TrackControl(TControl* control) override;
  void TrackClearLast() override;
  void EndInPlaceEdit() override;

private:
  TfVelmora& Form;
};
