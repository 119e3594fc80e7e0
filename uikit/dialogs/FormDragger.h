// Moves a form while the mouse is dragged on one of its parts (a title bar, a border, a picture).
#pragma once

#include "platform/ui/Forms.h"

class TFormDragger {
public:
  // Takes over the part's mouse-down, mouse-move and mouse-up events.
  void Attach(TControl* Part, TForm* Form);

private:
  TForm* fForm = nullptr;
  bool fDragging = false;
  QPoint fLastPos;
};
