// The What's New view wired to the window: its action and its buttons in the information panel.
#include "online/WhatsNewView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"

std::unique_ptr<TWhatsNewView> WireWhatsNew(TForm& Form, IProgramServices& program, IOnlineHost& host) {
  auto view = std::make_unique<TWhatsNewView>(Form, program, host);
  TWhatsNewView* v = view.get();
  Form.Named<TAction>(QStringLiteral("aWhatsNew"))->OnExecute = [v](TObject* s) { v->aWhatsNewExecute(s); };
  Form.Named<TControl>(QStringLiteral("bConfirmWhatsNew"))->OnClick = [v](TObject* s) { v->bConfirmWhatsNewClick(s); };
  auto* more = Form.Named<TControl>(QStringLiteral("bWhatsNewMore"));
  more->OnClick = [v](TObject* s) { v->bWhatsNewMoreClick(s); };
  more->OnMouseDown = [v](TObject* s, TMouseButton b, TShiftState, int, int) { v->bWhatsNewMoreMouseDown(s, b); };
  return view;
}
