// What the session log's view asks of the program beyond its services, answered by the main window.
#pragma once

#include "sessions/SessionsHost.h"

class TfVelmora;

class TSessionsShellHost : public ISessionsHost {
public:
  explicit TSessionsShellHost(TfVelmora& Form) : fForm(Form) {}

  TDateTime Now() override;
  QString DateTimeFormat() override;
  bool AutoPlaying() const override;
  int PlayPosition() const override;
  void ShowItemAgain() override;
  void SetPageTitle(TRefreshItem page, const QString& title, bool keep) override;
  TImageCache* ImageCache() override;
  std::optional<QSize> ThumbnailSize() override;

private:
  TfVelmora& fForm;
};
