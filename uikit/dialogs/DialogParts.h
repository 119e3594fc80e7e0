// The parts of a dialog built in code: a named control on its parent (with its bounds and anchors), and a named
// action of the dialog's action list that runs a function.
#pragma once

#include "platform/ui/Controls.h"

#include <QRect>
#include <functional>

class TAction;
class TActionList;

template <class T> T* MakeDialogControl(TComponent* Owner, TWinControl* Parent, const char* Name) {
  auto* c = new T(Owner);
  c->SetName(QString::fromLatin1(Name));
  c->SetParent(Parent);
  return c;
}

template <class T>
T* MakeDialogControl(TComponent* Owner, TWinControl* Parent, const char* Name, QRect Bounds,
                     TAnchors Anchors = akLeft | akTop) {
  T* c = MakeDialogControl<T>(Owner, Parent, Name);
  c->SetBounds(Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height());
  c->SetAnchors(Anchors);
  return c;
}

TAction* MakeDialogAction(TComponent* Owner, TActionList* List, const char* Name, const QString& Caption,
                          std::function<void()> Run);
