// Change notification for folders: files appearing, going, being renamed or touched in a watched folder (not
// its subfolders). The changes are collected as they come and taken one folder at a time without waiting, so a
// timer can poll them. Folders are compared without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileSystemWatcher;

class TFolderWatch {
public:
  TFolderWatch();
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // Watches the folder; false when it is already watched or the system refuses (no such folder, no more
  // watches): then it is not in the list.
  bool Add(const QString& folder);
  // Ends the watch of the folder (compared with case); all watches for an empty folder.
  void Remove(const QString& folder);
  bool Contains(const QString& folder) const;
  bool IsEmpty() const { return fFolders.isEmpty(); }
  // The first watched folder that changed since it was last taken, "" for none; each change is taken once.
  QString TakeChanged();

private:
  std::unique_ptr<QFileSystemWatcher> fWatcher;
  QStringList fFolders; // as given
  QStringList fChanged; // as given, in the order they changed
};
