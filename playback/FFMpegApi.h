// The FFmpeg libraries, loaded at run time by their sonames. Every entry point the player uses is
// a typed member of AVProc; the entry points that FFmpeg 5 dropped are routines of this module
// with their old role, written over the calls that replaced them.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>
#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
#include <libpostproc/postprocess.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Only referenced by LoadFFMpeg; opens libraries and finds symbols by name, and closes them again.
class TLibraryOpener;

// Raised by LoadFFMpeg, carrying either the whole load report or the name of the first entry point
// that could not be found.
VELMORA_EXCEPTION(EFFMpegAPI, Exception)

// The eight libraries, in loading order.
enum TAVLibrary { avlCodec, avlDevice, avlFilter, avlFormat, avlUtil, avlPostproc, avlSWScale, avlSWResample };
// Must equal the number of TAVLibrary enumerators. It sizes the handle and version arrays of
// TAVProc and the library table in the loader, and the loops that walk them.
constexpr int AVLibraryCount = 8;

// Entry points by library, in resolving order.
#define FFMPEG_ENTRY_POINTS(X)                                                                                         \
  X(avlCodec, av_packet_alloc)                                                                                         \
  X(avlCodec, av_packet_free)                                                                                          \
  X(avlCodec, av_packet_make_refcounted)                                                                               \
  X(avlCodec, av_init_packet)                                                                                          \
  X(avlCodec, av_new_packet)                                                                                           \
  X(avlCodec, av_packet_ref)                                                                                           \
  X(avlCodec, av_packet_unref)                                                                                         \
  X(avlCodec, avcodec_align_dimensions2)                                                                               \
  X(avlCodec, avcodec_alloc_context3)                                                                                  \
  X(avlCodec, avcodec_parameters_to_context)                                                                           \
  X(avlCodec, avcodec_close)                                                                                           \
  X(avlCodec, avcodec_default_get_buffer2)                                                                             \
  X(avlCodec, avcodec_find_decoder)                                                                                    \
  X(avlCodec, avcodec_flush_buffers)                                                                                   \
  X(avlCodec, avcodec_free_context)                                                                                    \
  X(avlCodec, avcodec_open2)                                                                                           \
  X(avlCodec, avcodec_receive_frame)                                                                                   \
  X(avlCodec, avcodec_send_packet)                                                                                     \
  X(avlFilter, av_buffersink_get_frame)                                                                                \
  X(avlFilter, av_buffersrc_write_frame)                                                                               \
  X(avlFilter, avfilter_get_by_name)                                                                                   \
  X(avlFilter, avfilter_graph_alloc)                                                                                   \
  X(avlFilter, avfilter_graph_config)                                                                                  \
  X(avlFilter, avfilter_graph_create_filter)                                                                           \
  X(avlFilter, avfilter_graph_free)                                                                                    \
  X(avlFilter, avfilter_insert_filter)                                                                                 \
  X(avlFilter, avfilter_link)                                                                                          \
  X(avlFormat, av_dump_format)                                                                                         \
  X(avlFormat, av_find_best_stream)                                                                                    \
  X(avlFormat, av_find_input_format)                                                                                   \
  X(avlFormat, av_format_inject_global_side_data)                                                                      \
  X(avlFormat, av_guess_sample_aspect_ratio)                                                                           \
  X(avlFormat, av_read_frame)                                                                                          \
  X(avlFormat, av_seek_frame)                                                                                          \
  X(avlFormat, avformat_alloc_context)                                                                                 \
  X(avlFormat, avformat_close_input)                                                                                   \
  X(avlFormat, avformat_find_stream_info)                                                                              \
  X(avlFormat, avformat_index_get_entry_from_timestamp)                                                                \
  X(avlFormat, avformat_open_input)                                                                                    \
  X(avlFormat, avformat_seek_file)                                                                                     \
  X(avlFormat, avio_alloc_context)                                                                                     \
  X(avlFormat, avio_context_free)                                                                                      \
  X(avlFormat, avio_feof)                                                                                              \
  X(avlUtil, av_buffer_create)                                                                                         \
  X(avlUtil, av_channel_layout_default)                                                                                \
  X(avlUtil, av_channel_layout_describe)                                                                               \
  X(avlUtil, av_dict_free)                                                                                             \
  X(avlUtil, av_dict_get)                                                                                              \
  X(avlUtil, av_dict_set)                                                                                              \
  X(avlUtil, av_force_cpu_flags)                                                                                       \
  X(avlUtil, av_frame_alloc)                                                                                           \
  X(avlUtil, av_frame_move_ref)                                                                                        \
  X(avlUtil, av_frame_free)                                                                                            \
  X(avlUtil, av_frame_ref)                                                                                             \
  X(avlUtil, av_frame_unref)                                                                                           \
  X(avlUtil, av_free)                                                                                                  \
  X(avlUtil, av_freep)                                                                                                 \
  X(avlUtil, av_get_bytes_per_sample)                                                                                  \
  X(avlUtil, av_get_sample_fmt_name)                                                                                   \
  X(avlUtil, av_get_cpu_flags)                                                                                         \
  X(avlUtil, av_gettime)                                                                                               \
  X(avlUtil, av_gettime_relative)                                                                                      \
  X(avlUtil, av_image_copy_to_buffer)                                                                                  \
  X(avlUtil, av_image_fill_arrays)                                                                                     \
  X(avlUtil, av_image_fill_linesizes)                                                                                  \
  X(avlUtil, av_image_fill_plane_sizes)                                                                                \
  X(avlUtil, av_image_get_buffer_size)                                                                                 \
  X(avlUtil, av_rescale_q)                                                                                             \
  X(avlUtil, av_log)                                                                                                   \
  X(avlUtil, av_log_set_callback)                                                                                      \
  X(avlUtil, av_malloc)                                                                                                \
  X(avlUtil, av_opt_set_int)                                                                                           \
  X(avlUtil, av_opt_set_sample_fmt)                                                                                    \
  X(avlUtil, av_pix_fmt_desc_get)                                                                                      \
  X(avlUtil, av_samples_get_buffer_size)                                                                               \
  X(avlUtil, av_strerror)                                                                                              \
  X(avlUtil, av_strdup)                                                                                                \
  X(avlUtil, av_usleep)                                                                                                \
  X(avlSWScale, sws_freeContext)                                                                                       \
  X(avlSWScale, sws_getCachedContext)                                                                                  \
  X(avlSWScale, sws_getContext)                                                                                        \
  X(avlSWScale, sws_scale)                                                                                             \
  X(avlSWResample, swr_alloc)                                                                                          \
  X(avlSWResample, swr_alloc_set_opts2)                                                                                \
  X(avlSWResample, swr_convert)                                                                                        \
  X(avlSWResample, swr_convert_frame)                                                                                  \
  X(avlSWResample, swr_free)                                                                                           \
  X(avlSWResample, swr_init)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The process-wide FFmpeg record: each library's handle and version text, then one typed pointer
