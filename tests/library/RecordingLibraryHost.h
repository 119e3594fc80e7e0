// The window's part of the library for its tests: every call the library makes of the window recorded, in order,
// in one list. A test that needs an answer or a record of its own overrides that call.
#pragma once

#include "foundation/xml/XMLModel.h"
#include "library/LibraryHost.h"
#include "uikit/controls/ContrastColor.h"

#include <QStringList>

class TRecordingLibraryHost : public ILibraryHost {
public:
  TListsParts Parts() override { return {&colors, nullptr, false}; }
  void ShowItem(TXMLElement* item, TShowItem) override { calls << "show " + (item ? item->Name() : QString()); }
  void ShowItemAgain() override { calls << "show item again"; }
  void ListActivated() override { calls << "list activated"; }
  void RedrawViewer(bool) override { calls << "redraw viewer"; }
  TControl* ViewerPage() override { return nullptr; }
  void RefreshAll(TRefreshItems items, bool, bool) override { calls << QStringLiteral("refresh all %1").arg(items); }
  void ShowSetPage() override { calls << "show set page"; }
  void ForgetPage() override { calls << "forget page"; }
  void ShowPresentations() override { calls << "show presentations"; }
  void MakeWayForSummary() override { calls << "make way for summary"; }
  bool FollowLink(const QString& url) override {
    calls << "follow " + url;
    return false;
  }
  void WhatsNewPageShown(std::optional<uint32_t>) override {}

  TContrastColors colors;
  QStringList calls;
};
