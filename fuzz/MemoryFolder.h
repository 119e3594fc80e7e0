// A temporary folder of a target's own, in memory where the machine has room for one: the program writes every file
// atomically and flushes it to its disk, which on a real disk makes each input slow.
#pragma once

#include <QDir>
#include <QTemporaryDir>

class TMemoryFolder : public QTemporaryDir {
public:
  explicit TMemoryFolder(const QString& name)
      : QTemporaryDir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                      QStringLiteral("/fuzz_") + name + QStringLiteral("-XXXXXX")) {}
};
