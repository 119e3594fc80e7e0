/*
 * Opens a movie, either from a caller's stream through a custom FFmpeg I/O context or from a file
 * name, then picks the best video and audio streams, opens a decoder for each, derives the
 * per-frame tick steps and the picture window, sizes both caches and starts the decode thread.
 * OpenPre first releases any earlier movie, and OpenPost runs only once the format context is
 * open. CloseMovie stops the decode thread before it frees the decoders, format context, stream
 * and I/O buffer, so that no thread uses freed FFmpeg state. setDecodeSeek merges the positions
 * the video and audio threads wait for under the decode request's lock and wakes the decode
 * thread. The remaining methods manage the caches' byte limits and report stream facts, with
 * fallbacks when no movie or stream is loaded.
 */
#include "playback/FFMpegMovie.h"

#include "playback/DecodeThread.h"

#include <algorithm>
#include <unistd.h>

namespace {

// The buffer given to avio_alloc_context: FFmpeg asks the stream for at most this many bytes per
// read.
constexpr int IOBufferSize = 65536;

// The custom I/O context reads the movie from its stream; no exception may cross FFmpeg's C code.
int ReadStreamPacket(void* opaque, uint8_t* buf, int size) {
  try {
    int64_t n = static_cast<TStream*>(opaque)->Read(buf, size);
    // A count of zero or less becomes AVERROR_EOF, so FFmpeg sees the end of input rather than an
    // empty read.
    return n > 0 ? int(n) : AVERROR_EOF;
  } catch (...) {
    return AVERROR(EIO);
  }
}

int64_t SeekStream(void* opaque, int64_t offset, int whence) {
  try {
    auto* s = static_cast<TStream*>(opaque);
    // With AVSEEK_SIZE FFmpeg asks only for the total size, and the position does not move.
    if (whence & AVSEEK_SIZE) return s->Size();
    // Masking with 3 keeps the plain origin and drops flag bits such as AVSEEK_FORCE.
    return s->Seek(offset, TSeekOrigin(whence & 3));
  } catch (...) {
    return AVERROR(EIO);
  }
}

} // namespace

TFFMpegMovie::TFFMpegMovie(THRClockSource clock) : movieClock(std::move(clock)) {
  // Both triggers start unsignalled, so the threads wait until a request arrives.
  DTTrigger.ResetEvent();
  VTTrigger.ResetEvent();
  try {
    FFMpegApi::av_register_all();
  } catch (const EFFMpegAPI& e) {
    // A code of -2 marks a library that could not be loaded.
    throw EFFMPeg(e.Message(), -2);
  }
  FFMpegApi::avfilter_register_all();
}

TFFMpegMovie::~TFFMpegMovie() {
  CloseMovie();
}

int64_t TFFMpegMovie::CacheBase() {
  // 2 << 30 is 2 GiB. A machine with 8 GiB of physical memory gets 2 GiB, and one with 1 GiB gets
  // 1 GiB.
  constexpr int64_t Limit = int64_t(2) << 30;
  return std::min(Limit, int64_t(sysconf(_SC_PHYS_PAGES)) * int64_t(sysconf(_SC_PAGESIZE)));
}

void TFFMpegMovie::OpenPre() {
  // Whatever an earlier or failed open left is released first, so a second open leaks no context,
  // I/O context or stream.
  if (aContext != nullptr || anIOContext != nullptr || fileStream) CloseMovie();
  aContext = AVProc.avformat_alloc_context();
  if (aContext == nullptr) throw EFFMPeg(QStringLiteral("Can't allocate context"));
}

