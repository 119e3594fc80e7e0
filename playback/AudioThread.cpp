#include "playback/AudioThread.h"

#include "playback/PlayerLog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FadeInSeconds = 0.5;
// The sound is found again when it drifts further than this many audio frame steps from the clock.
constexpr int64_t DriftSteps = 5;
constexpr uint16_t SamplesPerBuffer = 1024;
// About one packet of sound.
constexpr std::chrono::milliseconds MissingPacketWait{20};

} // namespace

TFFMpegAudioThread::~TFFMpegAudioThread() {
  ShutdownThread();
}

uint32_t TFFMpegAudioThread::QueuedData() const {
  SDL_AudioDeviceID device = AudioDevice.load();
  return device != 0 ? SDLProc.SDL_GetQueuedAudioSize(device) : 0;
}

void TFFMpegAudioThread::TerminatedSet() {
  mm->ATTrigger.SetEvent();
}

void TFFMpegAudioThread::Execute() {
  NameThreadForDebugging("AudioThread");
  debugProgress = 0;
  RunThenRelease([this] { Run(); }, [this] { releaseAll(); });
}

void TFFMpegAudioThread::Run() {
  const AVCodecContext* ctx = mm->audioCodecContext;
  if (ctx == nullptr) return;
  SDL_AudioSpec wanted{}, obtained{};
  wanted.freq = ctx->sample_rate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = Uint8(std::clamp(ctx->ch_layout.nb_channels, 1, 8));
  wanted.silence = 0;
  wanted.samples = SamplesPerBuffer;
  wanted.callback = nullptr; // queue mode
  wanted.userdata = mm;
  // Some devices refuse 3, 5 or 7 channels: the device picks its count and the filter converts to it.
  AudioDevice = SDLProc.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (AudioDevice == 0) {
    PlayerLog::Report(AV_LOG_WARNING, QStringLiteral("Cannot open audio device"));
    return;
  }
  deviceChannels = obtained.channels;
  filter = std::make_unique<TAudioFilter>(deviceChannels);
  filter->SetFilterParams(ctx->sample_fmt, 1.0, 0);
  audioFrame = AVProc.av_frame_alloc();
  convertedFrame = AVProc.av_frame_alloc();
  if (audioFrame == nullptr || convertedFrame == nullptr) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  seenGeneration = mm->AudioDict.Generation();
  while (!Terminated()) {
    AudioTS = TSUnset;
    PlayPackets();
    if (!Terminated()) {
      debugProgress = 16;
      mm->ATTrigger.WaitPast(wakeSeen);
    }
  }
}

// One pass per packet, until the movie pauses, ends or a packet cannot be decoded.
void TFFMpegAudioThread::PlayPackets() {
  while (!Terminated()) {
    debugProgress = 2;
    // Noted before anything is looked at: a wake-up from here on ends the next wait at once.
    wakeSeen = mm->ATTrigger.Count();
    if (!mm->isPlaying || mm->audioStream == nullptr) {
      pauseDevice();
      debugProgress = 15;
      return;
    }
    if (filter->SetFilterParams(AV_SAMPLE_FMT_S16, mm->Speed.load(), FadeInSeconds)) {
      pauseDevice();
      filter->updateFilter(*mm);
    }
    const int64_t position = clockAudioPosition();
    if (isSet(AudioTS) && std::abs(AudioTS - position) > DriftSteps * int64_t(mm->ptsAudioFrameStep)) AudioTS = TSUnset;
    if (!isSet(AudioTS)) findPacketNearClock(position);
    bool atEnd = false;
    AVPacket* packet = nullptr;
    if (AudioTS == -1) atEnd = pastTheEnd(position);
    if (AudioTS != -1) {
      debugProgress = 6;
      // Our own reference: the decode thread may prune the cache while we decode.
      packet = mm->AudioDict.RefItem(AudioTS);
      atEnd = packet != nullptr && TPacketList::isEndMarker(packet);
      if (atEnd) AVProc.av_packet_free(&packet);
    }
    if (atEnd) {
      finishAtEnd();
      return;
    }
    if (packet == nullptr) {
      debugProgress = 7;
      if (AudioTS == -1) AudioTS = std::max<int64_t>(0, position);
      mm->decodeRequest.notifyAudioTS = AudioTS;
      mm->setDecodeSeek(TSUnset, AudioTS);
      const bool stored = mm->AudioDict.ContainsKey(AudioTS);
      // Bounded: when the decoder is behind, the clock moves on meanwhile and is read again.
      if (!stored && !Terminated()) mm->ATTrigger.WaitPast(wakeSeen, MissingPacketWait);
      mm->decodeRequest.notifyAudioTS = TSUnset;
      continue;
    }
    debugProgress = 8;
    AudioTS = packet->dts + (packet->duration > 0 ? packet->duration : mm->ptsAudioFrameStep);
    const bool decoded = decodeAndQueue(packet);
    AVProc.av_packet_free(&packet);
    if (!decoded) return;
  }
}

int64_t TFFMpegAudioThread::clockAudioPosition() {
  AVRational tb = mm->audioStream->time_base;
  double seconds = double(mm->movieClock.elapsedTime()) * mm->Speed.load() / double(mm->movieClock.Frequency());
  return int64_t(std::trunc(seconds * tb.den / tb.num));
}

