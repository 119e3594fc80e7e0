// A control of a dialog built in code: named, placed on its parent with its bounds and anchors.
#pragma once

#include "platform/ui/Controls.h"

#include <QRect>

template <class T>
T* MakeDialogControl(TComponent* owner, TWinControl* parent, const char* name, QRect bounds, TAnchors anchors) {
  auto* c = new T(owner);
  c->SetName(QString::fromLatin1(name));
  c->SetParent(parent);
  c->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  c->SetAnchors(anchors);
  return c;
}