void TFFMpegMovie::OpenMovie(TStream* aStream, const QString& inFilename) {
  if (aStream == nullptr) return;
  // Ownership is taken before anything can throw, so the stream is freed even when the open fails.
  std::unique_ptr<TStream> owned(aStream);
  OpenPre();
  Filename = inFilename;
  owned->SetPosition(0);
  // The movie keeps the stream because the I/O context holds only a raw pointer to it as its
  // opaque value.
  fileStream = std::move(owned);
  auto* buffer = static_cast<unsigned char*>(AVProc.av_malloc(IOBufferSize));
  if (buffer == nullptr) throw EFFMpegMemory(QStringLiteral("av_malloc failed: IOBuffer"));
  anIOContext =
      AVProc.avio_alloc_context(buffer, IOBufferSize, 0, fileStream.get(), ReadStreamPacket, nullptr, SeekStream);
  if (anIOContext == nullptr) {
    // No I/O context owns the buffer yet, so it is freed here.
    AVProc.av_free(buffer);
    throw EFFMpegMemory(QStringLiteral("av_malloc failed: IOBuffer"));
  }
  aContext->pb = anIOContext;
  // Tells FFmpeg that the caller owns pb: avformat_close_input leaves it, and CloseMovie frees it.
  aContext->flags |= AVFMT_FLAG_CUSTOM_IO;
  // A stream has no extension to go by, so it is always opened with the "mov" demuxer.
  iFormat = AVProc.av_find_input_format("mov");
  // On failure FFmpeg frees the format context and clears our pointer to it.
  int r = AVProc.avformat_open_input(&aContext, "", iFormat, nullptr);
  // The stream and I/O context stay set on failure; the next OpenPre or CloseMovie releases them.
  if (r < 0) throw EFFMPeg(QStringLiteral("avformat_open_input error"), r);
  OpenPost();
}

void TFFMpegMovie::OpenMovie(const QString& inFilename) {
  OpenPre();
  Filename = inFilename;
  QByteArray name = inFilename.toUtf8();
  // The text after the last dot: "clip.mkv" gives "mkv", while "clip" gives the whole name, which
  // then leaves the format to probing.
  QString ext = inFilename.section('.', -1);
  iFormat = ext == inFilename ? nullptr : AVProc.av_find_input_format(ext.toLocal8Bit().constData());
  int r = AVProc.avformat_open_input(&aContext, name.constData(), iFormat, nullptr);
  if (r < 0) {
    // The failed open freed the context and cleared the pointer, so a fresh one is allocated and
    // the open is retried with probing, for example when the extension names the wrong demuxer.
    aContext = AVProc.avformat_alloc_context();
    if (aContext == nullptr) throw EFFMPeg(QStringLiteral("Can't allocate context"));
    r = AVProc.avformat_open_input(&aContext, name.constData(), nullptr, nullptr);
    if (r < 0) throw EFFMPeg(QStringLiteral("avformat_open_input error"), r);
  }
  OpenPost();
}

void TFFMpegMovie::openCodec(int index, AVStream*& stream, AVCodecContext*& ctx, const AVCodec*& codec, bool video) {
  stream = aContext->streams[index];
  ctx = AVProc.avcodec_alloc_context3(nullptr);
  if (ctx == nullptr) {
    if (video) throw EFFMpegMemory(QStringLiteral("Can't allocate video context"));
    throw EFFMPeg(QStringLiteral("Can't allocate audio context"));
  }
  // Copies the stream's codec parameters into the new, codec-less context.
  int r = AVProc.avcodec_parameters_to_context(ctx, stream->codecpar);
  if (r < 0)
    throw EFFMPeg(video ? QStringLiteral("Cannot open Video Codec") : QStringLiteral("Cannot open Audio Codec"), r);
  // Packet timestamps are in the stream's time base, and the decoder stamps frames from it.
  ctx->pkt_timebase = stream->time_base;
  codec = AVProc.avcodec_find_decoder(ctx->codec_id);
  if (codec == nullptr) {
    if (video) throw EFFMPeg(QStringLiteral("Unsupported Video Codec"));
    throw EFFMPeg(QStringLiteral("Cannot open Audio Codec"));
  }
  if (video) {
    // Pictures are placed in the pool's slabs through its get_buffer2 hook, which must be set
    // before the codec opens.
    videoFramePool->Attach(ctx);
    // As many decoder threads as the codec finds cores for, on frames and on slices: a seek to a position not
    // cached decodes from the key frame before it at once, and the cache fills ahead of play sooner.
    ctx->thread_count = 0;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  }
  AVDictionary* options = nullptr;
  r = AVProc.avcodec_open2(ctx, codec, &options);
  // The dictionary is freed whatever avcodec_open2 left in it.
  AVProc.av_dict_free(&options);
  if (r < 0)
    throw EFFMPeg(video ? QStringLiteral("Cannot open Video Codec") : QStringLiteral("Cannot open Audio Codec"), r);
}

