// A stand-in for the main program: with "--record FILE" it writes its process id, user id, version and
// arguments into FILE, one per line; with "--stay" it then runs until it is ended.
#include "platform/sys/VersionInfo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* record = nullptr;
  bool stay = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) record = argv[++i];
    if (std::strcmp(argv[i], "--stay") == 0) stay = true;
  }
  if (record) {
    const std::string temporary = std::string(record) + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return 1;
    const TFileVersion v = BuildFileVersion();
    std::fprintf(f, "%ld\n%u\n%u.%u.%u.%u\n", long(getpid()), unsigned(getuid()), v.major, v.minor, v.release, v.build);
    for (int i = 1; i < argc; ++i)
      std::fprintf(f, "%s\n", argv[i]);
    if (std::fclose(f) != 0 || std::rename(temporary.c_str(), record) != 0) return 1;
  }
  while (stay)
    pause();
  return 0;
}
