// A draggable knob: an image button that places itself over one or two track pictures, on a circle
// (a rotary controller) or along a straight track, with an optional progress bar behind it.
#pragma once

#include "uikit/controls/SarnImageButton.h"

enum class TTrackType { ttCircle, ttVertical, ttHorizontal };

// The Sender of OnTrackChange when the program set Position (not a user's press, drag or release).
// It stands for a change, never for an object: handlers compare it and do not use it otherwise.
extern TObject* const TrackChangeByProgram;

class TSarnTracker : public TSarnImageButton {
public:
  explicit TSarnTracker(TComponent* AOwner);
  ~TSarnTracker() override;
  VELMORA_CLONEABLE(TSarnTracker)
  // The track's settings; the linked track controls stay with the original.
  void CopyFrom(const TComponent* Source) override;

  // The track picture the knob moves over (the start of a linear track); required for any placement.
  TControl* baseControlL() const { return fBaseControlL; }
  void SetBaseControlL(TControl* Value);
  // Optional end of a linear track: the track runs from L's start to H's end.
  TControl* baseControlH() const { return fBaseControlH; }
  void SetBaseControlH(TControl* Value);
  // Optional middle piece: its mouse events reach the tracker; no part in placement.
  TControl* baseControlM() const { return fBaseControlM; }
  void SetBaseControlM(TControl* Value);
  // Optional bar stretched from the end of L to the knob's centre.
  TControl* progressControl() const { return fProgressControl; }
  void SetProgressControl(TControl* Value);

  int TrackBorder() const { return fTrackBorder; }
  void SetTrackBorder(int Value);
  int Min() const { return fMin; }
  void SetMin(int Value);
  int Max() const { return fMax; }
  void SetMax(int Value);
  TTrackType TrackType() const { return fTrackType; }
  void SetTrackType(TTrackType Value);
  int Position() const { return fPosition; }
  // Stores the value clamped to Max and then Min, re-places the knob and calls OnTrackChange with
  // TrackChangeByProgram; nothing when the value is the current one and not 0.
  void SetPosition(int Value);
  int xOffset() const { return fOffset.x(); }
  void SetXOffset(int Value);
  int yOffset() const { return fOffset.y(); }
  void SetYOffset(int Value);
  void SetOffset(const QPoint& Value);
  int xExtension() const { return fExtension.x(); }
  void SetXExtension(int Value);
  int yExtension() const { return fExtension.y(); }
  void SetYExtension(int Value);

  // The user is dragging the knob.
  bool isTracking() const { return fTracking; }

  // Called with the tracker as Sender on a press, every drag move and the release, and with
  // TrackChangeByProgram when the program sets Position.
  TNotifyEvent OnTrackChange;

  // Every call re-places the knob over its track (the arguments count only without baseControlL).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Ends the drag; OnEndDrag follows with the mouse button's number as Target (nil for the left
  // button): a number, not an object.
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Place() { SetBounds(Left(), Top(), Width(), Height()); }
  void SetLinked(TControl*& Field, TControl* Value, bool Forward);
  void TrackChange(TObject* Sender);
  // The track's usable length (knob size and both borders taken off); 0 without baseControlL.
  int TrackLength() const;

  TControl* fBaseControlL = nullptr;
  TControl* fBaseControlH = nullptr;
  TControl* fBaseControlM = nullptr;
  TControl* fProgressControl = nullptr;
  int fTrackBorder = 0;
  int fMin = 0, fMax = 100;
  TTrackType fTrackType = TTrackType::ttCircle;
  int fPosition = 0;
  QPoint fCaptureOffset;
  QPoint fOffset;
  QPoint fExtension;
  bool fTracking = false;
};
