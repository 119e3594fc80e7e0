/*
 * Loads the FFmpeg libraries through a TLibraryOpener into the global AVProc, and supplies the
 * removed older calls on top of it. LoadFFMpeg opens each library in table order, checks its major
 * version, logs a report and resolves every entry point into a local record. That record is copied
 * into AVProc only when everything succeeded, under a mutex; a later load after success closes its
 * own handles and changes nothing else. The old decode calls share one send/receive helper, and
 * the other wrappers forward to AVProc or read struct fields directly.
 */
#include "playback/FFMpegApi.h"

#include "foundation/log/Log.h"
#include "playback/LibraryOpener.h"

#include <mutex>

TAVProc AVProc;

namespace FFMpegApi {
namespace {

struct TLibraryInfo {
  const char* soname;
  int major; // the major version of the headers we were compiled with
  const char* versionCall;
  const char* reportLabel;
  const char* infoLabel;
};

// Row i must describe library i of TAVLibrary. LoadFFMpeg stores the row's handle in p.handle[i],
// and the resolving macro looks names up by enumerator, so a row out of order would resolve entry
// points from the wrong library.
const TLibraryInfo Libraries[AVLibraryCount] = {
    {"libavcodec.so.59", LIBAVCODEC_VERSION_MAJOR, "avcodec_version", "AVCodec-nn.dll:", "avcodec:    "},
    {"libavdevice.so.59", LIBAVDEVICE_VERSION_MAJOR, "avdevice_version", "AVDevice-nn.dll:", "avdevice:   "},
    {"libavfilter.so.8", LIBAVFILTER_VERSION_MAJOR, "avfilter_version", "AVFilter-n.dll:", "avfilter:   "},
    {"libavformat.so.59", LIBAVFORMAT_VERSION_MAJOR, "avformat_version", "AVFormat-nn.dll:", "avformat:   "},
    {"libavutil.so.57", LIBAVUTIL_VERSION_MAJOR, "avutil_version", "AVUtil-nn.dll:", "avutil:     "},
    {"libpostproc.so.56", LIBPOSTPROC_VERSION_MAJOR, "postproc_version", "AVPostproc-nn.dll:", "postproc:   "},
    {"libswscale.so.6", LIBSWSCALE_VERSION_MAJOR, "swscale_version", "SWScale-n.dll:", "swscale:    "},
    {"libswresample.so.4", LIBSWRESAMPLE_VERSION_MAJOR, "swresample_version", "SWReseample-n.dll:", "swresample: "},
};

// loadLock serialises whole loads. loaded is also read without the lock by FFMpegLoaded and
// av_register_all, hence the atomic.
std::mutex loadLock;
std::atomic<bool> loaded{false};

QString versionText(unsigned v) {
  return QStringLiteral("%1.%2.%3.0").arg(v >> 16).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// Loads one library and checks its major version against our headers. On failure the version
// text says why and the result is nullptr; nothing is raised here.
void* LoadVersionedLibrary(TLibraryOpener& opener, const TLibraryInfo& lib, QString& version) {
  version = QString::fromLatin1(lib.soname);
  QString error;
  void* h = opener.Open(lib.soname, error);
  if (h == nullptr) {
    version += " Error " + error;
    return nullptr;
  }
  auto call = reinterpret_cast<unsigned (*)()>(opener.Symbol(h, lib.versionCall));
  if (call == nullptr) {
    version += QStringLiteral(" Error no %1").arg(QString::fromLatin1(lib.versionCall));
    opener.Close(h);
    return nullptr;
  }
  unsigned v = call();
  // Only the major number (the top bits) must match. A newer minor or micro of the same major is
  // accepted.
  if (static_cast<int>(v >> 16) != lib.major) {
    version += QStringLiteral(" Error version %1, expected %2.x").arg(versionText(v)).arg(lib.major);
    opener.Close(h);
    return nullptr;
  }
  version = versionText(v);
  return h;
}

} // namespace

void LoadFFMpeg(TLibraryOpener& opener) {
  std::lock_guard<std::mutex> guard(loadLock);
  TAVProc p;
  QString report;
  for (int i = 0; i < AVLibraryCount; ++i) {
    p.handle[i] = LoadVersionedLibrary(opener, Libraries[i], p.version[i]);
    if (p.handle[i] == nullptr) report += "Error: ";
    report += QString::fromLatin1(Libraries[i].reportLabel) + p.version[i] + "\r\n";
  }
  // Version texts are published even when the load fails below, so the version info then shows the
  // error texts.
  for (int i = 0; i < AVLibraryCount; ++i)
    AVProc.version[i] = p.version[i];
  LogLine("Register: " + report);
  // Closes every handle opened by this attempt. It is not called after AVProc takes the handles,
  // so those stay open for the life of the process.
  auto release = [&] {
    for (void* h : p.handle)
      if (h != nullptr) opener.Close(h);
  };
  if (report.contains("Error")) {
    release();
    throw EFFMpegAPI(report);
  }
// Each entry point is looked up in the handle of its own library. The first missing name closes
// all handles and raises with just that name.
#define VELMORA_AV_RESOLVE(lib, name)                                                                                  \
  p.name = reinterpret_cast<decltype(p.name)>(opener.Symbol(p.handle[lib], #name));                                    \
  if (p.name == nullptr) {                                                                                             \
    release();                                                                                                         \
    throw EFFMpegAPI(QStringLiteral(#name));                                                                           \
  }
  FFMPEG_ENTRY_POINTS(VELMORA_AV_RESOLVE)
#undef VELMORA_AV_RESOLVE
  if (loaded.load()) {
    release(); // a second load keeps the libraries already in use
    return;
  }
  AVProc = p;
  // The picture scaler's widest horizontal filter gathers its pixels one by one, which took a third longer for every
  // picture played into a smaller window than its next filter (on AMD processors; later FFmpeg versions mark such
  // gathers slow themselves). Besides the scaler only the sound decoders' transforms look at the mark, at little cost.
  AVProc.av_force_cpu_flags(AVProc.av_get_cpu_flags() | AV_CPU_FLAG_SLOW_GATHER);
  // Stored after AVProc is filled, so a thread that sees true from FFMpegLoaded also sees the
  // filled record.
  loaded.store(true);
}

bool FFMpegLoaded() {
  return loaded.load();
}

QString GetFFMpegVersionInfo() {
  QString s;
  for (int i = 0; i < AVLibraryCount; ++i)
    s += QString::fromLatin1(Libraries[i].infoLabel) + AVProc.version[i] + "\r\n";
  return s;
}

QString FFMpegVersionInfo() {
  return GetFFMpegVersionInfo();
}

void av_register_all() {
  // Uses the unlocked flag for the fast path. A racing second call is made harmless by the check
  // inside LoadFFMpeg.
  if (!loaded.load()) LoadFFMpeg(SystemLibraryOpener());
}

void avfilter_register_all() {}

int av_lockmgr_register(TAVLockManager) {
  return 0;
}

namespace {

// Packs one send/receive round of the packet API into the old single call. A null pkt puts the
// decoder into draining, and then 0 is returned.
int decodeOne(AVCodecContext* ctx, AVFrame* frame, int* got, const AVPacket* pkt) {
  *got = 0;
  int r = AVProc.avcodec_send_packet(ctx, pkt);
  bool pending = r == AVERROR(EAGAIN);
  // EAGAIN means the decoder holds a frame that must be taken first. EOF means it is already
  // draining. In both cases a frame may still be received.
  if (r < 0 && !pending && r != AVERROR_EOF) return r;
  r = AVProc.avcodec_receive_frame(ctx, frame);
  if (r == 0) {
    *got = 1;
    // The decoder was full: the frame taken makes room for the packet.
    if (pending && pkt != nullptr) {
      // Example: send gives EAGAIN, receive gives a frame, then this second send takes the packet,
      // so the caller may count it as used.
      r = AVProc.avcodec_send_packet(ctx, pkt);
      if (r < 0 && r != AVERROR(EAGAIN)) return r;
    }
  } else if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) {
    return r;
  }
  // The whole packet is reported as consumed, because the packet API never takes part of one.
  return pkt != nullptr ? pkt->size : 0;
}

} // namespace

int avcodec_decode_audio4(AVCodecContext* ctx, AVFrame* frame, int* got, const AVPacket* pkt) {
  return decodeOne(ctx, frame, got, pkt);
}

int avcodec_decode_video2(AVCodecContext* ctx, AVFrame* frame, int* got, const AVPacket* pkt) {
  return decodeOne(ctx, frame, got, pkt);
}

int avpicture_get_size(AVPixelFormat fmt, int width, int height) {
  // An alignment of 1 means no row padding, so YUV420P at 640x480 gives 460800 bytes.
  return AVProc.av_image_get_buffer_size(fmt, width, height, 1);
}

int avpicture_fill(uint8_t* data[4], int linesize[4], const uint8_t* ptr, AVPixelFormat fmt, int width, int height) {
  // With alignment 1 each linesize is the plane's byte width, which matches a buffer sized by
  // avpicture_get_size.
  return AVProc.av_image_fill_arrays(data, linesize, ptr, fmt, width, height, 1);
}

AVRational av_codec_get_pkt_timebase(const AVCodecContext* ctx) {
  return ctx->pkt_timebase;
}
void av_codec_set_pkt_timebase(AVCodecContext* ctx, AVRational tb) {
  ctx->pkt_timebase = tb;
}
AVRational av_stream_get_r_frame_rate(const AVStream* st) {
  return st->r_frame_rate;
}
int64_t av_frame_get_best_effort_timestamp(const AVFrame* frame) {
  return frame->best_effort_timestamp;
}
int64_t av_frame_get_pkt_pos(const AVFrame* frame) {
  return frame->pkt_pos;
}
int av_dup_packet(AVPacket* pkt) {
  // Gives the packet its own reference-counted buffer, copying the data if it had none, so it can
  // outlive the demuxer's buffer.
  return AVProc.av_packet_make_refcounted(pkt);
}
void av_free_packet(AVPacket* pkt) {
  AVProc.av_packet_unref(pkt);
}

} // namespace FFMpegApi
