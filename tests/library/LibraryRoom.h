// The library's room on the program's real form, without the window: the designed controls built on a form of the
// test's own, the room made on it with the test's fake program services (their content store; the form's main area
// and control panel as the window's) and hosts that record, in one list and in order, what the room asks of the
// window.
#pragma once

#include "tests/FakeProgramServices.h"

#include "library/FeatureSetsHost.h"
#include "library/Library.h"
#include "library/ListsHost.h"
#include "library/PresentationsHost.h"
#include "library/info/InfoHost.h"
#include "library/search/SearchHost.h"
#include "foundation/xml/XMLRemovals.h"
#include "platform/ui/Forms.h"
#include "shell/MainWindow.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/templates/TemplateClone.h"

#include <QStringList>

class TRecordingListsHost : public IListsHost {
public:
  explicit TRecordingListsHost(QStringList& calls) : fCalls(calls) {}
  TListsParts Parts() override { return {&colors, nullptr, false}; }
  void RefreshAll(TRefreshItems items, bool, bool) override { fCalls << QStringLiteral("refresh all %1").arg(items); }
  void ShowItemAgain() override { fCalls << "show item again"; }
  void ListActivated() override { fCalls << "list activated"; }

  TContrastColors colors;

private:
  QStringList& fCalls;
};

class TRecordingPresentationsHost : public IPresentationsHost {
public:
  explicit TRecordingPresentationsHost(QStringList& calls) : fCalls(calls) {}
  void ShowItem(TXMLElement* item, TShowItem) override { fCalls << "show " + (item ? item->Name() : QString()); }
  void RefreshShownPages(TRefreshItems pages) override { fCalls << QStringLiteral("refresh shown %1").arg(pages); }

private:
  QStringList& fCalls;
};

class TRecordingSearchHost : public ISearchHost {
public:
  explicit TRecordingSearchHost(QStringList& calls) : fCalls(calls) {}
  void MakeWayForSummary() override { fCalls << "make way for summary"; }
  void ShowPresentations() override { fCalls << "show presentations"; }

private:
  QStringList& fCalls;
};

class TRecordingFeatureSetsHost : public IFeatureSetsHost {
public:
  explicit TRecordingFeatureSetsHost(QStringList& calls) : fCalls(calls) {}
  void ShowSetPage() override { fCalls << "show set page"; }
  void ForgetPage() override { fCalls << "forget page"; }

private:
  QStringList& fCalls;
};

class TRecordingInfoHost : public IInfoHost {
public:
  explicit TRecordingInfoHost(QStringList& calls) : fCalls(calls) {}
  void RedrawViewer(bool) override { fCalls << "redraw viewer"; }
  TControl* ViewerPage() override { return nullptr; }
  bool FollowLink(const QString& url) override {
    fCalls << "follow " + url;
    return false;
  }
  void WhatsNewPageShown(std::optional<uint32_t>) override {}

private:
  QStringList& fCalls;
};

// A room of the test's own on the program services given (the test's, made after its TempHome so that their
// settings go to a registry of its own): its views reach each other as in the program, the window's part is the
// hosts'.
class TLibraryRoom {
public:
  explicit TLibraryRoom(TFakeProgramServices& services) : program(services) {
    BuildVelmoraControls(&form);
    program.mainArea = form.Named<TWinControl>(QStringLiteral("pArea"));
    program.controlPanel = form.Named<TWinControl>(QStringLiteral("spControl"));
    library->Make(form, program, {listsHost, presentationsHost, searchHost, featureSetsHost, infoHost});
  }
  ~TLibraryRoom() {
    library.reset();
    ResetTemplateClones();
  }
  TLibraryRoom(const TLibraryRoom&) = delete;
  TLibraryRoom& operator=(const TLibraryRoom&) = delete;

  TContentStore& Content() { return program.Content(); }
  TLibrary& Library() { return *library; }

  TFakeProgramServices& program;
  QStringList calls; // every host's, in order
  TRecordingListsHost listsHost{calls};
  TRecordingPresentationsHost presentationsHost{calls};
  TRecordingSearchHost searchHost{calls};
  TRecordingFeatureSetsHost featureSetsHost{calls};
  TRecordingInfoHost infoHost{calls};
  TForm form{nullptr};
  std::unique_ptr<TLibrary> library = std::make_unique<TLibrary>();

private:
  // The lists' boxes let go of the elements going, as the window makes them.
  TXMLRemovals::TListener fForgetGoing{
      program.Content().Removals(), [this](const TXMLGoing& going) {
        for (const char* box : {"sbMovies", "sbPictures", "sbPresentations", "sbSequences", "sbAlbums"})
          ForgetGoingTags(form.Named<TControl>(QString::fromLatin1(box)), going);
      }};
};
