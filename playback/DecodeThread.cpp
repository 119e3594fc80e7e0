#include "playback/DecodeThread.h"

#include "foundation/trace/StackTrace.h"

#include <algorithm>
#include <new>

void TFFMpegMovie::StartDecodeThread() {
  decodeThread.reset(TThread::Create<TFFMpegDecodeThread>(this));
  decodeThread->OnTerminate = [this](TObject* Sender) { DecodeOnTerminate(Sender); };
  decodeThreadRunning = true;
  decodeThread->Start();
}

void TFFMpegMovie::StopDecodeThread() {
  if (!decodeThread) return;
  decodeThread->Terminate();
  DTTrigger.SetEvent();
  decodeThread->ShutdownThread();
  decodeThread.reset();
  decodeThreadRunning = false;
  decodeThreadId = std::thread::id();
  DTTrigger.ResetEvent();
}

void TFFMpegMovie::DecodeOnTerminate(TObject* Sender) {
  auto* thread = dynamic_cast<TThread*>(Sender);
  if (thread == nullptr || !thread->FatalException()) return;
  throw Exception("TFFMpegDecodeThread Exception: v" + IntToStr(decodeRequest.notifyVideoTS.load()) +
                  " a:" + IntToStr(decodeRequest.notifyAudioTS.load()) + "\r\n" +
                  ExceptionStackTrace(thread->FatalException()));
}

void TFFMpegDecodeThread::Execute() {
  NameThreadForDebugging("DecodeThread");
  mm->decodeThreadId = std::this_thread::get_id();
  RunThenRelease([this] { Run(); }, [this] { releaseAll(); });
}

void TFFMpegDecodeThread::Run() {
  frame = AVProc.av_frame_alloc();
  if (frame == nullptr) throw EFFMpegMemory(QStringLiteral("Can't allocate frame"));
  FlushDecoder();
  mm->DTTrigger.ResetEvent();
  // The last pass asked for a decode position of its own, for a worker waiting at the end of the reading.
  bool askedAtEnd = false;
  while (!Terminated()) {
    const bool sought = SeekDecision();
    ReceiveVideoFrames();
    ReadPacket();
    int64_t nv = mm->decodeRequest.notifyVideoTS.load(), na = mm->decodeRequest.notifyAudioTS.load();
    // Both streams the movie has must have been read since the last seek.
    bool readBoth =
        (mm->videoStream == nullptr || isSet(lastVideoDTS)) && (mm->audioStream == nullptr || isSet(lastAudioDTS));
    // At the end, a position of our own that the seek decision kept from seeking is not asked again: reading
    // on gives nothing more, so the thread waits until a worker asks, the shown position moves or it stops.
    const bool declinedAtEnd = askedAtEnd && !sought && mm->atEOF;
    askedAtEnd = false;
    if ((isSet(nv) || isSet(na)) && readBoth && !declinedAtEnd) {
      // The decoder reads on while a worker waits, keeping the cache to its limit.
      if (pictureCacheFull()) mm->PruneCache(false);
      if (mm->atEOF || nv < lastVideoDTS || na < lastAudioDTS) {
        int64_t r = mm->setDecodeSeek(nv, na);
        if (r < (mm->videoStream != nullptr ? mm->VideoEndTS() : std::numeric_limits<int64_t>::max())) {
          askedAtEnd = mm->atEOF;
          continue;
        }
        std::lock_guard g(mm->decodeRequest.lock);
        mm->decodeRequest.seekTS = TSUnset; // the position lies beyond the movie
      }
    }
    if (!mm->atEOF && !pictureCacheFull()) continue;
    if (mm->atEOF)
      mm->PruneCache(false); // nothing more is read: the pictures drained at the end go now, not after the sleep
    else
      mm->frameRequest.notifyDecoderTS =
          std::max<int64_t>(0, lastDecodedPTS - std::min(30 * packetDuration, readAhead() / 2));
    mm->DTTrigger.WaitFor();
    mm->DTTrigger.ResetEvent();
    mm->PruneCache(false);
  }
}

int64_t TFFMpegDecodeThread::readAhead() const {
  return mm->pictureWindow / 4;
}

