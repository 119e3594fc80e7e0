// Moving a borderless dialog by the mouse on its surface and sizing it by its corner control.
#pragma once

#include <QImage>
#include <QPoint>
#include <functional>

class TControl;
class TForm;
class TObject;

class TFormDrag {
public:
  // form: the dialog moved or sized; sizeCorner: the control whose drag sizes it.
  TFormDrag(TForm* form, TControl* sizeCorner) : fForm(form), fSizeCorner(sizeCorner) {}
  // Wires the control's mouse to the drag; resized runs when a drag sized the dialog.
  void Attach(TControl* control, std::function<void()> resized = {});
  void Down(TObject* Sender, int X, int Y);
  void Move(TObject* Sender, int X, int Y);
  // True when the drag just ended sized the dialog.
  bool Up();

private:
  TForm* fForm;
  TControl* fSizeCorner;
  QPoint fPos;
  TControl* fControl = nullptr;
  bool fResizing = false;
};

// The size corner's picture: three rows of dots falling to the bottom right.
QImage SizeCornerPicture();
