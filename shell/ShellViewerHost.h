// The program as the viewer's view sees it beyond its services: the picture cache and the features that follow
// the item shown.
#pragma once

#include "playback/ViewerHost.h"

class TfVelmora;

class TViewerShellHost : public IViewerHost {
public:
  explicit TViewerShellHost(TfVelmora& Form) : Form(Form) {}

  void CheckInfoVisible() override;
  void EnableItemInfo(bool itemPlays) override;
  void ResetMarker(TXMLElement* xml, const QString& marker) override;
  void SessionFramePlayed(int playPosition) override;
  void EditSessionNotes(TXMLElement* item) override;
  void EnableSessionNotes(bool enabled) override;
  bool SessionPagesVisible() override;
  bool ListsPageVisible() override;
  void EndInPlaceEdit() override;

private:
  TfVelmora& Form;
};