// At the cache's limit, or read ahead far enough past the position shown while no worker waits for more.
bool TFFMpegDecodeThread::pictureCacheFull() {
  if (mm->PictureDict.isFull()) return true;
  const bool waited = isSet(mm->decodeRequest.notifyVideoTS.load()) || isSet(mm->decodeRequest.notifyAudioTS.load());
  return !waited && isSet(lastDecodedPTS) && __int128(lastDecodedPTS) - mm->currentTS.load() >= readAhead();
}

// Only the video decoder: the sound is decoded by the audio thread, which owns its decoder's state.
void TFFMpegDecodeThread::FlushDecoder() {
  if (mm->videoCodecContext != nullptr) AVProc.avcodec_flush_buffers(mm->videoCodecContext);
  reorder.Clear();
  expectedDTS = TSUnset;
  seekFlag = true;
}

bool TFFMpegDecodeThread::SeekDecision() {
  // Each waiting thread's position against where the reading of its own stream has got to; the
  // caches are looked into before the request's lock, which is never held while another is taken.
  const int64_t nv = mm->decodeRequest.notifyVideoTS.load(), na = mm->decodeRequest.notifyAudioTS.load();
  const int64_t naVideo = isSet(na) ? mm->AudioToVideoTicks(na) : TSUnset;
  // Decoded before and gone from the cache: only a seek brings it back. At the end of the reading that holds for the
  // last picture decoded too, which nothing read later can follow.
  const bool videoPassed = isSet(nv) && isSet(lastDecodedPTS) && !mm->PictureDict.ContainsKey(nv) &&
                           ((nv < lastDecodedPTS && nv < lastVideoDTS) || (mm->atEOF && nv <= lastDecodedPTS));
  const bool audioPassed =
      isSet(naVideo) && isSet(audioReference) && naVideo < audioReference && !mm->AudioDict.ContainsKey(na);
  std::unique_lock g(mm->decodeRequest.lock);
  int64_t d = mm->decodeRequest.seekTS;
  if (!isSet(d)) return false;
  bool failed = false;
  const int64_t span = 16 * packetDuration;
  auto farAhead = [span](int64_t wanted, int64_t read) { return isSet(wanted) && isSet(read) && read + span < wanted; };
  const bool ahead = farAhead(nv, lastVideoDTS) || farAhead(naVideo, audioReference);
  bool seek = seekFlag || (!isSet(lastVideoDTS) && !isSet(lastAudioDTS)) || videoPassed || audioPassed ||
              (ahead && seekGainsGround(d));
  if (seek) {
    lastSeekTarget = d;
    // The decode position is in video ticks, or in audio ticks for a movie without video.
    AVStream* st = mm->videoStream != nullptr ? mm->videoStream : mm->audioStream;
    int64_t target = std::max(d, mm->VideoStartTS());
    int r = AVProc.avformat_seek_file(mm->aContext, st->index, std::numeric_limits<int64_t>::min(), target, target, 0);
    failed = r < 0;
    // Nothing is read from the new place yet: no reading position is known until a packet comes.
    lastVideoDTS = lastAudioDTS = lastDecodedPTS = audioReference = TSUnset;
    // The reading starts again at a key frame at or before the target: what lies before it may not come again.
    mm->decodedTS = target - 1;
    FlushDecoder();
    mm->PictureDict.NextGeneration();
    mm->AudioDict.NextGeneration();
    seekFlag = false;
  }
  mm->decodeRequest.seekTS = TSUnset;
  g.unlock();
  // Reported outside the lock: the report waits for the main thread.
  if (failed) doStatusCallback(ffsSeekError);
  return seek;
}

// A seek lands on the key frame at or before the target. It gains only when that key frame lies
// beyond what has been read; otherwise reading on gets there sooner.
bool TFFMpegDecodeThread::seekGainsGround(int64_t target) const {
  AVStream* st = mm->videoStream != nullptr ? mm->videoStream : mm->audioStream;
  const int64_t read = mm->videoStream != nullptr ? lastVideoDTS : audioReference;
  if (!isSet(read)) return false; // nothing read since the last seek yet
  const AVIndexEntry* key = AVProc.avformat_index_get_entry_from_timestamp(st, target, AVSEEK_FLAG_BACKWARD);
  return key == nullptr || key->timestamp > read;
}

