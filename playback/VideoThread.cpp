#include "playback/VideoThread.h"

#include "playback/PlayerLog.h"

#include <algorithm>
#include <cmath>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr uint32_t MissingPictureWaitMs = 125;

QString sdlError() {
  return QString::fromUtf8(SDLProc.SDL_GetError());
}

} // namespace

TFFMpegVideoThread::TFFMpegVideoThread(TFFMpegMovie* movie) : TFFMpegThread(movie) {}

TFFMpegVideoThread::~TFFMpegVideoThread() {
  ShutdownThread();
  if (picture != nullptr) AVProc.av_frame_free(&picture);
  if (presented != nullptr) AVProc.av_frame_free(&presented);
}

bool TFFMpegVideoThread::RefPresented(AVFrame* into) {
  std::lock_guard<std::mutex> g(presentedLock);
  return presented != nullptr && presented->buf[0] != nullptr && AVProc.av_frame_ref(into, presented) == 0;
}

int64_t TFFMpegVideoThread::clockPosition() {
  AVRational tb = mm->videoStream->time_base;
  double seconds = double(mm->movieClock.elapsedTime()) * mm->Speed.load() / double(mm->movieClock.Frequency());
  return int64_t(std::trunc(seconds * tb.den / tb.num));
}

int64_t TFFMpegVideoThread::PositionClockTime() {
  double rate = double(mm->FrameRate()) * mm->Speed.load();
  int64_t step = mm->ptsVideoFrameStep;
  if (rate <= 0 || step <= 0) return 0;
  return int64_t(std::trunc(double(mm->effectiveTS()) * double(mm->movieClock.Frequency()) / rate + 1)) / step;
}

void TFFMpegVideoThread::RebaseClock() {
  int64_t now = mm->movieClock.now();
  mm->currentNow = now;
  mm->movieClock.resetClock(now - PositionClockTime());
}

void TFFMpegVideoThread::NextFrameTime() {
  mm->currentNow = mm->movieClock.timeZero() + PositionClockTime();
}

void TFFMpegVideoThread::SetPlaying(bool value) {
  mm->isPlaying = value;
  doStatusCallback(ffsPlay);
  if (value) {
    clockStartPending = true;
    RebaseClock();
    {
      Lock g(mm->RenderTextureMutex);
      mm->renderRequest.forceRedraw = true;
    }
    mm->VTTrigger.SetEvent();
  }
  mm->ATTrigger.SetEvent();
}

TDoubleSize TFFMpegVideoThread::ComputeDimensions() {
  TDoubleSize d;
  AVCodecContext* ctx = mm->videoCodecContext;
  if (ctx == nullptr || ctx->height <= 0 || ctx->width <= 0) return d;
  double aspect = double(ctx->width) / ctx->height;
  if (ctx->sample_aspect_ratio.num != 0 && ctx->sample_aspect_ratio.den != 0) {
    double a = ctx->width * (double(ctx->sample_aspect_ratio.num) / ctx->sample_aspect_ratio.den) / ctx->height;
    if (a > 0) aspect = a;
  }
  int w = 0, h = 0;
  if (mm->panel != nullptr) SDLProc.SDL_GetWindowSize(mm->panel, &w, &h);
  Lock g(mm->RenderTextureMutex);
  const QMargins& r = mm->renderRequest.reservedSpace;
  d.aWidth = std::max(0, w - r.left() - r.right());
  d.aHeight = std::max(0, h - r.top() - r.bottom());
  d.bHeight = d.aHeight;
  d.bWidth = int(std::trunc(d.bHeight * aspect)) & ~1;
  if (d.bWidth > d.aWidth) {
    d.bWidth = d.aWidth;
    d.bHeight = int(std::trunc(d.bWidth / aspect)) & ~1;
  }
  if (mm->renderRequest.ScaledTexture) {
    d.aWidth &= ~3;
    d.aHeight &= ~3;
    d.bWidth &= ~3;
    d.bHeight &= ~3;
  }
  return d;
}

