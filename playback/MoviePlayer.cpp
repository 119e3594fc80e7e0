#include "playback/MoviePlayer.h"

#include "foundation/trace/StackTrace.h"
#include "platform/ui/DisplayLoss.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

TFFMpegMoviePlayer::TFFMpegMoviePlayer(TComponent* AOwner, TLibraryOpener& opener, THRClockSource clock)
    : TNativeWindowControl(AOwner) {
  try {
    SDL2::LoadSDL(opener);
  } catch (const ESDLAPI& e) {
    throw EFFMPeg(e.Message(), -2);
  }
  // No destructor runs for a player that failed here: it lets SDL2 go itself.
  try {
    if (!FFMpegApi::FFMpegLoaded()) FFMpegApi::LoadFFMpeg(opener);
    mm = std::make_unique<TFFMpegMovie>(std::move(clock));
  } catch (const EFFMpegAPI& e) {
    SDL2::UnloadSDL();
    throw EFFMPeg(e.Message(), -2);
  } catch (...) {
    SDL2::UnloadSDL();
    throw;
  }
  // Set before any movie opens: the decode thread reports from the moment the open starts it.
  mm->PlayerStatusCallback = [this](TFFMpegStatus s) { doStatusCallback(s); };
  SDLProc.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "2");
  SDLProc.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer draws into the window's surface, which SDL would otherwise back by an
  // OpenGL renderer of its own: a GL context on the window the toolkit made, taken up on the video
  // thread, which crashes inside the GL library on X11. The surface stays a plain shared-memory image.
  SDLProc.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SetSpeed(1.0f);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) {
    SetParent(parent);
    SetAlign(TAlign::alClient);
  }
  bindWindow();
  SDLProc.SDL_EnableScreenSaver();
}

TFFMpegMoviePlayer::~TFFMpegMoviePlayer() {
  if (mm) {
    CloseMovie();
    releaseWindow();
  }
  mm.reset();
  // Its workers have ended: nothing reports any more.
  PlayerLog::SetProc(nullptr);
  // Without the display SDL's connections are left to the end of the process: closing one that was never used
  // since the display went would end the process.
  if (!DisplayLost()) SDL2::UnloadSDL();
}

// A window that cannot be bound (no display, or SDL's dummy video driver) leaves a player that
// plays without showing pictures.
void TFFMpegMoviePlayer::bindWindow() {
  // Making the native window reports a new window id, which is this binding's own.
  fBinding = true;
  uintptr_t handle = NativeHandle();
  fBinding = false;
  SDL_Window* window = handle != 0 ? SDLProc.SDL_CreateWindowFrom(reinterpret_cast<const void*>(handle)) : nullptr;
  if (window == nullptr) {
    PlayerLog::Report(AV_LOG_WARNING, "FFMPeg: Failed to create windows: " + QString::fromUtf8(SDLProc.SDL_GetError()));
    return;
  }
  // SDL draws on the video thread: a display that goes away there fails its drawing instead of ending the process.
  KeepConnectionOnLoss(SDL2::WindowDisplay(window));
  SDLProc.SDL_SetWindowResizable(window, SDL_TRUE);
  QSize size = DeviceSize();
  SDLProc.SDL_SetWindowSize(window, size.width(), size.height());
  Lock g(mm->RenderTextureMutex);
  mm->panel = window;
}

// The texture, then the renderer, then the SDL window: each depends on the one after it.
void TFFMpegMoviePlayer::releaseWindow() {
  Lock g(mm->RenderTextureMutex);
  if (mm->texture != nullptr) SDLProc.SDL_DestroyTexture(mm->texture);
  if (mm->renderer != nullptr) SDLProc.SDL_DestroyRenderer(mm->renderer);
  if (mm->panel != nullptr) SDLProc.SDL_DestroyWindow(mm->panel);
  mm->texture = nullptr;
  mm->renderer = nullptr;
  mm->panel = nullptr;
  mm->renderRequest.dropTexture = mm->renderRequest.dropRenderer = false;
}

void TFFMpegMoviePlayer::OpenMovie(TStream* aStream, const QString& inFilename) {
  std::unique_ptr<TStream> owned(aStream);
  try {
    CloseMovie();
    if (!owned) throw EFFMPeg("FFmpeg.OpenMovie: file not found: " + inFilename);
    mm->maxPictureCache = maxPictureCache;
    mm->maxAudioCache = maxAudioCache;
    mm->OpenMovie(owned.release(), inFilename);
    PlayerOpenPost();
    fMovieFile = inFilename.isEmpty() ? QStringLiteral("stream://unknown") : inFilename;
  } catch (const std::exception&) {
    // Opening never fails loudly: the player stays without a movie.
  }
}

void TFFMpegMoviePlayer::OpenMovie(const QString& filename) {
  try {
    CloseMovie();
    mm->maxPictureCache = maxPictureCache;
    mm->maxAudioCache = maxAudioCache;
    mm->OpenMovie(filename);
    PlayerOpenPost();
    fMovieFile = filename;
  } catch (const std::exception&) {
  }
}

