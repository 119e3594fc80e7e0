// Opens shared libraries and looks up their entry points; the loaders of FFmpeg and SDL2 go
// through it, so that a test can stand in a library that is missing or incomplete.
#pragma once

#include <QString>

class TLibraryOpener {
public:
  virtual ~TLibraryOpener() = default;
  // Loads a library by its soname; nullptr on failure, with the reason in error.
  virtual void* Open(const char* soname, QString& error) = 0;
  // The address of an entry point, or nullptr when the library lacks it.
  virtual void* Symbol(void* handle, const char* name) = 0;
  virtual void Close(void* handle) = 0;
};

// Loads from the system's library path only: a bare soname never names the current folder.
TLibraryOpener& SystemLibraryOpener();