void TFFMpegDecodeThread::ReadPacket() {
  if (packet == nullptr) {
    packet = AVProc.av_packet_alloc();
    if (packet == nullptr) {
      mm->PruneCache(true);
      packet = AVProc.av_packet_alloc();
      if (packet == nullptr) throw EFFMpegMemory(QStringLiteral("av_malloc failed: DecodeThread"));
    }
  }
  int r = AVProc.av_read_frame(mm->aContext, packet);
  if (r == AVERROR(EAGAIN)) return;
  if (r < 0) {
    // The end of the container, or a container that cannot be read any further.
    SendVideoPacket(nullptr);
    StoreAudioPacket(nullptr);
    // Reported once per reading to the end: a worker still waiting there makes the reading come back here.
    if (!mm->atEOF) doStatusCallback(ffsReadComplete);
    ReceiveVideoFrames();
    mm->atEOF = true;
    return;
  }
  mm->atEOF = false;
  if (packet->stream_index == mm->videoStreamIndex) {
    lastVideoDTS = packet->dts;
    packetDuration = packet->duration;
    AVPacket* p = packet;
    packet = nullptr;
    SendVideoPacket(p);
  } else if (packet->stream_index == mm->audioStreamIndex) {
    lastAudioDTS = packet->dts;
    AVPacket* p = packet;
    packet = nullptr;
    const int64_t reached = StoreAudioPacket(p);
    // A packet without a time leaves the reference where it was.
    if (isSet(reached)) audioReference = reached;
  } else {
    AVProc.av_packet_unref(packet);
  }
}

int64_t TFFMpegDecodeThread::SendVideoPacket(AVPacket* p) {
  AVCodecContext* ctx = mm->videoCodecContext;
  int64_t sent = TSUnset;
  bool failed = false;
  if (p != nullptr && ctx == nullptr) {
    AVProc.av_packet_free(&p);
    return sent;
  }
  if (p != nullptr) {
    if (!isSet(expectedDTS) || expectedDTS == p->dts) {
      int r = AVProc.avcodec_send_packet(ctx, p);
      if (r == 0) {
        expectedDTS = p->dts + p->duration;
        sent = p->dts;
        AVProc.av_packet_free(&p);
      } else {
        if (r == AVERROR_INVALIDDATA) mm->setDecodeSeek(mm->VideoStartTS(), TSUnset);
        AVProc.av_packet_free(&p);
        FlushDecoder();
        failed = true;
      }
    } else if (reorder.ContainsKey(expectedDTS)) {
      AVProc.av_packet_free(&p);
    } else {
      reorder.Add(p->dts, p);
    }
  } else {
    if (ctx == nullptr) return sent;
    // End of file: mark the first gap after the expected dts so that the decoder is drained there.
    int64_t key = reorder.EndOfRun(expectedDTS);
    if (!reorder.ContainsKey(key)) reorder.AddEndMarker(key);
  }
  while (!failed && !Terminated()) {
    AVPacket* e = reorder.Take(expectedDTS);
    if (e == nullptr) break;
    bool real = !TPacketList::isEndMarker(e);
    int r = AVProc.avcodec_send_packet(ctx, real ? e : nullptr);
    if (r == AVERROR(EAGAIN)) {
      reorder.Add(e->dts, e); // sent again once the decoder has room
      break;
    }
    int64_t dts = e->dts, duration = e->duration;
    AVProc.av_packet_free(&e);
    // The end read again (the decoder waits at the end of the container) finds the decoder drained
    // already: that refusal is no failure, and what the decoder holds stays.
    if (r < 0 && (real || r != AVERROR_EOF)) {
      FlushDecoder();
      break;
    }
    sent = dts;
    if (!real) break;
    expectedDTS = dts + duration;
  }
  return sent;
}