void TFFMpegMoviePlayer::PlayerOpenPost() {
  // The movie reset its requests before its decode thread started.
  doStatusCallback(ffsMovie);
  TFFMpegMovie* movie = mm.get();
  if (mm->videoCodecContext != nullptr) {
    videoThread.reset(TThread::Create<TFFMpegVideoThread>(movie));
    videoThread->OnTerminate = [movie](TObject* Sender) {
      auto* t = static_cast<TFFMpegVideoThread*>(Sender);
      if (!t->FatalException()) return;
      QString address =
          QString::number(quint32(reinterpret_cast<uintptr_t>(movie)), 16).toUpper().rightJustified(8, '0');
      throw Exception("TFFMpegVideoThread Exception: mm:" + address + "; currentTS:" +
                      IntToStr(movie->currentTS.load()) + "; currentDTS:" + IntToStr(movie->currentDTS.load()) +
                      "; lastPresentedDTS:" + IntToStr(movie->lastPresentedPTS.load()) + "\r\n" +
                      ExceptionStackTrace(t->FatalException()));
    };
    videoThread->Start();
  }
  if (mm->audioCodecContext != nullptr) {
    audioThread.reset(TThread::Create<TFFMpegAudioThread>(movie));
    audioThread->OnTerminate = [movie](TObject* Sender) {
      auto* t = static_cast<TFFMpegAudioThread*>(Sender);
      if (!t->FatalException()) return;
      throw Exception("TFFMpegAudioThread Exception: " + IntToStr(movie->currentTS.load()) + " Debug: " +
                      IntToStr(t->debugProgress.load()) + "\r\n" + ExceptionStackTrace(t->FatalException()));
    };
    audioThread->Start();
  }
}

void TFFMpegMoviePlayer::StopThreads() {
  if (audioThread) audioThread->Terminate();
  if (videoThread) videoThread->Terminate();
  mm->ATTrigger.SetEvent();
  mm->VTTrigger.SetEvent();
  mm->DTTrigger.SetEvent();
  if (videoThread) videoThread->ShutdownThread();
  videoThread.reset();
  if (audioThread) audioThread->ShutdownThread();
  audioThread.reset();
}

void TFFMpegMoviePlayer::CloseMovie() {
  StopThreads();
  mm->CloseMovie();
  mm->RefreshTexture(false);
}

void TFFMpegMoviePlayer::doStatusCallback(TFFMpegStatus status) {
  mm->status = status;
  if (StatusCallback) StatusCallback(status);
}

void TFFMpegMoviePlayer::Play(bool TorF) {
  if (videoThread) videoThread->SetPlaying(TorF);
}

void TFFMpegMoviePlayer::Stop() {
  if (mm->isPlaying && videoThread) videoThread->SetPlaying(false);
}

int64_t TFFMpegMoviePlayer::FrameCount() const {
  int64_t step = mm->ptsVideoFrameStep;
  return mm->videoStream != nullptr && step > 0 ? mm->Duration() / step : 0;
}

// Frame n shows at the video stream's start time + n frame steps.
int32_t TFFMpegMoviePlayer::CurrentFrame() const {
  int64_t step = mm->ptsVideoFrameStep;
  return step > 0 ? int32_t(std::max<int64_t>(0, mm->effectiveTS() - mm->VideoStartTS()) / step) : 0;
}

void TFFMpegMoviePlayer::SetCurrentFrame(int32_t Value) {
  {
    std::lock_guard g(mm->frameRequest.lock);
    int64_t ts = mm->VideoStartTS() + int64_t(Value) * mm->ptsVideoFrameStep;
    // Back to the frame shown before an earlier ask was taken up: that ask is void.
    mm->frameRequest.requestTS = ts != mm->currentTS.load() ? ts : TSUnset;
  }
  RedrawMovie();
}

QSize TFFMpegMoviePlayer::CodedSize() const {
  const AVCodecContext* ctx = mm->videoCodecContext;
  return ctx != nullptr ? QSize(ctx->coded_width, ctx->coded_height) : QSize(0, 0);
}

int32_t TFFMpegMoviePlayer::BitRate() const {
  const AVCodecContext* ctx = mm->videoCodecContext;
  return ctx != nullptr ? int32_t(ctx->bit_rate) : 0;
}

void TFFMpegMoviePlayer::SetSpeed(float Value) {
  if (Value == fSpeed) return;
  bool playing = mm->isPlaying && videoThread;
  if (playing) videoThread->SetPlaying(false);
  fSpeed = Value;
  mm->Speed = Value;
  if (playing) videoThread->SetPlaying(true);
}

void TFFMpegMoviePlayer::SetFlipMode(TFFMpegFlipMode Value) {
  {
    Lock g(mm->RenderTextureMutex);
    fFlip = Value;
    mm->renderRequest.FlipMode = Value;
  }
  RedrawMovie();
}

