// The debug page (debug level 1 and up) as the page switch sees it: shown, it opens at the first of the trees it
// can show, and the XML memo keeps Page Down and Page Up for itself while it shows.
#pragma once

#include "content/PageView.h"

class TfVelmora;

class TDebugPage : public IPageView {
public:
  explicit TDebugPage(TfVelmora& Form);

  TControl* Page() const override { return fPage; }
  void PageShown(TRefreshItem previous) override;

private:
  TfVelmora& fForm;
  TControl *fPage, *fMemo;
};
