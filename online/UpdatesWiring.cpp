// The update view wired to the window: the update action, the badge's clicks and the check timer.
#include "online/UpdatesView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"

namespace {

// The update server's request address, unless the command line names another.
const QString kUpdateAddress = QStringLiteral("https://updates.velmora.example/update/check");

} // namespace

std::unique_ptr<TUpdatesView> WireUpdates(TForm& Form, IProgramServices& program, IOnlineHost& host) {
  auto view = std::make_unique<TUpdatesView>(Form, program, host);
  TUpdatesView* v = view.get();
  v->HTTPRequest = kUpdateAddress;
  v->CheckTimer()->OnTimer = [v](TObject*) { v->Tick(); };
  Form.Named<TAction>(QStringLiteral("aUpdates"))->OnExecute = [v](TObject* Sender) { v->aUpdatesExecute(Sender); };
  Form.Named<TControl>(QStringLiteral("lUpdateCount"))->OnClick = [v](TObject* Sender) { v->aUpdatesExecute(Sender); };
  Form.Named<TControl>(QStringLiteral("sUpdateCount"))->OnMouseUp = [v](TObject* Sender, TMouseButton, TShiftState, int,
                                                                        int) { v->aUpdatesExecute(Sender); };
  return view;
}
