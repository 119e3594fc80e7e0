// A picture control that cross-fades from its picture to a new one, or fades its picture in or out,
// over a given time. A short-lived worker "FadeThread" per fade computes the strength and asks the
// main thread to repaint; the image stops and joins every worker it started before it is freed.
#pragma once

#include "platform/rtl/Threads.h"
#include "platform/ui/ExtCtrls.h"

#include <QImage>
#include <atomic>
#include <memory>
#include <vector>

class TSarnImage;

class TFadeThread : public TThread {
public:
  TFadeThread(TSarnImage* Image, bool FadeIn, int64_t FadeTime);
  ~TFadeThread() override;

protected:
  void Execute() override;

private:
  TSarnImage* anImage;
  int64_t fadeTime; // milliseconds
  bool TorF;        // true: fade in; false: fade out
};

class TSarnImage : public TImage {
public:
  explicit TSarnImage(TComponent* AOwner);
  ~TSarnImage() override;
  VELMORA_CLONEABLE(TSarnImage)

  // Cross-fades to Picture over T milliseconds (0 counts as 1).
  void FadeTo(TPicture* Picture, int T);
  // Fades the picture in over T ms; a negative T fades it out over -T ms; 0 counts as 1.
  void FadeIn(int T);
  void FadeOut(int T) { FadeIn(-T); }
  // Stops a running fade where it is.
  void FadeStop();
  // Ends a fade: full strength, the worker told to end, the prepared bitmaps dropped.
  void FadeComplete();
  // Repaints the image at once (unless already inside this call).
  void InvalidateRect();
  using TControl::InvalidateRect;
  // Stops a fade, waits for a paint in progress, assigns and repaints.
  void SetPicture(TPicture* Value);

  bool Fading() const { return fFading; }
  int FadeAlpha() const { return fadeAlpha.load(); }
  void SetFadeAlpha(int Value) { fadeAlpha.store(Value); }
  // Where the new picture is drawn while fading.
  QRect FadeRect() const { return fadeRect; }

  // The graphic fitted into the control keeping its aspect ratio and centred, on the parent's colour;
  // with a Cover rectangle the bitmap spans both. Alpha 0..254 blends it with that strength onto the
  // parent's colour. OutRect is the bitmap's place in the control. Nothing without a graphic.
  void PrepareBitmap(const TGraphic* Graphic, QRect& OutRect, int Alpha, QImage& Bitmap, const QRect& Cover);

protected:
  void Paint() override;
  void PictureChanged() override;
  void VisibleChanging() override;

private:
  friend class TFadeThread;
  void StartFade(int T);
  // Tells the running worker to end and keeps it until it has finished.
  void RetireThread();
  void ReapThreads(bool Wait);
  void AssignQuietly(TPicture* Value);
  TColor BackgroundColor() const;

  std::unique_ptr<TFadeThread> fadeThread;
  std::vector<std::unique_ptr<TFadeThread>> fRetired;
  bool inInvalidate = false;
  bool fFading = false;
  bool fQuiet = false; // the picture changes without its change handler
  std::atomic<int> fadeAlpha{255};
  QImage fadeBitmap, edafBitmap; // the new and the old picture, prepared
  QRect fadeRect, edafRect;
  TMonitor fLock;
};
