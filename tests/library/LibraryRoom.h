// The library's room on the program's real form, without the window: the designed controls built on a form of the
// test's own, the room made on it with the test's fake program services (their content store; the form's main area
// and control panel as the window's) and a host that records, in one list and in order, what the room asks of the
// window.
#pragma once

#include "tests/FakeProgramServices.h"
#include "tests/library/RecordingLibraryHost.h"

#include "library/Library.h"
#include "foundation/xml/XMLRemovals.h"
#include "platform/ui/Forms.h"
#include "shell/MainWindow.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/templates/TemplateClone.h"

#include <QStringList>

// A room of the test's own on the program services given (the test's, made after its TempHome so that their
// settings go to a registry of its own): its views reach each other as in the program, the window's part is the
// host's.
class TLibraryRoom {
public:
  explicit TLibraryRoom(TFakeProgramServices& services) : program(services) {
    BuildVelmoraControls(&form);
    program.mainArea = form.Named<TWinControl>(QStringLiteral("pArea"));
    program.controlPanel = form.Named<TWinControl>(QStringLiteral("spControl"));
    library->Make(form, program, host);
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
  TRecordingLibraryHost host;
  QStringList& calls = host.calls; // what the room asked of the window, in order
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
