// Update files checked against the descriptions their publisher signed, before anything they name is run or
// put in place. The main program makes an update file from a signed description: it keeps the description and
// its signature beside it, places each destination (path macros expanded, made absolute and real, a folder
// given the file's name), expands each command's macros once, and records its progress. So an update file
// passes when the description beside it is genuine, is of this installation's product and newer than the
// version installed, names the same update, and holds the same FILE, DELETE and COMMAND elements in the same
// order, each exactly as the main program placed it:
//  - a destination is the signed one with its macros expanded to this installation's folders
//    (ExpandUpdateMacros); a FILE's may end in the name of its file;
//  - a command is the signed one with its macros expanded (ExpandUpdateCommand), nothing more or less;
//  - a FILE's content (digest, size and name) is one that a genuine description of the same run names (an
//    earlier update takes over a newer one's file for the same destination).
#pragma once

#include "platform/rtl/Streams.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <map>

class TXMLElement;

// The installation the updates are checked for.
struct TUpdateInstallation {
  QString programFolder, dataFolder; // the folders the path macros name
  QString product;                   // the PRODUCT its updates carry
  QString version;                   // the version installed: an update must be newer
};

class TSignedUpdates {
public:
  TSignedUpdates(QByteArray publicKey, const TUpdateInstallation& installation);

  // Reads a whole file of at most maxSize bytes, raising Exception when it cannot.
  using TReadBytes = std::function<QByteArray(const QString& path, int64_t maxSize)>;
  // Reads (through read) and checks the signed description kept beside the update file; a genuine one vouches for
  // the contents of the files it names. Every update file of a run is vouched for before the first is checked.
  void Vouch(const QString& updateFile, const TReadBytes& read = ReadFileBytes);
  // Empty when the update file (its root, as read) asks for nothing its publisher did not sign; otherwise
  // why it is refused, as a sentence.
  QString Refusal(const QString& updateFile, const TXMLElement* root) const;

private:
  struct TSigned {
    QByteArray text; // the description, when it is genuine
    QString refusal; // why it is not
  };
  QString derivedRefusal(const TXMLElement* signedRoot, const TXMLElement* root) const;
  bool sameStep(const TXMLElement* signedStep, const TXMLElement* step) const;

  QByteArray fKey;
  TUpdateInstallation fInstallation;
  std::map<QString, TSigned> fSigned; // by update file
  QSet<QString> fContents;            // digest|size|name of every file a genuine description names
};
