// The sound's filter graph: changes the tempo for the play rate, converts to the device's sample
// format, rate and channels, and fades in after every change.
// abuffer -> aformat -> atempo -> atempo -> afade -> abuffersink, stages that change nothing left out.
#pragma once

#include "playback/FFMpegApi.h"

#include <QByteArray>
#include <vector>

class TFFMpegMovie;

// What the graph is built from: the decoded sound and what the device plays.
struct TAudioFilterSource {
  AVRational timeBase{1, 1};
  int sampleRate = 0;
  AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
  uint64_t channelLayout = 0; // the decoder's layout as a channel mask
  uint64_t deviceLayout = 0;  // the layout the device plays
  AVSampleFormat outputFormat = AV_SAMPLE_FMT_S16;
  double speed = 1;
  double fadeIn = 0;
};

struct TAudioFilterStage {
  const char* name;
  QByteArray args;
};

// The stages in chain order, with their arguments (numbers always with a "." decimal separator).
std::vector<TAudioFilterStage> AudioFilterChain(const TAudioFilterSource& source);
// The channel mask of a layout; a layout without one gets the default layout of its channel count.
uint64_t ChannelMask(const AVChannelLayout& layout);

class TAudioFilter {
public:
  // The device plays deviceChannels channels, in their default layout.
  explicit TAudioFilter(int deviceChannels);
  ~TAudioFilter();
  TAudioFilter(const TAudioFilter&) = delete;
  TAudioFilter& operator=(const TAudioFilter&) = delete;

  // Stores each value that differs; true when any did.
  bool SetFilterParams(AVSampleFormat outputFormat, double speed, double fadeIn);
  // Builds the graph anew from the stored values and the movie's sound. Raises EFFMPeg when a stage
  // cannot be made; a graph that cannot be configured is dropped (the filter is inactive then).
  void updateFilter(const TFFMpegMovie& mm);

  bool isActive() const { return filterGraph != nullptr; }
  AVFilterContext* Input() const { return filterForInput; }
  AVFilterContext* Output() const { return filterForOutput; }
  double Speed() const { return currentSpeed; }
  uint64_t DeviceLayout() const { return deviceLayout; }

private:
  void freeGraph();

  double currentSpeed = 0;
  double currentFadeIn = 0;
  AVSampleFormat currentOutputFormat = AV_SAMPLE_FMT_NONE;
  uint64_t deviceLayout = 0;
  AVFilterGraph* filterGraph = nullptr;
  AVFilterContext* filterForInput = nullptr;
  AVFilterContext* filterForOutput = nullptr;
};
