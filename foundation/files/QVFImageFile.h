// Container files (".qvn"): one file holding many named entries, each a run of bytes with a name
// and a time, optionally stored scrambled. Layout (little-endian):
//   16-byte signature, a NUL, the entries' bytes, the map (one entry after another), and last the
//   map's length as an Int64. A map entry: Int64 Location, DataStart, DataLen, NameLen, a double
//   DateTime (format 1 only), the UTF-8 name with "\" between folders, a NUL, four spare bytes.
#pragma once

#include "foundation/files/GenericFileSystem.h"
#include "foundation/files/ObfuscationStream.h"

#include <mutex>
#include <vector>

VELMORA_EXCEPTION(EQVFError, Exception)
VELMORA_EXCEPTION(EQVFFileFormatError, EQVFError)
VELMORA_EXCEPTION(EQVFFileSignatureError, EQVFError)

struct TFileEntry {
  int64_t Location = 0;
  int64_t DataStart = 0;
  int64_t DataLen = 0;
  int64_t NameLen = 0;
  TDateTime DateTime = 0;
};

struct TFileVersionData {
  const char* signature;
};
// Indexed by format number.
extern const TFileVersionData QVFFileVersions[2];
constexpr int QVFHeaderSize = 17;
constexpr int QVFMaxNameLen = 260;

class TSarnFileSystem;

enum TQVFMode { qvfmRead, qvfmWrite };

// The read window on one entry. It must not outlive its container.
class TQVFFileStream : public TStream {
public:
  TQVFFileStream(TSarnFileSystem* owner, QString fileName, TFileEntry* entry);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return fe->DataLen; }
  void SetSize(int64_t newSize) override;

  const QString& FileName() const { return fFileName; }
  TDateTime DateTime() const { return fe->DateTime; }
  void SetDateTime(TDateTime dt) { fe->DateTime = dt; }

private:
  TSarnFileSystem* owner;
  QString fFileName;
  TFileEntry* fe;
  int64_t currentPos = 0;
  bool readOnly = true;
};

class TSarnFileSystem : public TFileSystem {
public:
  // A name holding "@" is a keyed scrambled container: the text before the first "@" is the path,
  // the rest the key. Raises EFOpenError, EQVFError and its kin; a failed open leaves nothing open.
  TSarnFileSystem(const QString& AFilename, bool readOnly);
  // The same over a stream the caller supplies (owned when takeOwnership). An empty writable stream
  // first gets an empty container of fileVersion (-1: format 1).
  TSarnFileSystem(const QString& myName, TStream* AStream, bool takeOwnership, int fileVersion = -1);
  ~TSarnFileSystem() override;

  // A read-only entry stream, or nullptr. This reader creates no entries (the container writer does).
  std::unique_ptr<TStream> openStream(const QString& fileName, TOpenAction action) override;
  bool SetDateTime(const QString& fileName, TDateTime dateTime) override;
  int FindFirst(const QString& path, int attr, TSearchRec& sr) override;
  int FindNext(TSearchRec& sr) override;
  void FindClose(TSearchRec& sr) override;
  bool MkDir(const QString&) override { return true; }
  bool Rm(const QString&) override { return false; }
  int64_t FreeSpace() override { return -1; }

  QString FileInformation() const;
  int FileVersion() const { return fFileVersion; }
  bool CaseSensitive() const { return false; }
  int EntryCount() const { return int(FileMap.size()); }
  // The entry of a name (without regard to case; "/" stands for "\"), or nullptr.
  TFileEntry* FindEntry(const QString& name) const;

private:
  friend class TQVFFileStream;
  struct MapItem {
    QString name;
    std::unique_ptr<TFileEntry> entry;
  };

  int findIndex(const QString& name) const;
  void openFile(const QString& path, bool readOnly);
  void initialize(bool tryingKey);
  void tryDerivedKeys();
  void readMap(int64_t size);
  // Seeks the container stream and reads, as one step that no other reader of this container interleaves.
  int64_t readAt(int64_t offset, void* buffer, int64_t count);

  bool isInitialized = false;
  bool myStreamIsWritable = false;
  std::unique_ptr<TStream> ownedStream;          // the file stream when the container owns it
  TStream* fileStream = nullptr;                 // the file (or the stream handed in)
  std::unique_ptr<TObfuscationStream> scrambler; // over fileStream for a scrambled container
  TStream* myStream = nullptr;                   // what the container reads
  TDateTime myStreamTime = 0;
  std::vector<MapItem> FileMap; // sorted without regard to case, first occurrence of a name kept
  int64_t FileMapOffset = 0;
  int fFileVersion = 1;
  std::mutex readLock;
};
