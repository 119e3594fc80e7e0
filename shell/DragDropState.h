// The main window's state of a drag in the lists: where and on what the press began, whether dragging is
// forbidden (the in-place editor is open), whether the long press opened the context menu instead, and the last
// pointer position the drag saw.
#pragma once

#include <QPoint>

class TControl;

struct TDragDropState {
  QPoint tDragDelayAt;                   // the press point (screen)
  TControl* tDragDelayControl = nullptr; // the control pressed, which the drag moves
  QPoint pointerAt;                      // the pointer's last position seen (screen)
  bool DragForbidden = false;
  bool disableClick = false; // the press opened the context menu: the drag's end is no click
};
