// The user file saved by itself a moment after the user's side changed, so that a crash costs seconds, never a
// day's work. The changes that come during that moment go into the same save. The file's text is made on the main
// thread, which alone reads the trees; it is checked and written (atomically, to the disk) on a thread of its own,
// so that a slow disk never holds the window up. The writes follow one another in the order of the saves, and a
// save of the store itself (at close) waits for the one under way.
#pragma once

#include <future>
#include <memory>

class TContentStore;
class TTimer;

class TUserFileAutosave {
public:
  TUserFileAutosave(TContentStore& store, unsigned delayMs);
  // Waits for the write under way.
  ~TUserFileAutosave();
  TUserFileAutosave(const TUserFileAutosave&) = delete;
  TUserFileAutosave& operator=(const TUserFileAutosave&) = delete;

  // The user's side changed: the save comes at the end of the moment, unless one is already waiting.
  void Changed();
  // A save of the whole store begins, which writes every change: nothing waits any more, and the write under way
  // has ended when this returns.
  void SaveBegins();

private:
  // The moment has ended.
  void Save();

  TContentStore& fStore;
  std::unique_ptr<TTimer> fTimer;
  // The write under way; each write waits for the one before it.
  std::future<void> fWrite;
};
