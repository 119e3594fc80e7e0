/*
 * Runs fades for TSarnImage. Each fade gets its own TFadeThread, which steps fadeAlpha by elapsed
 * time and asks the main thread to repaint. While fFading is set, Paint draws the new picture's
 * prepared bitmap at that strength over the old one's at the rest. FadeTo and FadeIn prepare those
 * bitmaps under fLock, which Paint also takes. A superseded worker is terminated and kept in
 * fRetired, then reaped once finished, or joined by the destructor.
 */
#include "uikit/controls/SarnImage.h"

#include "platform/ui/graphics/Bitmap.h"

#include <QPainter>
#include <chrono>
#include <mutex>

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// ---- TFadeThread ----

TFadeThread::TFadeThread(TSarnImage* Image, bool FadeIn, int64_t FadeTime)
    : TThread(true), anImage(Image), fadeTime(FadeTime), TorF(FadeIn) {}

TFadeThread::~TFadeThread() { StopAndWait(); }

void TFadeThread::Execute() {
  NameThreadForDebugging("FadeThread");
  const int64_t start = NowMs();
  while (!Terminated()) {
    const int64_t elapsed = NowMs() - start;
    // Strength follows elapsed time. For example, fadeTime 500 and elapsed 250 give 250*255/500 =
    // 127.
    int alpha = elapsed > fadeTime ? 255 : static_cast<int>(elapsed * 255 / fadeTime);
    if (!TorF) alpha = 255 - alpha;
    // A worker told to end leaves the strength alone: a newer fade owns it now.
    if (!Terminated()) anImage->SetFadeAlpha(alpha);
    Synchronize([this] {
      if (!Terminated()) anImage->InvalidateRect();
    });
    // The loop ends only after writing the final strength: 255 for a fade in, 0 for a fade out.
    if (elapsed > fadeTime) break;
    // About 255 steps over the fade. With integer division, a fade under 255 ms sleeps 0 ms
    // between steps.
    SleepUnlessTerminated(static_cast<unsigned>(fadeTime / 255));
  }
  // A terminated worker returns without touching the image, so a retired fade cannot finish over a
  // newer one.
  if (Terminated()) return;
  anImage->SetFadeAlpha(255);
  Synchronize([this] {
    if (!Terminated()) anImage->FadeComplete();
  });
}

// ---- TSarnImage ----

TSarnImage::TSarnImage(TComponent* AOwner) : TImage(AOwner) {}

TSarnImage::~TSarnImage() {
  // Every worker, retired ones included, is told to end and joined here, so none still holds a
  // pointer to the freed image.
  fFading = false;
  RetireThread();
  ReapThreads(true);
}

void TSarnImage::RetireThread() {
  if (!fadeThread) return;
  fadeThread->Terminate();
  fRetired.push_back(std::move(fadeThread));
}

void TSarnImage::ReapThreads(bool Wait) {
  for (auto it = fRetired.begin(); it != fRetired.end();) {
    if (Wait || (*it)->Finished())
      it = fRetired.erase(it); // joins it; a call it still waits on sees it told to end
    else
      ++it;
  }
}

TColor TSarnImage::BackgroundColor() const { return Parent() ? Parent()->Color() : Color(); }

void TSarnImage::AssignQuietly(TPicture* Value) {
  fQuiet = true;
  try {
    Picture()->Assign(Value);
  } catch (...) {
    fQuiet = false;
    throw;
  }
  fQuiet = false;
}

void TSarnImage::PictureChanged() {
  if (fFading || fQuiet) return;
  TImage::PictureChanged();
}

void TSarnImage::SetPicture(TPicture* Value) {
  FadeStop();
  { std::lock_guard lock(fLock); }
  Picture()->Assign(Value);
  InvalidateRect();
}

void TSarnImage::VisibleChanging() {
  TImage::VisibleChanging();
  if (Visible()) FadeStop();
}

