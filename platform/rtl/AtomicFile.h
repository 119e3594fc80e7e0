// Files the program writes are written to a temporary file beside the target, flushed and
// renamed over it, so that a crash or a full disk never leaves a half-written file. A target that
// is a symbolic link stays one: the file it leads to is replaced, in that file's folder; but in a folder
// that other users may change (platform/rtl/SharedFolder.h) a link, another user's entry or one that is
// no regular file is refused, never written through.
#pragma once

#include "platform/rtl/Streams.h"

#include <QByteArray>
#include <QString>

// Who may read a file written: whoever could read the file it replaces (a new file as the umask makes it), or, for
// a file that holds the user's private data (patients' names, sessions and notes), the user alone (mode 0600,
// whatever the umask and the mode of the file it replaces).
enum class TFileAccess { AsBefore, UserOnly };

// Raises EFCreateError / EWriteError with the reason; the old file is then untouched.
void WriteFileAtomic(const QString& fileName, const QByteArray& data, TFileAccess access = TFileAccess::AsBefore);
// Removes the temporary files that writes of this file left behind when their program was killed before
// the rename: for a file that no other program writes at the same time. Returns how many went.
int RemoveStaleTemporaries(const QString& fileName);

// How a write makes itself last. Durable (the rule for every file the user keeps) flushes the new file to the
// disk before the rename and the folder after it, so that the new file survives a power cut. RenameOnly is for
// files that are only a cache of what can be made again: the rename still never shows a half-written file to a
// reader while the system runs, but after a power cut the file may be the old one or an empty one.
enum class TAtomicDurability { Durable, RenameOnly };

// A file written piece by piece and put in place by Commit. Until then the target is untouched;
// a stream freed without Commit removes its temporary file.
class TAtomicFileStream : public TStream {
public:
  explicit TAtomicFileStream(const QString& fileName, TAtomicDurability durability = TAtomicDurability::Durable);
  ~TAtomicFileStream() override;
  TAtomicFileStream(const TAtomicFileStream&) = delete;
  TAtomicFileStream& operator=(const TAtomicFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  // Writes every byte or raises EWriteError.
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // The permission bits the file gets in place of those of the file it replaces.
  void SetMode(unsigned mode);
  // Flushes (when durable) and renames over the target; raises EWriteError.
  void Commit();

private:
  [[noreturn]] void fail(int err);
  QString fFileName;
  QByteArray fTarget;
  QByteArray fTemp;
  int fFd = -1;
  TAtomicDurability fDurability;
};
