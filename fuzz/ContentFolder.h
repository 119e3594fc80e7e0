// A small content of the target's own in a temporary folder of its own, its pictures read through the program's
// file tree: the base file written once, and a store pointed at it (its user file under user/, made by the load).
#pragma once

#include "content/ContentStore.h"
#include "foundation/files/SarnImageFiles.h"
#include "platform/rtl/AtomicFile.h"

#include "fuzz/MemoryFolder.h"

struct TContentFolder {
  explicit TContentFolder(const char* content) {
    WriteFileAtomic(base, content);
    GlobalImageFiles = &tree;
  }
  void PointAt(TContentStore& store) const {
    store.basePath = root.path() + '/';
    store.baseFilename = base;
    store.userFilename = user;
  }

  TMemoryFolder root{QStringLiteral("content")};
  QString base = root.path() + "/Velmora.mvi";
  QString userDir = root.path() + "/user/";
  QString user = userDir + "Velmora.mvs";
  TSarnImageFiles tree;
};