// per entry point. All empty until LoadFFMpeg succeeds.
struct TAVProc {
  // One handle per TAVLibrary, indexed by the enumerator. Null until a successful load, and once
  // in AVProc never closed again.
  void* handle[AVLibraryCount] = {};
  QString version[AVLibraryCount];
// decltype of the global declaration gives each pointer the exact signature of the headers
// compiled in, so calls through AVProc are type-checked. The leading :: picks the FFmpeg function,
// not a wrapper of the same name in FFMpegApi. Some of these declarations are deprecated, hence
// the warning suppression around the struct.
#define VELMORA_AV_ENTRY(lib, name) decltype(&::name) name = nullptr;
  // Expands to one pointer member per X line. Adding an entry point to FFMPEG_ENTRY_POINTS
  // therefore adds both the member and its lookup in LoadFFMpeg, in the same order.
  FFMPEG_ENTRY_POINTS(VELMORA_AV_ENTRY)
#undef VELMORA_AV_ENTRY
};
#pragma GCC diagnostic pop

// Filled as a whole by a single assignment at the end of a successful LoadFFMpeg. Before that
// every entry pointer is null, so calls through it need FFMpegLoaded or av_register_all first.
extern TAVProc AVProc;

namespace FFMpegApi {

// Loads the eight libraries, writes the "Register: " report to the log and resolves the entry
// points; raises EFFMpegAPI with the report or with the name of a missing entry point. The
// record is filled only when everything loaded.
void LoadFFMpeg(TLibraryOpener& opener);
// True only after a load has completed, and it never goes back to false. It reads an atomic flag
// without taking the load lock, so it is cheap to call often.
bool FFMpegLoaded();
// Eight lines "avcodec:    59.37.100.0" and so on, each ended by CR LF.
QString GetFFMpegVersionInfo();
// Gives the same text as GetFFMpegVersionInfo; callers may use either name.
QString FFMpegVersionInfo();

// Loads FFmpeg on first use (formats and codecs register themselves since FFmpeg 4).
void av_register_all();
// Filters register themselves since FFmpeg 4: nothing left to do.
void avfilter_register_all();

// FFmpeg serialises its own codec opens now; the lock manager is kept for its callers and never called.
enum TAVLockOp { AV_LOCK_CREATE, AV_LOCK_OBTAIN, AV_LOCK_RELEASE, AV_LOCK_DESTROY };
using TAVLockManager = int (*)(void** mutex, TAVLockOp op);
// Stores nothing and returns 0, so the callback given is never invoked and callers that check for
// a non-zero failure go on as before.
int av_lockmgr_register(TAVLockManager cb);

// One packet in, at most one frame out, as the old decode calls did: returns the bytes used
// (the whole packet) or a negative error; *got is 1 when a frame came out. A packet the decoder
// cannot take yet is reported as consumed after the pending frame is taken.
int avcodec_decode_audio4(AVCodecContext* ctx, AVFrame* frame, int* got, const AVPacket* pkt);
// Shares the routine of the audio call. Passing a null packet drains the decoder: it returns 0 and
// sets *got to 1 as long as buffered frames come out.
int avcodec_decode_video2(AVCodecContext* ctx, AVFrame* frame, int* got, const AVPacket* pkt);

// Bytes for one picture of this format and size with rows packed without padding, for sizing a
// buffer that avpicture_fill then lays out.
int avpicture_get_size(AVPixelFormat fmt, int width, int height);
// Points data and linesize into ptr for one unpadded picture and returns the size in bytes or a
// negative error. Nothing is copied.
int avpicture_fill(uint8_t* data[4], int linesize[4], const uint8_t* ptr, AVPixelFormat fmt, int width, int height);

// Reads the field directly, since the accessor for it no longer exists.
AVRational av_codec_get_pkt_timebase(const AVCodecContext* ctx);
// Writes the field directly; the decoder uses it to interpret packet timestamps.
void av_codec_set_pkt_timebase(AVCodecContext* ctx, AVRational tb);
// Returns the stream's guessed base frame rate straight from the stream struct.
AVRational av_stream_get_r_frame_rate(const AVStream* st);
// Returns the timestamp the decoder judged best for the frame; this may be AV_NOPTS_VALUE.
int64_t av_frame_get_best_effort_timestamp(const AVFrame* frame);
// Returns the byte position in the file of the packet the frame came from, or -1 when it is
// unknown.
int64_t av_frame_get_pkt_pos(const AVFrame* frame);
// Returns 0 on success or a negative error from the packet API.
int av_dup_packet(AVPacket* pkt);
// Drops the packet's reference to its data and resets its fields, leaving the packet itself
// allocated for reuse.
void av_free_packet(AVPacket* pkt);

} // namespace FFMpegApi
