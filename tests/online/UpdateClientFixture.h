// An update client on temporary folders, with its notifications recorded and the main thread's calls
// pumped until a condition holds.
#pragma once

#include "../TestPublisher.h"
#include "online/UpdateClient.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

// Runs the calls handed to the main thread until done() holds or a bound passed.
template <class F> bool PumpUntil(F done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    CheckSynchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class UpdateClientFixture : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* f : {"updates", "program", "data"})
      QDir().mkpath(root.filePath(QString::fromLatin1(f)));
    client = std::make_unique<TUpdate>(nullptr);
    client->fDownloadFolder = Folder("updates");
    client->fProgramFolder = Folder("program");
    client->fDataFolder = Folder("data");
    client->fPublicKey = TestPublisherPublicKey();
    client->NotifyRequest([this](TUpdateNotify n) {
      seen.push_back(n);
      if (n == unTaskChange) tasks.push_back(client->getTask());
      if (onNotify) onNotify(n);
    });
  }
  void TearDown() override { client.reset(); }

  QString Folder(const char* name) const { return root.filePath(QString::fromLatin1(name)); }
  QString WriteUpdate(const QString& name, const QString& xml) const {
    const QString path = QDir(Folder("updates")).filePath(name);
    WriteTextFile(path, xml);
    return path;
  }
  bool Saw(TUpdateNotify n) const { return std::find(seen.begin(), seen.end(), n) != seen.end(); }
  // Runs one task and waits until the worker reports n.
  bool RunUntil(TThreadTask task, TUpdateNotify n, bool userInitiated = false) {
    seen.clear();
    client->setTask(task, userInitiated);
    return PumpUntil([&] { return Saw(n); });
  }
  // Runs one task and waits until the worker has finished it and is idle.
  bool RunToIdle(TThreadTask task, bool userInitiated = false) {
    seen.clear();
    tasks.clear();
    client->setTask(task, userInitiated);
    return PumpUntil([&] {
      const auto started = std::find(tasks.begin(), tasks.end(), task);
      return started != tasks.end() && std::find(started, tasks.end(), ttNoTask) != tasks.end();
    });
  }
  QStringList Descriptions() {
    std::lock_guard lock(client->ListMonitor());
    QStringList result;
    for (const TAvailableUpdate& e : client->AvailableUpdates())
      result.append(e.description);
    return result;
  }

  QTemporaryDir root;
  std::unique_ptr<TUpdate> client;
  std::vector<TUpdateNotify> seen;
  std::vector<TThreadTask> tasks; // the worker's task at each unTaskChange
  std::function<void(TUpdateNotify)> onNotify;
};