void TFFMpegDecodeThread::ReceiveVideoFrames() {
  AVCodecContext* ctx = mm->videoCodecContext;
  if (ctx == nullptr) return;
  while (!Terminated()) {
    int r = AVProc.avcodec_receive_frame(ctx, frame);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break; // wants input, or fully drained
    if (r < 0) {
      FlushDecoder();
      mm->setDecodeSeek(mm->currentTS.load(), TSUnset);
      break;
    }
    if (frame->pts == AV_NOPTS_VALUE) frame->pts = frame->best_effort_timestamp;
    int64_t pts = frame->pts;
    int64_t nv = mm->decodeRequest.notifyVideoTS.load();
    bool passedOver = false;
    if (isSet(nv) && pts > nv) passedOver = !mm->PictureDict.ContainsKey(nv);
    if (passedOver) {
      // The picture waited for lies before what the decoder gives: seek further back.
      int64_t d = mm->setDecodeSeek(nv, TSUnset);
      seekFlag = true;
      if (!(isSet(lastSeekTarget) && lastSeekTarget > d)) {
        int64_t back = (isSet(lastSeekTarget) ? lastSeekTarget : nv) - mm->ptsVideoFrameStep;
        mm->setDecodeSeek(std::max(back, mm->VideoStartTS()), TSUnset);
      }
      AVProc.av_frame_unref(frame);
      break;
    }
    // The cache keeps to the window around the position shown with every picture, also while the decoder reads on
    // for a worker without pruning otherwise.
    mm->PictureDict.Add(frame);
    mm->PictureDict.KeepAround(mm->currentTS.load(), mm->pictureWindow);
    lastDecodedPTS = pts;
    mm->decodedTS = pts;
    AVProc.av_frame_unref(frame);
    // A picture up to the one waited for: while the decoder is behind, the video thread shows it.
    if (isSet(nv) && pts <= nv) mm->VTTrigger.SetEvent();
  }
  int64_t nv = mm->decodeRequest.notifyVideoTS.load();
  if (isSet(nv) && mm->PictureDict.ContainsKey(nv)) mm->VTTrigger.SetEvent();
}

int64_t TFFMpegDecodeThread::StoreAudioPacket(AVPacket* p) {
  if (mm->audioStream == nullptr) {
    if (p != nullptr) AVProc.av_packet_free(&p);
    return TSUnset;
  }
  AVStream* st = mm->audioStream;
  int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  if (p != nullptr) {
    // The cache is keyed by dts, and the audio thread waits for a key: a packet without a dts
    // goes by its pts, one without either cannot be found and is dropped.
    if (p->dts == AV_NOPTS_VALUE) p->dts = p->pts;
    const int64_t dts = p->dts;
    if (dts == AV_NOPTS_VALUE) {
      AVProc.av_packet_free(&p);
      return TSUnset;
    }
    // The reference is compared with decode positions, which are in video ticks. It is where the
    // reading has got to, also when the packet was cached before: a packet read again after a seek
    // back still places the reading there.
    const int64_t reached = mm->AudioToVideoTicks(dts);
    // The audio thread waits for the packet that holds its position, which may start before it.
    const int64_t end = dts + std::max<int64_t>(p->duration, 1);
    try {
      if (!mm->AudioDict.AddIfMissing(p)) AVProc.av_packet_free(&p);
    } catch (const std::bad_alloc&) {
      mm->PruneCache(true);
      AVProc.av_packet_free(&p);
      return reached;
    }
    if (end > mm->decodeRequest.notifyAudioTS.load()) mm->ATTrigger.SetEvent();
    return reached;
  }
  if (st->duration == AV_NOPTS_VALUE) return TSUnset;
  int64_t key = start + st->duration;
  if (mm->AudioDict.ContainsKey(key)) return TSUnset;
  mm->AudioDict.AddEndMarker(key);
  // The audio thread may wait for a position past the end.
  mm->ATTrigger.SetEvent();
  return mm->AudioToVideoTicks(key);
}

// The decoder contexts stay for CloseMovie, which frees them once no thread can use them.
void TFFMpegDecodeThread::releaseAll() {
  mm->PictureDict.Clear();
  mm->AudioDict.Clear();
  reorder.Clear();
  if (packet != nullptr) AVProc.av_packet_free(&packet);
  if (frame != nullptr) AVProc.av_frame_free(&frame);
}
