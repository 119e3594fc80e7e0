// What the session log's view asks of the program beyond its services, answered by the main window.
#pragma once

#include "sessions/SessionsHost.h"

class TfVelmora;

class TSessionsShellHost : public ISessionsHost {
public:
  explicit TSessionsShellHost(TfVelmora& Form) : fForm(Form) {}

  bool AutoPlaying() const override;
  int PlayPosition() const override;
  void ShowItemAgain() override;

private:
  TfVelmora& fForm;
};
