// The 20-second 1080p clip (H.264 at 30 pictures a second, AAC) of the playback benchmarks, made by the demo's
// clip script in the build folder the first time it is asked for. The program defines BENCH_CLIP (where it lies)
// and BENCH_MAKE_CLIPS (the script).
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

inline std::string PlaybackClip() {
  const std::string path = BENCH_CLIP;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return path;
  const std::string dir = path.substr(0, path.rfind('/'));
  const std::string cmd = std::string("'") + BENCH_MAKE_CLIPS + "' --bench '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot make the benchmark clip");
  return path;
}
