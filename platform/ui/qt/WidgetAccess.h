// The back end's way to the widget side of a control: the widget, its making, its events and its
// painting, which the model keeps off its public face. Only the layer's toolkit files (and tests that
// drive the toolkit as a user would) include this header.
#pragma once

#include "platform/ui/Controls.h"

class TWidgetAccess {
public:
  static QWidget* Widget(const TControl* Control) { return Control ? Control->fWidget : nullptr; }
  static bool WidgetEvent(TControl* Control, QEvent* Event) { return Control->WidgetEvent(Event); }
  static bool KeepsMouse(const TControl* Control) { return Control->KeepsMouse(); }
  static void PaintWindow(TControl* Control, QPainter& Painter) { Control->PaintWindow(Painter); }
  // The plain control's part, for a class of the layer that adds to it.
  static void InitPlainWidget(TControl* Control) { Control->TControl::InitWidget(); }
  static bool PlainWidgetEvent(TControl* Control, QEvent* Event) { return Control->TControl::WidgetEvent(Event); }
  // The widget went with the widget it stood in: the control makes a new one when it needs one.
  static void WidgetGone(TControl* Control) { Control->fWidget = nullptr; }
};

// The widget backing a control; nil before the control has one.
inline QWidget* WidgetOf(const TControl* Control) {
  return TWidgetAccess::Widget(Control);
}
template <class W> W* WidgetOf(const TControl* Control) {
  return static_cast<W*>(WidgetOf(Control));
}
// The control whose widget holds Widget, or nil.
TControl* FindControlOfWidget(const QWidget* Widget);
// The widget of the shown window a window or dialog belongs to, so that it opens and stays in front of it: the first
// form among the owners of Owned, else the active form, else the main form; nil when that is none or Owned itself.
QWidget* OwnerWindowOf(const TComponent* Owned);