bool TFFMpegVideoThread::ensureRenderer() {
  if (mm->renderRequest.dropRenderer || mm->renderRequest.dropTexture) {
    if (mm->texture != nullptr) SDLProc.SDL_DestroyTexture(mm->texture);
    mm->texture = nullptr;
    mm->renderRequest.dropTexture = false;
  }
  if (mm->renderRequest.dropRenderer) {
    if (mm->renderer != nullptr) SDLProc.SDL_DestroyRenderer(mm->renderer);
    mm->renderer = nullptr;
    mm->renderRequest.dropRenderer = false;
  }
  if (mm->renderer != nullptr) return true;
  if (mm->panel == nullptr) return false;
  mm->renderer = SDLProc.SDL_CreateRenderer(mm->panel, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (mm->renderer == nullptr) {
    PlayerLog::Report(AV_LOG_WARNING, QStringLiteral("Failed to initialize harware accelerated renderer"));
    mm->renderer = SDLProc.SDL_CreateRenderer(mm->panel, -1, 0);
  }
  SDL_RendererInfo info{};
  softwareRenderer = false;
  if (mm->renderer != nullptr && SDLProc.SDL_GetRendererInfo(mm->renderer, &info) == 0) {
    softwareRenderer = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    PlayerLog::Report(AV_LOG_ERROR, Format("Render is: %s; flags: %4x; formats: %d; max %d x %d",
                                           {info.name, info.flags, info.num_texture_formats, info.max_texture_width,
                                            info.max_texture_height}));
  }
  return mm->renderer != nullptr;
}

void TFFMpegVideoThread::destroyRenderer() {
  Lock g(mm->RenderTextureMutex);
  if (mm->texture != nullptr) SDLProc.SDL_DestroyTexture(mm->texture);
  if (mm->renderer != nullptr) SDLProc.SDL_DestroyRenderer(mm->renderer);
  mm->texture = nullptr;
  mm->renderer = nullptr;
}

void TFFMpegVideoThread::Execute() {
  NameThreadForDebugging("VideoThread");
  if (mm->videoStream == nullptr || mm->ptsVideoFrameStep <= 0) return; // nothing to show
  try {
    int64_t step = mm->ptsVideoFrameStep;
    int64_t start = mm->VideoStartTS(), end = mm->VideoEndTS();
    int64_t last = std::max(start, end - step);
    mm->currentTS = start;
    mm->currentNow = mm->movieClock.resetClock(-1);
    mm->lastPresentedPTS = TSUnset;
    int64_t lastReported = -1;
    {
      Lock g(mm->RenderTextureMutex);
      mm->renderRequest.forceRedraw = true;
    }
    while (!Terminated()) {
      bool seeked = false;
      // Until its first picture is presented, play waits for the picture of its position.
      const bool starting = mm->isPlaying && clockStartPending.load();
      {
        std::lock_guard g(mm->frameRequest.lock);
        if (mm->isPlaying && !starting) {
          int64_t clock = clockPosition();
          // Late: jump to the clock's position instead of showing every picture.
          if (mm->currentTS + step < clock) mm->currentTS = std::max(start, clock / step * step);
          if (mm->currentTS > last) mm->currentTS = last;
        }
        int64_t r = mm->frameRequest.requestTS.load();
        if (isSet(r)) {
          mm->currentTS = std::clamp(r, start, last);
          mm->frameRequest.requestTS = TSUnset;
          seeked = true;
        }
      }
      AVFrame* found = FindPicture(mm->isPlaying && !seeked && !starting);
      if (found == nullptr) {
        // The decoder is at the end and the clock past it: the pictures still missing never come.
        if (mm->isPlaying && mm->atEOF && clockPosition() >= end) {
          SetPlaying(false);
          doStatusCallback(ffsEOF);
          continue;
        }
        bool redraw;
        {
          Lock g(mm->RenderTextureMutex);
          redraw = mm->renderRequest.forceRedraw;
        }
        if (redraw && isSet(mm->lastPresentedPTS.load())) {
          std::lock_guard g(mm->frameRequest.lock);
          if (mm->frameRequest.requestTS.load() >= end) mm->frameRequest.requestTS = mm->lastPresentedPTS.load();
        }
        continue;
      }
      mm->decodeRequest.notifyVideoTS = TSUnset;
      bool show;
      {
        Lock g(mm->RenderTextureMutex);
        show = picture->pts != mm->lastPresentedPTS.load() || mm->renderRequest.forceRedraw;
      }
      if (show) Draw(picture);
      if (mm->isPlaying) {
        if (mm->frameRequest.notifyDecoderTS.load() < mm->lastPresentedPTS.load()) mm->DTTrigger.SetEvent();
        const int64_t due = mm->currentNow.load();
        SleepUntilClock(due);
        while (!Terminated() && mm->movieClock.now() < due) {
        }
      }
      if (show) Present(picture);
      // The clock reads this position from now on: the next picture is due a frame after this one.
      if (starting && mm->isPlaying && clockStartPending.exchange(false)) RebaseClock();
      mm->currentNow = mm->movieClock.now();
      if (mm->currentTS.load() != lastReported) {
        lastReported = mm->currentTS.load();
        doStatusCallback(ffsFrame);
      }
      if (!mm->isPlaying) {
        if (!Terminated()) {
          amWaiting = true;
          mm->VTTrigger.WaitFor();
          amWaiting = false;
          mm->VTTrigger.ResetEvent();
        }
        continue;
      }
      bool atEnd;
      {
        std::lock_guard g(mm->frameRequest.lock);
        mm->currentTS += step;
        NextFrameTime();
        atEnd = mm->currentTS.load() >= end;
        // The last picture stays the position shown.
        if (atEnd) mm->currentTS = last;
      }
      if (atEnd) {
        SetPlaying(false);
        doStatusCallback(ffsEOF);
      }
      if (seeked) RebaseClock();
    }
  } catch (...) {
    destroyRenderer();
    throw;
  }
  destroyRenderer();
}

AVFrame* TFFMpegVideoThread::FindPicture(bool fromClock) {
  for (;;) {
    int64_t ts = mm->currentTS.load();
    if (picture == nullptr) picture = AVProc.av_frame_alloc();
    if (picture == nullptr) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
    // Our own reference: the decode thread may prune the cache while we draw.
    if (mm->PictureDict.RefItem(ts, picture)) return picture;
    if (fromClock && FindLatestPicture(ts)) return picture;
    mm->decodeRequest.notifyVideoTS = ts;
    mm->setDecodeSeek(ts, TSUnset);
    if (Terminated()) return nullptr;
    amWaiting = true;
    TWaitResult w = mm->VTTrigger.WaitFor(MissingPictureWaitMs);
    amWaiting = false;
    // A position of the clock's that is late is skipped; one that was asked for is waited for, also in play,
    // as the clock would otherwise take play back to where it was before the request.
    if (w == wrTimeout && mm->isPlaying && fromClock) return nullptr;
    mm->VTTrigger.ResetEvent();
    if (Terminated()) return nullptr;
    int64_t r = mm->frameRequest.requestTS.load();
    if (isSet(r) && r != ts) return nullptr;
  }
}

// Playing behind the clock: the decoder has not reached the clock's position yet, and a seek
// there would go back to a key frame. The latest picture decoded up to the position is shown
// instead when it is newer than the one shown, and becomes the position.
bool TFFMpegVideoThread::FindLatestPicture(int64_t ts) {
  const int64_t shown = mm->lastPresentedPTS.load();
  if (!mm->PictureDict.RefLatest(ts, picture) || (isSet(shown) && picture->pts <= shown)) return false;
  std::lock_guard g(mm->frameRequest.lock);
  if (isSet(mm->frameRequest.requestTS.load())) return false; // a position was asked for meanwhile
  mm->currentTS = picture->pts;
  return true;
}

void TFFMpegVideoThread::Draw(const AVFrame* pic) {
  mm->currentDTS = pic->pkt_dts;
  Lock g(mm->RenderTextureMutex);
  if (!ensureRenderer()) return;
  TDoubleSize d = ComputeDimensions();
  SDL_Rect target{mm->renderRequest.reservedSpace.left() + (d.aWidth - d.bWidth) / 2,
                  mm->renderRequest.reservedSpace.top() + (d.aHeight - d.bHeight) / 2, d.bWidth, d.bHeight};
  // The black around the picture; a picture that covers the whole output leaves none (on the processor a clear is a
  // fill of the whole window for every picture).
  int ow = 0, oh = 0;
  if (SDLProc.SDL_GetRendererOutputSize(mm->renderer, &ow, &oh) != 0 || target.x > 0 || target.y > 0 ||
      target.x + target.w < ow || target.y + target.h < oh) {
    SDLProc.SDL_SetRenderDrawColor(mm->renderer, 0, 0, 0, 255);
    SDLProc.SDL_RenderClear(mm->renderer);
  }
  // A renderer without hardware scales on the processor, and less well than the picture's own scaler: the picture
  // then comes to the texture at the size it is drawn.
  const bool scaled = mm->renderRequest.ScaledTexture || softwareRenderer;
  int tw = scaled ? d.bWidth : pic->width;
  int th = scaled ? d.bHeight : pic->height;
  int qw = 0, qh = 0;
  if (mm->texture != nullptr && SDLProc.SDL_QueryTexture(mm->texture, nullptr, nullptr, &qw, &qh) == 0 &&
      (qw != tw || qh != th)) {
    SDLProc.SDL_DestroyTexture(mm->texture);
    mm->texture = nullptr;
  }
  if (tw <= 0 || th <= 0) return;
  if (mm->texture == nullptr) {
    mm->texture = SDLProc.SDL_CreateTexture(mm->renderer, SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, tw, th);
    if (mm->texture == nullptr) {
      PlayerLog::Report(AV_LOG_INFO, sdlError());
      return;
    }
    SDLProc.SDL_SetTextureBlendMode(mm->texture, SDL_BLENDMODE_NONE);
  }
  if (scaled || pic->format != AV_PIX_FMT_YUV420P) {
    mm->swsContext = AVProc.sws_getCachedContext(mm->swsContext, pic->width, pic->height, AVPixelFormat(pic->format),
                                                 tw, th, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    void* pixels = nullptr;
    int pitch = 0;
    if (mm->swsContext != nullptr && SDLProc.SDL_LockTexture(mm->texture, nullptr, &pixels, &pitch) == 0) {
      // YV12: the Y plane, then V, then U, each chroma plane at half the pitch and half the height.
      auto* y = static_cast<uint8_t*>(pixels);
      int chromaPitch = (pitch + 1) / 2;
      uint8_t* v = y + pitch * th;
      uint8_t* u = v + chromaPitch * ((th + 1) / 2);
      uint8_t* planes[4] = {y, u, v, nullptr};
      int pitches[4] = {pitch, chromaPitch, chromaPitch, 0};
      AVProc.sws_scale(mm->swsContext, pic->data, pic->linesize, 0, pic->height, planes, pitches);
      SDLProc.SDL_UnlockTexture(mm->texture);
    }
  } else {
    SDLProc.SDL_UpdateYUVTexture(mm->texture, nullptr, pic->data[0], pic->linesize[0], pic->data[1], pic->linesize[1],
                                 pic->data[2], pic->linesize[2]);
  }
  int r = mm->renderRequest.FlipMode != 0
              ? SDLProc.SDL_RenderCopyEx(mm->renderer, mm->texture, nullptr, &target, 0, nullptr,
                                         SDL_RendererFlip(mm->renderRequest.FlipMode))
              : SDLProc.SDL_RenderCopy(mm->renderer, mm->texture, nullptr, &target);
  if (r != 0) {
    PlayerLog::Report(AV_LOG_INFO, sdlError());
    // Make the renderer again for the next picture.
    mm->renderRequest.dropRenderer = true;
  }
}

void TFFMpegVideoThread::Present(const AVFrame* pic) {
  {
    Lock g(mm->RenderTextureMutex);
    if (mm->renderer != nullptr) SDLProc.SDL_RenderPresent(mm->renderer);
    mm->renderRequest.forceRedraw = false;
  }
  {
    std::lock_guard<std::mutex> p(presentedLock);
    if (presented == nullptr) presented = AVProc.av_frame_alloc();
    if (presented == nullptr) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
    AVProc.av_frame_unref(presented);
    if (AVProc.av_frame_ref(presented, pic) < 0) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  }
  // Last: whoever sees the position presented finds its picture.
  mm->lastPresentedPTS = pic->pts;
}
