// What the session log's view asks of the program, answered by the main window.
#pragma once

#include "sessions/SessionsHost.h"

class TfVelmora;

class TSessionsShellHost : public ISessionsHost {
public:
  explicit TSessionsShellHost(TfVelmora& Form) : fForm(Form) {}

  TContentStore& Content() override;
  TOptionValues& Options() override;
  QString Xlate(const QString& text) const override;
  int ShowMessageBox(const QString& body, const QString& title, int flags) override;
  int HideableWarning(const QString& option, const QString& title, const QString& text) override;
  void CountUse(const QString& what, TComponent* source) override;
  bool InState(TProgramState state) const override;
  int PlayPosition() const override;
  void ShowItemAgain() override;
  void SetPageTitle(TRefreshItem page, const QString& title, bool keep) override;
  void PostUnique(unsigned message) override;
  void DeferAreaUpdates(bool deferred) override;
  TImageCache* ImageCache() override;
  std::optional<QSize> ThumbnailSize() override;

private:
  TfVelmora& fForm;
};
