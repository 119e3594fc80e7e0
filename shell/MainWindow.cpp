// The main window's construction, its host for the content store, the dispatch of its messages to the
// handlers the features wired.
#include "shell/MainWindow.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/xlate/Xlate.h"
#include "content/Albums.h"
#include "online/StatsView.h"
#include "online/UpdatesView.h"
#include "online/WhatsNewView.h"
#include "uikit/dialogs/MessageBox.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "playback/LibraryOpener.h"
#include "library/FeatureSetsView.h"
#include "library/info/InfoView.h"
#include "library/AlbumsView.h"
#include "library/PresentationsView.h"
#include "library/search/SearchView.h"
#include "library/ListsView.h"
#include "playback/ViewerView.h"
#include "sessions/SessionsView.h"
#include "shell/ShellSessionsHost.h"
#include "shell/ShellViewerHost.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

TfVelmora* fVelmora = nullptr;

std::function<int(const QString& body, const QString& title, int flags)> ShellMessageBox =
    [](const QString& body, const QString& title, int flags) {
      LogLine(title + QStringLiteral(": ") + body);
      // Mark-up comes only from the program's own texts: a caller whose body carries outside text (file names,
      // failure messages, content) passes mbPlainBody.
      return ShowMessageBox(body, title, flags);
    };

std::function<int(const QString& body, const QString& title, int flags, TControl* control)> ShellConfirmBox =
    [](const QString& body, const QString& title, int flags, TControl* control) {
      LogLine(title + QStringLiteral(": ") + body);
      return ShowMessageBox(body, title, flags | mbPlainBody, control ? 3 : 1, control);
    };

QString TfVelmora::Xlate(const QString& text) const {
  return xlMain ? xlMain->Xlate(text) : text;
}

TfVelmora::TfVelmora(TComponent* AOwner)
    : TForm(AOwner), fHost(std::make_unique<TVelmoraHost>(*this)), fContent(std::make_unique<TContentStore>(fServices)),
      fPaths(std::make_unique<TShellPaths>()), fHandOver(std::make_unique<THandOver>()),
      fDeferred(std::make_unique<TDeferredUpdates>()) {
  movieLibraryOpener = &SystemLibraryOpener();
  BuildVelmoraForm(this);
}

TfVelmora::~TfVelmora() {
  if (fImageFiles && GlobalImageFiles == fImageFiles) GlobalImageFiles = nullptr;
  // A What's New window still open goes with the window's components, after the settings it would write to: the
  // view lets go of it first.
  fWhatsNew.reset();
  DestroyComponents();
}

void TfVelmora::PostUnique(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  PostMessageUnique(Handle(), Msg, WParam, LParam);
}

void TfVelmora::SetMessageHandler(unsigned Msg, std::function<void(TMessage&)> Handler) {
  if (fMessageHandlers.contains(Msg)) throw EComponentError(Format("Message %d has a handler already", {int(Msg)}));
  fMessageHandlers.insert(Msg, std::move(Handler));
}

void TfVelmora::SetMessageHandler(unsigned Msg, void (TfVelmora::*Handler)(TMessage&)) {
  SetMessageHandler(Msg, [this, Handler](TMessage& Message) { (this->*Handler)(Message); });
}

void TfVelmora::WndProc(TMessage& Message) {
  if (const auto handler = fMessageHandlers.constFind(Message.Msg); handler != fMessageHandlers.cend())
    (*handler)(Message);
  else
    TForm::WndProc(Message);
}