int32_t TFFMpegMovie::frameStep(const AVStream* st, int64_t duration) {
  // The ceiling of ticks per frame: a duration of 1001 over 30 frames gives (1001 + 29) / 30 = 34.
  if (st->nb_frames > 0 && duration > 0) return int32_t((duration + st->nb_frames - 1) / st->nb_frames);
  // No frame count in the container: one frame at the average rate (video) or one codec frame (audio).
  AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  // Time base 1/90000 at 30000/1001 fps gives 90000 * 1001 / 30000 = 3003 ticks per frame.
  if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && st->time_base.num > 0)
    return int32_t(
        std::max<int64_t>(1, int64_t(st->time_base.den) * rate.den / (int64_t(st->time_base.num) * rate.num)));
  // 1024 samples per codec frame at 48000 Hz in time base 1/48000 gives 1024 ticks.
  if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && st->codecpar->frame_size > 0 && st->time_base.num > 0 &&
      st->codecpar->sample_rate > 0)
    return int32_t(std::max<int64_t>(1, int64_t(st->codecpar->frame_size) * st->time_base.den /
                                            (int64_t(st->time_base.num) * st->codecpar->sample_rate)));
  // Zero means unknown: OpenPost rejects it for video and uses 1 for audio.
  return 0;
}

