// Named shared memory between processes of one user: a file in the user's private runtime folder
// (platform/sys/UserRuntime.h), mapped by each process. The name is the system's own ("Local\Velmora.sideload");
// no other user can make, read or replace it.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>
#include <cstddef>
#include <memory>

VELMORA_EXCEPTION(ESharedMemoryError, Exception)

class TSharedMemory {
public:
  // Makes a new mapping of Size bytes, replacing a leftover one of the same name. The creator
  // removes the name when it frees the object.
  static std::unique_ptr<TSharedMemory> Create(const QString& Name, size_t Size);
  // Opens an existing mapping of this user; nil when there is none or it is not this user's.
  static std::unique_ptr<TSharedMemory> Open(const QString& Name);
  ~TSharedMemory();
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;

  void* Data() const { return fData; }
  size_t Size() const { return fSize; }
  // The largest mapping Open accepts.
  static constexpr size_t MaxSize = 64u << 20;

private:
  TSharedMemory() = default;
  void* fData = nullptr;
  size_t fSize = 0;
  QByteArray fUnlinkName;
};
