// The library window with the mouse that drags in its lists, as a user moves it.
#pragma once

#include "LibraryWindow.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/controls/DragPanel.h"

#include <QApplication>
#include <QMouseEvent>

class LibraryDrag : public LibraryWindow {
protected:
  TScrollBox* sequences() { return w().Named<TScrollBox>("sbSequences"); }
  static void Settle() {
    ProcessUntil([] { return false; }, 200);
  }
  // The mouse as a user moves it: pressed on from at a point of its own, moved over to at a point of that one,
  // released there (the drag holds the mouse, so every event goes to the pressed control).
  static void Mouse(TControl* c, QEvent::Type type, QPoint screen, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const bool release = type == QEvent::MouseButtonRelease;
    QMouseEvent e(type, QPointF(c->ScreenToClient(screen)), QPointF(screen),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, release ? Qt::NoButton : Qt::LeftButton,
                  keys);
    QApplication::sendEvent(WidgetOf(c), &e);
  }
  void Press(TControl* from, QPoint at = QPoint(10, 10)) {
    pressed = from;
    Mouse(from, QEvent::MouseButtonPress, from->ClientToScreen(at));
  }
  void MoveTo(TControl* to, QPoint at) { Mouse(pressed, QEvent::MouseMove, to->ClientToScreen(at)); }
  void ReleaseOver(TControl* to, QPoint at) {
    Mouse(pressed, QEvent::MouseButtonRelease, to->ClientToScreen(at));
    Settle();
  }
  // Both ends are scrolled into view in "My Presentations" first.
  void Drag(TControl* from, TControl* to, QPoint at) {
    for (TControl* c : {from, to})
      if (TDragPanel* panel = PanelAround(c)) sequences()->ScrollInView(panel);
    Settle();
    Press(from);
    MoveTo(to, at);
    ReleaseOver(to, at);
  }
  TDragPanel* PanelAround(TControl* c) {
    for (; c; c = c->Parent())
      if (auto* panel = dynamic_cast<TDragPanel*>(c); panel && panel->Parent() == sequences()) return panel;
    return nullptr;
  }

  TControl* pressed = nullptr;
};
