// The interface through which the file tree treats a container and the plain disk alike, and the
// disk's own file system.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/Streams.h"

#include <QString>
#include <memory>

enum TOpenAction { oaCreateAlways, oaCreateNever, oaCreateIfNotExist };

VELMORA_EXCEPTION(EAbstractError, Exception)

class TFileSystem {
public:
  explicit TFileSystem(QString name = QString()) : fName(std::move(name)) {}
  virtual ~TFileSystem() = default;
  TFileSystem(const TFileSystem&) = delete;
  TFileSystem& operator=(const TFileSystem&) = delete;

  // The caller owns the stream; nullptr when the file system has no such name to open.
  virtual std::unique_ptr<TStream> openStream(const QString& fileName, TOpenAction action);
  virtual bool FileExists(const QString& fileName);
  // DOS date and time of the last write (no conversion to local time); 0 when missing.
  virtual int FileAge(const QString& fileName);
  virtual bool SetDateTime(const QString& fileName, TDateTime dateTime);
  // Searches the folder of path and every folder below it, breadth first.
  virtual int FindAllFirst(const QString& path, int attr, TSearchRec& sr);
  virtual int FindFirst(const QString& path, int attr, TSearchRec& sr);
  virtual int FindNext(TSearchRec& sr);
  virtual void FindClose(TSearchRec& sr);
  virtual bool MkDir(const QString& path);
  virtual bool Rm(const QString& path);
  virtual int64_t FreeSpace();

  int FindAllNext(TSearchRec& sr);
  void FindAllClose(TSearchRec& sr);

  const QString& Name() const { return fName; }

protected:
  QString fName;

private:
  int findInNextFolder(TSearchRec& sr);
};

class TNativeFileSystem : public TFileSystem {
public:
  std::unique_ptr<TStream> openStream(const QString& fileName, TOpenAction action) override;
  int FindFirst(const QString& path, int attr, TSearchRec& sr) override;
  int FindNext(TSearchRec& sr) override;
  void FindClose(TSearchRec& sr) override;
  bool MkDir(const QString& path) override;
  bool Rm(const QString& path) override;
  int64_t FreeSpace() override;
};

// One instance for the whole process; it has no state of its own and serves any thread.
TNativeFileSystem& GlobalNativeFileSystem();