void TFFMpegMovie::OpenPost() {
  AVProc.av_format_inject_global_side_data(aContext);
  int r = AVProc.avformat_find_stream_info(aContext, nullptr);
  if (r < 0) throw EFFMPeg(QStringLiteral("avformat_find_stream_info"), r);
  videoStreamIndex = AVProc.av_find_best_stream(aContext, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // Passing the video index as the related stream favours an audio stream that goes with the
  // chosen video.
  audioStreamIndex = AVProc.av_find_best_stream(aContext, AVMEDIA_TYPE_AUDIO, -1, videoStreamIndex, nullptr, 0);
  // Any negative result, such as AVERROR_STREAM_NOT_FOUND, is folded to -1.
  if (videoStreamIndex < 0) videoStreamIndex = -1;
  if (audioStreamIndex < 0) audioStreamIndex = -1;
  if (videoStreamIndex >= 0) openCodec(videoStreamIndex, videoStream, videoCodecContext, videoCodec, true);
  if (audioStreamIndex >= 0) openCodec(audioStreamIndex, audioStream, audioCodecContext, audioCodec, false);
  packetSeek = TSUnset;
  // The steps come before the decode thread, which works in them.
  ptsVideoFrameStep = videoStream != nullptr ? frameStep(videoStream, Duration()) : 0;
  ptsAudioFrameStep = audioStream != nullptr ? frameStep(audioStream, audioStream->duration) : 0;
  if (videoStream != nullptr && ptsVideoFrameStep <= 0)
    throw EFFMPeg(QStringLiteral("Cannot determine the frame rate"));
  if (audioStream != nullptr && ptsAudioFrameStep <= 0) ptsAudioFrameStep = 1;
  // Without a video time base the window stays unbounded.
  pictureWindow = std::numeric_limits<int64_t>::max();
  if (videoStream != nullptr && videoStream->time_base.num > 0) {
    // 1.25 seconds in time base 1/90000 is 112500 ticks.
    const double ticks = pictureWindowSeconds * videoStream->time_base.den / videoStream->time_base.num;
    if (ticks < double(pictureWindow)) pictureWindow = int64_t(ticks);
  }
  // Nothing is asked of the new movie's threads yet; reset before the decode thread starts, which reads
  // and writes these from its first pass.
  decodeRequest.notifyVideoTS = TSUnset;
  decodeRequest.notifyAudioTS = TSUnset;
  frameRequest.notifyDecoderTS = TSUnset;
  frameRequest.requestTS = TSUnset;
  decodedTS = TSUnset;
  // With neither decoder open, the caches keep their limits and no decode thread starts.
  if (videoCodecContext == nullptr && audioCodecContext == nullptr) return;
  int64_t total = CacheBase();
  // The limits are the player's percentages of CacheBase.
  PictureDict.SetMaxSize(ScaleLimit(total, maxPictureCache, 100));
  AudioDict.SetMaxSize(ScaleLimit(total, maxAudioCache, 100));
  // Started last, once every field it reads has been set.
  StartDecodeThread();
}

void TFFMpegMovie::releaseDecoders() {
  if (videoCodecContext != nullptr) AVProc.avcodec_free_context(&videoCodecContext);
  if (audioCodecContext != nullptr) AVProc.avcodec_free_context(&audioCodecContext);
  PictureDict.Clear();
  AudioDict.Clear();
  // Slabs with no buffer out return to the shared reserve; those still held by cached pictures
  // stay.
  videoFramePool->Trim();
}

void TFFMpegMovie::CloseMovie() {
  // Stopped first, so no thread is decoding while the contexts are freed.
  StopDecodeThread();
  releaseDecoders();
  if (aContext != nullptr) AVProc.avformat_close_input(&aContext);
  fileStream.reset();
  if (anIOContext != nullptr) {
    // FFmpeg may have replaced the buffer it was given: free the one it holds now.
    AVProc.av_freep(&anIOContext->buffer);
    AVProc.avio_context_free(&anIOContext);
  }
  if (swsContext != nullptr) {
    AVProc.sws_freeContext(swsContext);
    swsContext = nullptr;
  }
  videoStream = audioStream = nullptr;
  videoCodec = audioCodec = nullptr;
  videoStreamIndex = audioStreamIndex = -1;
  atEOF = false;
  frameRequest.requestTS = 0;
  ptsVideoFrameStep = 0;
  ptsAudioFrameStep = 0;
  currentTS = 0;
  currentDTS = 0;
  currentNow = 0;
}

int64_t TFFMpegMovie::effectiveTS() const {
  int64_t r = frameRequest.requestTS.load();
  // An unset request falls back to the position shown.
  return isSet(r) ? r : currentTS.load();
}

int64_t TFFMpegMovie::Duration() const {
  if (videoStream == nullptr) return 0;
  if (videoStream->duration != AV_NOPTS_VALUE && videoStream->duration > 0) return videoStream->duration;
  if (aContext != nullptr && aContext->duration != AV_NOPTS_VALUE && aContext->duration > 0)
    return AVProc.av_rescale_q(aContext->duration, AVRational{1, AV_TIME_BASE}, videoStream->time_base);
  return 0;
}

int64_t TFFMpegMovie::VideoStartTS() const {
  if (videoStream == nullptr || videoStream->start_time == AV_NOPTS_VALUE) return 0;
  return videoStream->start_time;
}

int64_t TFFMpegMovie::VideoEndTS() const {
  return VideoStartTS() + Duration();
}

int64_t TFFMpegMovie::FrameCount() const {
  if (videoStream == nullptr) return -1;
  if (videoStream->nb_frames > 0) return videoStream->nb_frames;
  // An estimate from the step: 900000 ticks at 3003 per frame gives 299 frames.
  return ptsVideoFrameStep > 0 ? Duration() / ptsVideoFrameStep : 0;
}

float TFFMpegMovie::FrameRate() const {
  if (videoStream == nullptr || videoStream->avg_frame_rate.den == 0) return 0;
  return float(videoStream->avg_frame_rate.num) / float(videoStream->avg_frame_rate.den);
}

int64_t TFFMpegMovie::setDecodeSeek(int64_t vts, int64_t ats) {
  std::lock_guard g(decodeRequest.lock);
  // The caller's position with the other thread's, when that one still waits: the decoder serves
  // both from the earlier. A request made before is replaced, so that none goes back to a
  // position nobody waits for any more.
  if (!isSet(vts)) vts = decodeRequest.notifyVideoTS.load();
  if (!isSet(ats)) ats = decodeRequest.notifyAudioTS.load();
  int64_t v = vts;
  // Video waiting for nothing and audio waiting for 48000 in 1/48000 gives v = 90000 in 1/90000.
  if (isSet(ats) && audioStream != nullptr) v = std::min(v, AudioToVideoTicks(ats));
  // With nothing asked, the last seek position is returned unchanged and no thread is woken.
  if (!isSet(v)) return decodeRequest.seekTS;                                            // nothing asked
  // With the end at 900000 and a step of 3003, v becomes 896997.
  if (videoStream != nullptr && v >= VideoEndTS()) v = VideoEndTS() - ptsVideoFrameStep; // the last picture
  decodeRequest.seekTS = v;
  // The trigger is skipped when the decode thread sets its own position.
  if (decodeThreadRunning.load() && !isDecodeThread()) DTTrigger.SetEvent();
  return v;
}

int64_t TFFMpegMovie::AudioToVideoTicks(int64_t ats) const {
  if (videoStream == nullptr || audioStream == nullptr) return ats;
  AVRational a = audioStream->time_base, b = videoStream->time_base;
  // The 128-bit product cannot overflow, and the division truncates toward zero: 48000 in 1/48000
  // gives 48000 * 90000 / 48000 = 90000 in 1/90000.
  return int64_t(__int128(ats) * a.num * b.den / (__int128(a.den) * b.num));
}

int64_t TFFMpegMovie::CacheBytes() {
  return PictureDict.Size() + AudioDict.Size();
}

bool TFFMpegMovie::PruneCache(bool force) {
  constexpr int64_t NoLimit = std::numeric_limits<int64_t>::max();
  if (force) {
    // Only in forced mode, and only for a kind whose field limit is still unlimited.
    if (maxCachePicture == NoLimit) PictureDict.LimitToSize();
    if (maxCacheAudio == NoLimit) AudioDict.LimitToSize();
  }
  int64_t before = CacheBytes();
  const int64_t decoded = decodedTS.load();
  // Forced, no picture counts as passed, so any picture may go.
  const int64_t passed = isSet(decoded) && !force ? decoded : std::numeric_limits<int64_t>::min();
  PictureDict.KeepAround(currentTS.load(), pictureWindow);
  // At most three passes. When a forced pass leaves the caches at four fifths or more of their
  // starting size (800 MB or more out of 1000 MB), both limits drop to three quarters and pruning
  // repeats.
  for (int pass = 0; pass < 3; ++pass) {
    PictureDict.PruneForPlay(currentTS.load(), passed);
    AudioDict.Prune(TPacketList::KeepOldest, false);
    if (!force || CacheBytes() < ScaleLimit(before, 4, 5)) break;
    PictureDict.ScaleMaxSize(3, 4);
    AudioDict.ScaleMaxSize(3, 4);
  }
  return CacheBytes() == before;
}

int64_t TFFMpegMovie::GetCacheLimit(TCacheKind kind) {
  // A negative maximum is reported as 0.
  int64_t audio = std::max<int64_t>(0, AudioDict.MaxSize());
  int64_t picture = std::max<int64_t>(0, PictureDict.MaxSize());
  if (kind == ckAudio) return audio;
  if (kind == ckPicture) return picture;
  // The sum is taken in 128 bits and capped, so two unlimited caches report the int64 maximum
  // instead of overflowing.
  return int64_t(std::min<__int128>(__int128(audio) + picture, std::numeric_limits<int64_t>::max()));
}

void TFFMpegMovie::SetCacheLimit(TCacheKind kind, int64_t value) {
  if (kind == ckPicture)
    PictureDict.SetMaxSize(value);
  else if (kind == ckAudio)
    AudioDict.SetMaxSize(value);
  // The decode thread is woken after either limit changes, unless it set the limit itself.
  if (decodeThreadRunning.load() && !isDecodeThread()) DTTrigger.SetEvent();
}

int TFFMpegMovie::AudioBitsPerSample() const {
  // Bytes per sample times 8: a 16-bit signed format gives 16.
  return audioCodecContext != nullptr ? AVProc.av_get_bytes_per_sample(audioCodecContext->sample_fmt) * 8 : 0;
}

int TFFMpegMovie::AudioChannels() const {
  return audioCodecContext != nullptr ? audioCodecContext->ch_layout.nb_channels : 0;
}

QString TFFMpegMovie::AudioCodecName() const {
  return audioCodec != nullptr ? QString::fromUtf8(audioCodec->name) : QStringLiteral("no audio codec loaded");
}

QString TFFMpegMovie::VideoCodecName() const {
  return videoCodec != nullptr ? QString::fromUtf8(videoCodec->name) : QStringLiteral("no video codec loaded");
}

QString TFFMpegMovie::PixelFormatName() const {
  if (videoCodecContext == nullptr) return QStringLiteral("no video stream loaded");
  const AVPixFmtDescriptor* d = AVProc.av_pix_fmt_desc_get(videoCodecContext->pix_fmt);
  return d != nullptr ? QString::fromUtf8(d->name) : QStringLiteral("no video stream loaded");
}

AVRational TFFMpegMovie::VideoTimeBase() const {
  return videoStream != nullptr ? videoStream->time_base : AVRational{0, 1};
}

int64_t TFFMpegMovie::ContainerBitRate() const {
  return aContext != nullptr ? aContext->bit_rate : 0;
}

int TFFMpegMovie::AudioSampleFormat() const {
  return audioCodecContext != nullptr ? audioCodecContext->sample_fmt : AV_SAMPLE_FMT_NONE;
}

void TFFMpegMovie::RefreshTexture(bool andRenderer) {
  std::lock_guard<std::recursive_mutex> g(RenderTextureMutex);
  // Only flags are set here; the video thread does the dropping and recreating.
  renderRequest.dropTexture = true;
  if (andRenderer) renderRequest.dropRenderer = true;
}
