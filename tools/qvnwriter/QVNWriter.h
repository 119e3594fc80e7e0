// Writes container files (".qvn"), plain or scrambled, in format 0 or 1. Used by the build and the
// tests; the program itself only reads containers.
#pragma once

#include "foundation/files/ObfuscationStream.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <memory>
#include <vector>

class TQVNWriter {
public:
  // A non-empty key scrambles the container; a key of up to 16 bytes can be found by the reader
  // without being named, a longer one must be given after "@" in the container's name.
  TQVNWriter(const QString& fileName, int format = 1, const QByteArray& key = {});
  TQVNWriter(const TQVNWriter&) = delete;
  TQVNWriter& operator=(const TQVNWriter&) = delete;

  // Names use "\" between folders; "/" is turned into "\". Names are written as given: the writer
  // does not refuse a name twice (the reader keeps the first).
  void AddEntry(const QString& name, const QByteArray& data, TDateTime time);
  void AddEntry(const QString& name, TStream& source, int64_t count, TDateTime time);
  // A file from disk, with its last-write time.
  void AddFile(const QString& name, const QString& path);
  // Writes the map and puts the container in place. Without it nothing is written.
  void Finish();

private:
  // Enters an entry of length bytes at the current end; its data is written next.
  void beginEntry(const QString& name, int64_t length, TDateTime time);
  struct Item {
    QByteArray name;
    int64_t start;
    int64_t length;
    TDateTime time;
  };
  TAtomicFileStream fFile;
  std::unique_ptr<TObfuscationStream> fScrambler;
  TStream* fOut;
  int fFormat;
  int64_t fPos = 0;
  std::vector<Item> fItems;
};

// Packs every file below folder (names relative to it) into a container; returns the entry count.
int PackFolder(const QString& folder, const QString& output, int format = 1, const QByteArray& key = {});
