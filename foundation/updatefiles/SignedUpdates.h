// Update files checked against the descriptions their publisher signed, before anything they name is run or
// put in place. The main program makes an update file from a signed description: it keeps the description and
// its signature beside it, places each destination (path macros expanded, made absolute and real, a folder
// given the file's name), expands each command's macros once, and records its progress. So an update file
// passes when the description beside it is genuine, names the same update, and holds the same FILE, DELETE
// and COMMAND elements in the same order, each as the main program placed it:
//  - a destination is the signed one with its macros expanded: "%exepath%" and "%exedir%" to the program
//    folder, "%basepath%" and "%basedir%" to the data folder, any other to any text; a FILE's may end in the
//    name of its file;
//  - a command is the signed one with each macro expanded to text that the shell gives no meaning to
//    (letters, digits, blanks and . / : + , = @ _ -);
//  - a FILE's content (digest, size and name) is one that a genuine description of the same run names (an
//    earlier update takes over a newer one's file for the same destination).
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <map>

class TXMLElement;

class TSignedUpdates {
public:
  TSignedUpdates(QByteArray publicKey, QString programFolder, QString dataFolder);

  // Reads and checks the signed description kept beside the update file; a genuine one vouches for the
  // contents of the files it names. Every update file of a run is vouched for before the first is checked.
  void Vouch(const QString& updateFile);
  // Empty when the update file (its root, as read) asks for nothing its publisher did not sign; otherwise
  // why it is refused, as a sentence.
  QString Refusal(const QString& updateFile, const TXMLElement* root) const;

private:
  struct TSigned {
    QByteArray text; // the description, when it is genuine
    QString refusal; // why it is not
  };
  QString derivedRefusal(const TXMLElement* signedRoot, const TXMLElement* root) const;
  // A regular expression of the texts the signed text may become: a path (a destination) or a command.
  QString pattern(const QString& signedText, bool path) const;
  bool destinationMatches(const QString& signedText, const QString& text, const QString& fileName) const;

  QByteArray fKey;
  QString fProgramFolder, fDataFolder; // real paths, with "\" between folders
  std::map<QString, TSigned> fSigned;  // by update file
  QSet<QString> fContents;             // digest|size|name of every file a genuine description names
};
