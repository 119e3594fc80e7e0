// Presentation files: one presentation, or all of them, written to a file and read back on another
// installation, the user's own pictures travelling inside as base64 text.
#pragma once

#include "content/UniqueNames.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TContentStore;
class TXMLElement;

// The largest presentation file read, and the largest picture it may carry.
constexpr int64_t kMaxPresentationFileSize = int64_t(256) << 20;
constexpr int64_t kMaxEmbeddedPictureSize = int64_t(64) << 20;

// What an import or append did: the first presentation it added (nothing when it changed an existing one or
// failed), how many pictures it left out, and the message of a failure (empty on success).
struct TPresentationImport {
  TXMLElement* first = nullptr;
  int droppedPictures = 0;
  QString error;
};

class TPresentationFiles {
public:
  TPresentationFiles(TContentStore& store, QString importedImagesFolder);

  // Each user picture's bytes become its text; returns one message for each picture left out.
  QStringList InternalizeUserImages(TXMLElement* presentation) const;
  // Each embedded picture is written into the imported-pictures folder (an equal file there is reused) and the
  // item points to it; an item whose picture is missing, refused or not written is removed. Returns their count.
  int ExternalizeUserImages(TXMLElement* presentation) const;

  // The file's root element, or nothing with the message in error.
  std::unique_ptr<TXMLElement> Read(const QString& fileName, QString& error) const;
  // Writes the element as the whole file; false when it could not (also for a presentation without a name).
  bool Write(const QString& fileName, const TXMLElement& root) const;

  // The file name the save dialog proposes for a presentation.
  static QString ExportFileName(const TXMLElement* presentation);
  // A copy of one presentation, or of every named one, with the pictures embedded; warnings collects the
  // pictures left out.
  std::unique_ptr<TXMLElement> ExportOne(const TXMLElement* presentation, QStringList& warnings) const;
  std::unique_ptr<TXMLElement> ExportAll(QStringList& warnings) const;

  // Adds the presentations of a file's root to the presentation list under unique names.
  TPresentationImport Import(std::unique_ptr<TXMLElement> root) const;
  // Moves the items of a file's presentation to the end of target, naming target when it has no name; a root
  // that holds presentations is imported instead.
  TPresentationImport Append(TXMLElement* target, std::unique_ptr<TXMLElement> root, const QString& fileName) const;

  // The messages shown for a failure.
  static const QString kReadError, kIncorrect, kWriteError;

private:
  // The names, display names and short names taken in the presentation list.
  struct TTakenNames {
    explicit TTakenNames(const TXMLElement* list);
    TUniqueNames names, displayNames, shortNames;
  };
  // Names a presentation being added uniquely among the list's and those added before it: the display name
  // defaults to the name, the short one to the display name.
  static void MakeNamesUnique(TXMLElement* presentation, TTakenNames& taken, const QString& name,
                              const QString& displayName, const QString& shortName);
  // Writes one picture; the path written or reused, or empty when it was not.
  QString StorePicture(const QString& originalName, const QByteArray& bytes) const;

  TContentStore& fStore;
  QString fFolder;
};