void TSarnImage::PrepareBitmap(const TGraphic* Graphic, QRect& OutRect, int Alpha, QImage& Bitmap,
                               const QRect& Cover) {
  std::lock_guard lock(fLock);
  if (!Graphic || Graphic->Empty()) return;
  const int cw = Width(), ch = Height(), pw = Graphic->Width(), ph = Graphic->Height();
  // Fits by height first, then by width if that overflows. For example, a 200x100 control and a
  // 400x100 graphic give w=400, which exceeds 200, so h=200*100/400=50 and the picture rect is
  // (0,25,200,50).
  int w = static_cast<int>(int64_t(ch) * pw / ph), h = ch;
  if (w > cw) {
    h = static_cast<int>(int64_t(cw) * ph / pw);
    w = cw;
  }
  const QRect picture((cw - w) / 2, (ch - h) / 2, w, h);
  const QRect area = Cover.isEmpty() ? picture : picture.united(Cover);
  const QColor background = ToQColor(BackgroundColor());
  QImage bitmap(area.size(), QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(background);
  {
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(picture.topLeft() - area.topLeft(), picture.size()), Graphic->ToImage());
  }
  // A negative Alpha or 255 leaves the bitmap unblended.
  if (Alpha >= 0 && Alpha < 255) {
    QImage blended(area.size(), QImage::Format_ARGB32_Premultiplied);
    blended.fill(background);
    QPainter p(&blended);
    p.setOpacity(Alpha / 255.0);
    p.drawImage(0, 0, bitmap);
    p.end();
    bitmap = blended;
  }
  Bitmap = bitmap;
  OutRect = area;
}

void TSarnImage::FadeTo(TPicture* Picture, int T) {
  if (T == 0) T = 1;
  try {
    const int alpha = fadeAlpha.load();
    // Cross-fades only from an existing graphic when no fade is midway. The old picture is
    // prepared at the current strength, and the new one's rectangle covers the old one's.
    // Otherwise the new picture simply fades in.
    if (this->Picture()->Graphic() && (!fFading || alpha == 0 || alpha == 255)) {
      std::lock_guard lock(fLock);
      edafRect = QRect();
      PrepareBitmap(this->Picture()->Graphic(), edafRect, alpha, edafBitmap, QRect());
      // The quiet assignment keeps PictureChanged from running between the two preparations.
      AssignQuietly(Picture);
      PrepareBitmap(this->Picture()->Graphic(), fadeRect, 255, fadeBitmap, edafRect);
      StartFade(T);
    } else {
      AssignQuietly(Picture);
      edafBitmap = QImage();
      edafRect = QRect();
      FadeIn(T);
    }
  } catch (const std::exception&) {
    // If preparing fails, the fade is ended and the picture assigned plainly, with its change
    // handler.
    FadeComplete();
    this->Picture()->Assign(Picture);
  }
}

void TSarnImage::FadeIn(int T) {
  if (T == 0) T = 1;
  std::lock_guard lock(fLock);
  PrepareBitmap(Picture()->Graphic(), fadeRect, 255, fadeBitmap, QRect());
  edafBitmap = QImage();
  edafRect = QRect();
  StartFade(T);
}

void TSarnImage::StartFade(int T) {
  // No fade starts while InvalidateRect is repainting.
  if (inInvalidate) return;
  fFading = true;
  // A fade in starts at 0, a fade out at 255. The worker receives the positive duration.
  fadeAlpha = T > 0 ? 0 : 255;
  Show();
  RetireThread();
  ReapThreads(false);
  fadeThread = std::make_unique<TFadeThread>(this, T > 0, T > 0 ? T : -int64_t(T));
  fadeThread->Start();
}

void TSarnImage::FadeStop() {
  fFading = false;
  RetireThread();
}

void TSarnImage::FadeComplete() {
  {
    std::lock_guard lock(fLock);
    fFading = false;
    fadeAlpha = 255;
    RetireThread();
    fadeBitmap = QImage();
    edafBitmap = QImage();
  }
  Invalidate();
}

void TSarnImage::InvalidateRect() {
  // The flag stops the repaint from re-entering this call.
  if (inInvalidate) return;
  inInvalidate = true;
  Invalidate();
  Repaint();
  inInvalidate = false;
}

void TSarnImage::Paint() {
  std::lock_guard lock(fLock);
  if (!fFading) {
    TImage::Paint();
    return;
  }
  // The strength is clamped because SetFadeAlpha accepts any value.
  const int alpha = std::clamp(fadeAlpha.load(), 0, 255);
  // The frame is composed off-screen on the background colour, at least 1x1, then drawn in one
  // step.
  QImage screen(std::max(Width(), 1), std::max(Height(), 1), QImage::Format_ARGB32_Premultiplied);
  screen.fill(ToQColor(BackgroundColor()));
  {
    QPainter p(&screen);
    if (!fadeBitmap.isNull()) {
      p.setOpacity(alpha / 255.0);
      p.drawImage(fadeRect.topLeft(), fadeBitmap);
    }
    if (!edafBitmap.isNull()) {
      p.setOpacity((255 - alpha) / 255.0);
      p.drawImage(edafRect.topLeft(), edafBitmap);
    }
  }
  TBitmap bitmap;
  bitmap.SetImage(screen);
  Canvas()->Draw(0, 0, &bitmap);
}
