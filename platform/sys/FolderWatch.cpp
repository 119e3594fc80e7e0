/*
 * Wraps a QFileSystemWatcher. Add registers the cleaned path with the watcher but keeps the folder
 * as the caller gave it. The watcher's signal maps a changed path back to those given names and
 * queues each name once. A queued name stays until TakeChanged hands it out or Remove drops it.
 */
#include "platform/sys/FolderWatch.h"

#include <QDir>
#include <QFileSystemWatcher>

namespace {
QString Native(const QString& folder) {
  return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}
} // namespace

TFolderWatch::TFolderWatch() : fWatcher(std::make_unique<QFileSystemWatcher>()) {
  // Compares cleaned paths, so a folder given with a trailing separator or dot parts still matches
  // the path the watcher reports.
  QObject::connect(fWatcher.get(), &QFileSystemWatcher::directoryChanged, [this](const QString& path) {
    for (const QString& folder : std::as_const(fFolders))
      if (Native(folder) == path && !fChanged.contains(folder)) fChanged << folder;
  });
}

TFolderWatch::~TFolderWatch() = default;

bool TFolderWatch::Add(const QString& folder) {
  if (folder.isEmpty() || Contains(folder)) return false;
  if (!fWatcher->addPath(Native(folder))) return false;
  fFolders << folder;
  return true;
}

void TFolderWatch::Remove(const QString& folder) {
  for (qsizetype i = fFolders.size() - 1; i >= 0; --i) {
    // An empty folder matches every entry; walking backwards keeps the indices valid while entries
    // are removed.
    if (!folder.isEmpty() && fFolders[i] != folder) continue;
    fWatcher->removePath(Native(fFolders[i]));
    fChanged.removeAll(fFolders[i]);
    fFolders.removeAt(i);
  }
}

bool TFolderWatch::Contains(const QString& folder) const {
  return fFolders.contains(folder, Qt::CaseInsensitive);
}

QString TFolderWatch::TakeChanged() {
  return fChanged.isEmpty() ? QString() : fChanged.takeFirst();
}
