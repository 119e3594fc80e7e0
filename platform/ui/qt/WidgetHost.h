// The widget behind a control: a toolkit widget of any kind that hands its events to the control
// first and paints through the control.
#pragma once

#include "platform/ui/qt/WidgetAccess.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>
#include <type_traits>

// Marks a widget as belonging to a control, so that events and lookups find their way back.
class TWidgetLink {
public:
  explicit TWidgetLink(TControl* Control) : fControl(Control) {}
  virtual ~TWidgetLink() = default;
  TControl* Control() const { return fControl; }
  void Detach() { fControl = nullptr; }

protected:
  TControl* fControl;
};

template <class Base> class TWidgetHost : public Base, public TWidgetLink {
  void KeepMouse(QMouseEvent* e) {
    if (fControl && TWidgetAccess::KeepsMouse(fControl)) e->accept();
  }

public:
  template <class... Args>
  explicit TWidgetHost(TControl* Control, Args&&... args) : Base(std::forward<Args>(args)...), TWidgetLink(Control) {
    if constexpr (std::is_same_v<Base, QWidget>) this->setAttribute(Qt::WA_OpaquePaintEvent, false);
    this->setMouseTracking(true);
  }
  // Freed along with the widget it stood in (a window's waiting widgets go with the window), not by its control.
  ~TWidgetHost() override {
    if (fControl) TWidgetAccess::WidgetGone(fControl);
  }

protected:
  bool event(QEvent* e) override {
    if (fControl) {
      bool handled = false;
      RunGuarded(fControl, [&] { handled = TWidgetAccess::WidgetEvent(fControl, e); });
      if (handled) return true;
    }
    return Base::event(e);
  }

  // Keys went through the control's handlers already (see TControl::WidgetEvent): they never
  // travel on to the parent widgets, as they would to a form that handles them a second time.
  void keyPressEvent(QKeyEvent* e) override {
    Base::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    Base::keyReleaseEvent(e);
    e->accept();
  }

  // The mouse over a control that keeps it goes no further; the toolkit hands what a widget ignores on to its
  // parents (see TControl::KeepsMouse).
  void mousePressEvent(QMouseEvent* e) override {
    Base::mousePressEvent(e);
    KeepMouse(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Base::mouseReleaseEvent(e);
    KeepMouse(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Base::mouseDoubleClickEvent(e);
    KeepMouse(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Base::mouseMoveEvent(e);
    KeepMouse(e);
  }

  void paintEvent(QPaintEvent* e) override {
    if constexpr (std::is_same_v<Base, QWidget>) {
      if (!fControl) return;
      QPainter painter(this);
      painter.setClipRegion(e->region());
      RunGuarded(fControl, [&] { TWidgetAccess::PaintWindow(fControl, painter); });
    } else {
      Base::paintEvent(e);
    }
  }
};

// Maps a toolkit key to the virtual-key code the system's handlers expect (0 when there is none).
TVirtualKey VirtualKeyOf(int QtKey, Qt::KeyboardModifiers Modifiers, quint32 NativeVirtualKey);
// A built-in cursor's shape, or the picture of one of the program's own (TScreen::SetCursorImage).
QCursor CursorShapeOf(TCursor Cursor);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
