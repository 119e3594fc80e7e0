// The session log's page and the session preview's page as the page switch sees them, both owned by the sessions'
// view: the log shown is refreshed; the preview shown is rebuilt at the session last previewed and takes the focus,
// and leaving it takes the notes window with it (made anew on its next use).
#pragma once

#include "content/PageView.h"

class TSessionsView;

class TSessionLogPage : public IPageView {
public:
  TSessionLogPage(TSessionsView& sessions, TControl* page) : fSessions(sessions), fPage(page) {}

  TControl* Page() const override { return fPage; }
  void PageShown(TRefreshItem previous) override;

private:
  TSessionsView& fSessions;
  TControl* fPage;
};

class TSessionPreviewPage : public IPageView {
public:
  TSessionPreviewPage(TSessionsView& sessions, TControl* page) : fSessions(sessions), fPage(page) {}

  TControl* Page() const override { return fPage; }
  void PageHidden(TRefreshItem next) override;
  void PageShown(TRefreshItem previous) override;

private:
  TSessionsView& fSessions;
  TControl* fPage;
};
