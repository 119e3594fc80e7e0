// The program's button: one picture strip holds all of its looks side by side; the control shows the
// frame that its state, the mouse and its enabled flag select, optionally lightening the frame under
// the mouse or shifting it while pressed, and repeats clicks while held.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timers.h"

#include <QImage>
#include <QSize>

enum class TSarnImageButtonState { sibsNormal, sibsDown, sibsTri, sibsQuad, sibsQuint, sibsVoid };
enum class TSarnImageButtonOver { siboNone, siboAuto, siboImage };
enum class TSarnImageButtonPressed { sibcNone, sibcDown, sibcShift, sibcDownShift, sibcImage };

// Frames per group of a strip: normal looks, then hover looks (siboImage), then pressed looks
// (sibcImage); the last frame is the disabled look.
int ButtonBaseImageCount(int ImageCount, TSarnImageButtonOver Over, TSarnImageButtonPressed Pressed);

struct TButtonFrame {
  int Frame = 0;
  int Shift = 0; // a state beyond the groups shows the group's last frame moved by the surplus
};

// The frame a button shows. Over is false while designing.
TButtonFrame SelectButtonFrame(int State, int BaseImageCount, int ImageCount, bool Enabled, bool Over, bool Down,
                               TSarnImageButtonOver ButtonOver, TSarnImageButtonPressed ButtonPressed);

class TSarnImageButton : public TImage {
public:
  explicit TSarnImageButton(TComponent* AOwner);
  VELMORA_CLONEABLE(TSarnImageButton)
  void CopyFrom(const TComponent* Source) override;

  TSarnImageButtonState ButtonState() const { return fButtonState; }
  void SetButtonState(TSarnImageButtonState Value);
  TSarnImageButtonOver ButtonOver() const { return fButtonOver; }
  void SetButtonOver(TSarnImageButtonOver Value);
  TSarnImageButtonPressed ButtonPressed() const { return fButtonPressed; }
  void SetButtonPressed(TSarnImageButtonPressed Value);
  int ImageCount() const { return fImageCount; }
  void SetImageCount(int Value);
  bool AutoState() const { return fAutoState; }
  void SetAutoState(bool Value) { fAutoState = Value; }
  // The strip. Its OnChange recomputes the frame size and redraws.
  TPicture* Pictures() { return &fPictures; }
  void SetPictures(TPicture* Value);
  unsigned RepeatRate() const { return fRepeatRate; }
  void SetRepeatRate(unsigned Value) { fRepeatRate = Value; }
  bool Down() const { return fButtonState != TSarnImageButtonState::sibsNormal; }
  void SetDown(bool Value);
  bool Checked() const { return Down(); }
  void SetChecked(bool Value) { SetDown(Value); }

  int BaseImageCount() const { return ButtonBaseImageCount(fImageCount, fButtonOver, fButtonPressed); }
  QSize ImageSize() const { return fImageSize; }
  // The frame shown (-1: none yet).
  int CurrentImage() const { return fCurrentImage; }
  // The repeat timer, nil until the first press with a repeat rate.
  TTimer* RepeatTimer() const { return timerRepeat; }

  // Another control's mouse events passed on to the button, the point taken from that control's
  // client area into the button's.
  void ForwardMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ForwardMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ForwardMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // Clicks come only from a release over the button and from the repeat timer.
  void Click() override {}
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Loaded() override;

protected:
  void EnabledChanged() override;
  void ActionChange(TBasicAction* Sender, TActionChanges Changed) override;
  // A button takes every press made on it, handled or not.
  bool KeepsMouse() const override { return true; }
  // Chooses the frame and copies it into the button's own picture when anything changed.
  void Redraw();
  bool fMouseIsOver = false, fMouseIsDown = false;

private:
  void StripChanged();
  void ApplyImageCount();
  // A small PNG strip becomes a premultiplied 32-bit bitmap, strip and button picture alike.
  void ConvertStrip();
  void DrawFrame(const TButtonFrame& Frame);
  void DrawPngFrame(const QRect& Dest, const QPoint& Source, bool Lighten);
  void DrawBitmapFrame(const QRect& Dest, const QPoint& Source, bool Lighten);
  void RepeatTick();
  QPoint FromControl(TObject* Sender, int X, int Y) const;

  TSarnImageButtonState fButtonState = TSarnImageButtonState::sibsNormal;
  TSarnImageButtonOver fButtonOver = TSarnImageButtonOver::siboNone;
  TSarnImageButtonPressed fButtonPressed = TSarnImageButtonPressed::sibcNone;
  int fImageCount = 1;
  bool fAutoState = false;
  TPicture fPictures;
  QImage fStripImage; // the strip as premultiplied pixels, for strips that are not PNG
  int fCurrentImage = -1;
  bool fCurrentMouseIsOver = false, fCurrentMouseIsDown = false;
  QSize fImageSize;
  unsigned fRepeatRate = 0;
  TTimer* timerRepeat = nullptr;
  int RepeatCount = 0;
  bool fConverting = false;
};
