// Building a small control tree for the list tests: a named control owned by the form, shown in a parent.
#pragma once

#include "platform/ui/Controls.h"

template <class T> T* AddControl(TComponent& Owner, TWinControl* Parent, const QString& Name) {
  auto* c = new T(&Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  return c;
}