void TFFMpegAudioThread::findPacketNearClock(int64_t position) {
  debugProgress = 4;
  AudioTS = std::max<int64_t>(0, position);
  AVRational tb = mm->audioStream->time_base;
  // One video frame at the play rate; without pictures one audio frame.
  int64_t window = mm->ptsAudioFrameStep;
  if (mm->videoStream != nullptr && mm->videoStream->avg_frame_rate.num > 0) {
    AVRational rate = mm->videoStream->avg_frame_rate;
    window = int64_t(std::trunc(double(rate.den) / rate.num * mm->Speed.load() * tb.den / tb.num));
  }
  // The latest packet that starts within the window up to and including the clock's position.
  AudioTS = mm->AudioDict.HighestBefore(AudioTS - window, AudioTS + 1);
  debugProgress = 5;
}

// The clock is at or beyond the end of the sound, which the decoder marked when it read it.
bool TFFMpegAudioThread::pastTheEnd(int64_t position) {
  return mm->AudioDict.EndMarkedBy(position);
}

bool TFFMpegAudioThread::decodeAndQueue(AVPacket* packet) {
  AVCodecContext* ctx = mm->audioCodecContext;
  uint32_t generation = mm->AudioDict.Generation();
  if (generation != seenGeneration) {
    // The decoder read from elsewhere: what our decoder and the graph hold belongs to the old place.
    seenGeneration = generation;
    AVProc.avcodec_flush_buffers(ctx);
    filter->updateFilter(*mm);
  }
  debugProgress = 9;
  int got = 0;
  int r = FFMpegApi::avcodec_decode_audio4(ctx, audioFrame, &got, packet);
  debugProgress = 10;
  if (r <= 0) {
    AVProc.av_frame_unref(audioFrame);
    return false;
  }
  if (got == 0) return true;
  if (!filter->isActive()) {
    queueFrame(audioFrame);
    AVProc.av_frame_unref(audioFrame);
    waitUntilPlayed();
    return true;
  }
  debugProgress = 11;
  r = AVProc.av_buffersrc_write_frame(filter->Input(), audioFrame);
  AVProc.av_frame_unref(audioFrame);
  while (r == 0 && !Terminated()) {
    debugProgress = 12;
    r = AVProc.av_buffersink_get_frame(filter->Output(), audioFrame);
    if (r != 0) break;
    debugProgress = 13;
    r = queueFrame(audioFrame) ? 0 : -1;
    AVProc.av_frame_unref(audioFrame);
    waitUntilPlayed();
  }
  return true;
}

// Queues a frame in the device's format; any other frame goes through the converter first and is
// dropped when it cannot be converted.
bool TFFMpegAudioThread::queueFrame(AVFrame* frame) {
  AVFrame* out = frame;
  if (frame->format != AV_SAMPLE_FMT_S16 || frame->ch_layout.nb_channels != deviceChannels) {
    if (converter == nullptr) converter = AVProc.swr_alloc();
    if (converter == nullptr) return false;
    AVProc.av_frame_unref(convertedFrame);
    convertedFrame->format = AV_SAMPLE_FMT_S16;
    convertedFrame->sample_rate = frame->sample_rate;
    AVProc.av_channel_layout_default(&convertedFrame->ch_layout, deviceChannels);
    if (AVProc.swr_convert_frame(converter, convertedFrame, frame) < 0) {
      // Made again for the next frame, whose format may differ.
      AVProc.swr_free(&converter);
      return false;
    }
    out = convertedFrame;
  }
  int size =
      AVProc.av_samples_get_buffer_size(nullptr, deviceChannels, out->nb_samples, AVSampleFormat(out->format), 1);
  int r = size > 0 ? SDLProc.SDL_QueueAudio(AudioDevice, out->data[0], Uint32(size)) : -1;
  if (out == convertedFrame) AVProc.av_frame_unref(convertedFrame);
  if (r != 0) return false;
  SDLProc.SDL_PauseAudioDevice(AudioDevice, 0);
  debugProgress = 14;
  return true;
}

// Sleeps until the clock reaches the end of the packet just queued.
void TFFMpegAudioThread::waitUntilPlayed() {
  AVRational tb = mm->audioStream->time_base;
  double due = double(AudioTS) * double(mm->movieClock.Frequency()) / filter->Speed() * tb.num / tb.den;
  const int64_t wait = int64_t(std::trunc(due)) - mm->movieClock.elapsedTime();
  if (wait > 0) SleepUntilClock(mm->movieClock.now() + wait);
}

void TFFMpegAudioThread::pauseDevice() {
  SDLProc.SDL_ClearQueuedAudio(AudioDevice);
  SDLProc.SDL_PauseAudioDevice(AudioDevice, 1);
}

// The end of the sound. A movie with pictures ends where its video thread shows the last one; a
// movie of sound alone ends here.
void TFFMpegAudioThread::finishAtEnd() {
  if (mm->videoStream != nullptr) return;
  mm->isPlaying = false;
  doStatusCallback(ffsPlay);
  doStatusCallback(ffsEOF);
}

void TFFMpegAudioThread::releaseAll() {
  SDL_AudioDeviceID device = AudioDevice.exchange(0);
  if (device != 0) {
    SDLProc.SDL_PauseAudioDevice(device, 1);
    SDLProc.SDL_ClearQueuedAudio(device);
    SDLProc.SDL_CloseAudioDevice(device);
  }
  if (audioFrame != nullptr) AVProc.av_frame_free(&audioFrame);
  if (convertedFrame != nullptr) AVProc.av_frame_free(&convertedFrame);
  if (converter != nullptr) AVProc.swr_free(&converter);
  filter.reset();
}
