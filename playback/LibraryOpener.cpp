#include "playback/LibraryOpener.h"

#include <cstring>
#include <dlfcn.h>

namespace {

class TSystemLibraryOpener : public TLibraryOpener {
public:
  void* Open(const char* soname, QString& error) override {
    // A name with a slash would be taken as a path; the loaders pass sonames only.
    if (std::strchr(soname, '/') != nullptr) {
      error = QStringLiteral("not a library name");
      return nullptr;
    }
    void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      const char* e = dlerror();
      error = QString::fromLocal8Bit(e != nullptr ? e : "unknown error");
    }
    return h;
  }
  void* Symbol(void* handle, const char* name) override { return dlsym(handle, name); }
  void Close(void* handle) override { dlclose(handle); }
};

} // namespace

TLibraryOpener& SystemLibraryOpener() {
  static TSystemLibraryOpener opener;
  return opener;
}