void TFFMpegMoviePlayer::SetScaledTexture(bool Value) {
  if (Value == fScaledTexture) return;
  {
    Lock g(mm->RenderTextureMutex);
    fScaledTexture = Value;
    mm->renderRequest.ScaledTexture = Value;
  }
  RefreshTexture(false);
}

void TFFMpegMoviePlayer::setReservedSpace(const QMargins& reserve) {
  {
    Lock g(mm->RenderTextureMutex);
    fReservedSpace = reserve;
    mm->renderRequest.reservedSpace = reserve;
  }
  RefreshTexture(true);
}

int64_t TFFMpegMoviePlayer::MaxCache() const {
  return mm->GetCacheLimit(ckBoth);
}

void TFFMpegMoviePlayer::SetMaxCache(int64_t Value) {
  mm->SetCacheLimit(ckAudio, Value / 100 * 8);
  mm->SetCacheLimit(ckPicture, Value / 100 * 92);
}

bool TFFMpegMoviePlayer::ScreenSaverEnabled() const {
  return SDLProc.SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

void TFFMpegMoviePlayer::SetScreenSaverEnabled(bool Value) {
  if (Value)
    SDLProc.SDL_EnableScreenSaver();
  else
    SDLProc.SDL_DisableScreenSaver();
}

TDoubleSize TFFMpegMoviePlayer::GetDimensions() {
  return videoThread ? videoThread->ComputeDimensions() : TDoubleSize();
}

uint32_t TFFMpegMoviePlayer::QueuedData() const {
  return audioThread ? audioThread->QueuedData() : 0;
}

QString TFFMpegMoviePlayer::SupportLibraryInfo() {
  return FFMpegApi::GetFFMpegVersionInfo() + SDL2::GetSDLVersionInfo() + "\r\n";
}

void TFFMpegMoviePlayer::setLogProc(TLogProc p) {
  PlayerLog::SetProc(std::move(p));
}

void TFFMpegMoviePlayer::RedrawMovie() {
  {
    Lock g(mm->RenderTextureMutex);
    mm->renderRequest.forceRedraw = true;
  }
  mm->VTTrigger.SetEvent();
}

void TFFMpegMoviePlayer::RefreshTexture(bool andRenderer) {
  mm->RefreshTexture(andRenderer);
}

void TFFMpegMoviePlayer::redrawWhenPaused() {
  if (!mm->isPlaying) RedrawMovie();
}

// A foreign SDL window gets no events of its own: the control's resize and expose do that work.
void TFFMpegMoviePlayer::Resize() {
  TNativeWindowControl::Resize();
  if (!mm) return;
  {
    Lock g(mm->RenderTextureMutex);
    if (mm->panel != nullptr) {
      QSize size = DeviceSize();
      SDLProc.SDL_SetWindowSize(mm->panel, size.width(), size.height());
    }
  }
  RefreshTexture(true);
  redrawWhenPaused();
}

void TFFMpegMoviePlayer::Exposed() {
  if (mm) redrawWhenPaused();
}

void TFFMpegMoviePlayer::VisibilityChanged(bool Visible) {
  if (!mm || !Visible) return;
  RefreshTexture(false);
  RedrawMovie();
}

// The toolkit reports the old window's end (id 0) and the new window's start: the SDL window goes
// with the old one, and a new one is bound to the new.
void TFFMpegMoviePlayer::OnHandleRecreated() {
  if (!mm || fBinding) return;
  releaseWindow();
  if (CurrentHandle() == 0) return;
  bindWindow();
  RedrawMovie();
}

QImage TFFMpegMoviePlayer::CopyLastFrame() {
  QSize client = DeviceSize();
  QImage image(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::black);
  if (!videoThread) return image;
  TDoubleSize d = videoThread->ComputeDimensions();
  QMargins r = reservedSpace();
  QRect target(r.left() + (d.aWidth - d.bWidth) / 2, r.top() + (d.aHeight - d.bHeight) / 2, d.bWidth, d.bHeight);
  if (target.isEmpty() || !image.rect().contains(target)) return image;
  AVFrame* f = AVProc.av_frame_alloc();
  if (f == nullptr) return image;
  if (!videoThread->RefPresented(f)) {
    AVProc.av_frame_free(&f);
    return image;
  }
  SwsContext* sws = AVProc.sws_getContext(f->width, f->height, AVPixelFormat(f->format), target.width(),
                                          target.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  QImage picture(target.size(), QImage::Format_RGB32);
  picture.fill(Qt::black);
  if (sws != nullptr) {
    uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    int pitches[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    AVProc.sws_scale(sws, f->data, f->linesize, 0, f->height, planes, pitches);
    AVProc.sws_freeContext(sws);
  }
  AVProc.av_frame_free(&f);
  picture = picture.mirrored(fFlip & flipHorizontally, fFlip & flipVertically);
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(image.scanLine(target.top() + y) + target.left() * 4, picture.constScanLine(y),
                size_t(picture.width()) * 4);
  return image;
}
