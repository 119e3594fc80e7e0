/*
 * Drags the form by following the screen pointer. Mouse-down records the pointer position, each
 * move shifts the form by the change since the last event, and mouse-up ends the drag.
 */
#include "uikit/dialogs/FormDragger.h"

void TFormDragger::Attach(TControl* Part, TForm* Form) {
  fForm = Form;
  Part->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
    // A maximised form stays where it is.
    if (Button != TMouseButton::mbLeft || fForm->WindowState() == TWindowState::wsMaximized) return;
    fDragging = true;
    fLastPos = Screen()->CursorPos();
  };
  Part->OnMouseMove = [this](TObject*, TShiftState, int, int) {
    if (!fDragging) return;
    const QPoint now = Screen()->CursorPos();
    const QPoint delta = now - fLastPos;
    fLastPos = now;
    fForm->SetBounds(fForm->Left() + delta.x(), fForm->Top() + delta.y(), fForm->Width(), fForm->Height());
  };
  Part->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { fDragging = false; };
}
