/*
 * Builds the FFmpeg filter graph that turns decoded audio into the device's format at the playback
 * speed. AudioFilterChain lists the stages from the source and the wanted settings.
 * SetFilterParams only records those settings, and updateFilter rebuilds the graph from them.
 */
#include "playback/AudioFilter.h"

#include "playback/FFMpegMovie.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>

namespace {

constexpr double MinTempo = 0.7, MaxTempo = 2.0;

// QString's printf formats in the C locale, whatever the program's number format.
QByteArray Args(const char* format, auto... values) {
  return QString::asprintf(format, values...).toUtf8();
}

AVFilterContext* CreateFilter(AVFilterGraph* graph, const char* name, const QByteArray& args) {
  AVFilterContext* filter = nullptr;
  const AVFilter* definition = AVProc.avfilter_get_by_name(name);
  // An unknown filter name is treated as AVERROR_FILTER_NOT_FOUND, and any failure throws with
  // FFmpeg's error code.
  int r = definition != nullptr
              ? AVProc.avfilter_graph_create_filter(&filter, definition, nullptr,
                                                    args.isEmpty() ? nullptr : args.constData(), nullptr, graph)
              : AVERROR_FILTER_NOT_FOUND;
  if (r < 0) throw EFFMPeg("Cannot initialize filter: error " + QString::number(r), r);
  return filter;
}

// FFmpeg reads its option numbers with the C library, under the calling thread's locale: the
// program's locale may write the decimal point as a comma, so the graph is built under C numbers.
class TCNumbers {
public:
  // If newlocale fails, nothing is switched and the destructor does nothing; otherwise fOld keeps
  // the thread's previous locale for the destructor to restore.
  TCNumbers() : fC(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr))), fOld(fC != nullptr ? uselocale(fC) : nullptr) {}
  ~TCNumbers() {
    if (fC == nullptr) return;
    uselocale(fOld);
    freelocale(fC);
  }
  TCNumbers(const TCNumbers&) = delete;
  TCNumbers& operator=(const TCNumbers&) = delete;

private:
  locale_t fC;
  locale_t fOld;
};

} // namespace

uint64_t ChannelMask(const AVChannelLayout& layout) {
  // Any other layout, or a native one without a mask, falls back to the default layout for its
  // channel count, and to 0 when FFmpeg has none.
  if (layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask != 0) return layout.u.mask;
  AVChannelLayout fallback{};
  AVProc.av_channel_layout_default(&fallback, layout.nb_channels);
  return fallback.order == AV_CHANNEL_ORDER_NATIVE ? fallback.u.mask : 0;
}

std::vector<TAudioFilterStage> AudioFilterChain(const TAudioFilterSource& s) {
  std::vector<TAudioFilterStage> chain;
  chain.push_back({"abuffer", Args("time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=0x%llx", s.timeBase.num,
                                   s.timeBase.den, s.sampleRate, AVProc.av_get_sample_fmt_name(s.sampleFormat),
                                   (unsigned long long)s.channelLayout)});
  // Two tempo stages reach 0.49 to 4; beyond that the device's rate does the rest (and changes the pitch).
  const double t1 = std::clamp(s.speed, MinTempo, MaxTempo);
  const double t2 = std::clamp(s.speed / t1, MinTempo, MaxTempo);
  // At 48000 Hz and speed 5: t1 = 2, t2 = 2, and the rate becomes trunc(48000 × 4 / 5) = 38400.
  // Between 0.49 and 4, t1 × t2 equals the speed and the rate stays 48000.
  const int outputRate = int(std::trunc(s.sampleRate * (t1 * t2 / s.speed)));
  // With speed 1 and a matching format and layout, no aformat stage is added.
  if (outputRate != s.sampleRate || s.sampleFormat != s.outputFormat || s.channelLayout != s.deviceLayout)
    chain.push_back({"aformat", Args("sample_fmts=%s:sample_rates=%d:channel_layouts=0x%llx",
                                     AVProc.av_get_sample_fmt_name(s.outputFormat), outputRate,
                                     (unsigned long long)s.deviceLayout)});
  if (t1 != 1) chain.push_back({"atempo", Args("%f", t1)});
  if (t2 != 1) chain.push_back({"atempo", Args("%f", t2)});
  if (s.fadeIn > 0) chain.push_back({"afade", Args("t=in:ss=0:d=%f", s.fadeIn)});
  chain.push_back({"abuffersink", QByteArray()});
  return chain;
}

TAudioFilter::TAudioFilter(int deviceChannels) {
  AVChannelLayout layout{};
  layout.nb_channels = deviceChannels;
  // Only the count is set and the mask stays zero, so ChannelMask takes the default layout for
  // that count.
  deviceLayout = ChannelMask(layout);
}

TAudioFilter::~TAudioFilter() {
  freeGraph();
}

void TAudioFilter::freeGraph() {
  if (filterGraph != nullptr) AVProc.avfilter_graph_free(&filterGraph);
  // Both ends are cleared in every case, so neither outlives the graph that held them.
  filterForInput = filterForOutput = nullptr;
}

// The comparisons are exact: a speed recomputed to a slightly different double counts as a change.
bool TAudioFilter::SetFilterParams(AVSampleFormat outputFormat, double speed, double fadeIn) {
  bool changed = false;
  if (outputFormat != currentOutputFormat) {
    currentOutputFormat = outputFormat;
    changed = true;
  }
  if (speed != currentSpeed) {
    currentSpeed = speed;
    changed = true;
  }
  if (fadeIn != currentFadeIn) {
    currentFadeIn = fadeIn;
    changed = true;
  }
  return changed;
}

void TAudioFilter::updateFilter(const TFFMpegMovie& mm) {
  freeGraph();
  filterGraph = AVProc.avfilter_graph_alloc();
  if (filterGraph == nullptr) return;
  const AVCodecContext* ctx = mm.audioCodecContext;
  TAudioFilterSource source;
  source.timeBase = mm.audioStream->time_base;
  source.sampleRate = ctx->sample_rate;
  source.sampleFormat = ctx->sample_fmt;
  source.channelLayout = ChannelMask(ctx->ch_layout);
  source.deviceLayout = deviceLayout;
  source.outputFormat = currentOutputFormat;
  source.speed = currentSpeed;
  source.fadeIn = currentFadeIn;
  const std::vector<TAudioFilterStage> chain = AudioFilterChain(source);
  TCNumbers numbers;
  try {
    // Input to output first; every other stage goes into the link that feeds the output, in order.
    filterForInput = CreateFilter(filterGraph, chain.front().name, chain.front().args);
    filterForOutput = CreateFilter(filterGraph, chain.back().name, chain.back().args);
    if (AVProc.avfilter_link(filterForInput, 0, filterForOutput, 0) < 0)
      throw EFFMPeg(QStringLiteral("Cannot link filters"));
    // Each stage is inserted just before the sink, so for aformat, atempo and afade the link runs
    // abuffer, aformat, atempo, afade, abuffersink.
    for (size_t i = 1; i + 1 < chain.size(); ++i) {
      AVFilterContext* stage = CreateFilter(filterGraph, chain[i].name, chain[i].args);
      int r = AVProc.avfilter_insert_filter(filterForOutput->inputs[0], stage, 0, 0);
      if (r < 0) throw EFFMPeg(QStringLiteral("Cannot link filters"), r);
    }
  } catch (...) {
    // A half-built graph is freed before the error goes on.
    freeGraph();
    throw;
  }
  // A graph that fails to configure is dropped without an error, leaving both ends nil.
  if (AVProc.avfilter_graph_config(filterGraph, nullptr) < 0) freeGraph();
}
