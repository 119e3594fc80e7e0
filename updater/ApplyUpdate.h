// Applying one update file: its files put in place, its deletions moved to the trash and its commands run,
// in document order, and the outcome written back into the file for the main program to read. Nothing is
// done for an update file that is not what its publisher signed. Run as root, the updater reads what it is handed
// as the user it acts for would (HandedFiles.h), does as that user what touches the user's folders (and every
// command), and applies no update that its installation's record says is installed (InstalledUpdates.h).
#pragma once

#include "foundation/updatefiles/SignedUpdates.h"
#include "foundation/updatefiles/UpdaterCommandLine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/sys/InvokingUser.h"
#include "updater/HandedFiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TXMLElement;

// The user an updater run as root acts for: the one the command names (-o), else the one who started it (sudo,
// pkexec). Nothing, and why, when neither is a known user other than root.
std::optional<TInvokingUser> UserActedFor(const TUpdaterCommand& command, QString* why = nullptr);

class TUpdateApplier {
public:
  // The command line gives the folders destinations must lie in (-d, -a), the version that handed
  // over and the verbosity; the update files' descriptions must be signed with the public key's private half,
  // for this build's product and a version above that of the main program in the program folder.
  TUpdateApplier(const TUpdaterCommand& command, QByteArray publicKey);

  // The running log: a new line; text added to the last line. Every text passes Translate first.
  std::function<void(const QString&)> OnAddMessage, OnAppendMessage;
  std::function<QString(const QString&)> Translate;

  // Reads the signed descriptions of every update file of the run; called before the first is applied.
  void Vouch(const QStringList& updateFiles);
  // Applies the update file unless it says it is installed. Failures are counted and each update that
  // did not complete gets one error line; they never stop the next file.
  void Apply(const QString& updateFile);
  int Errors() const { return fErrors; }
  const QStringList& ErrorLines() const { return fErrorLines; }

private:
  struct TOutcome {
    bool complete = true; // every file was put in place and every deletion done
    QString error;        // the text of the last failure
  };
  void fileStep(TXMLElement* root, TXMLElement* file, TDateTime date, TOutcome& outcome);
  // A deletion that is refused or fails leaves the update not installed.
  void deleteStep(const TXMLElement* element, TOutcome& outcome);
  // So does a command that cannot be started, fails or overruns.
  void commandStep(const TXMLElement* element, TOutcome& outcome);
  // Copies the checked copy of a downloaded file over the target atomically, as the owner of the target's folder;
  // false (counted and logged) when it could not.
  bool writeFile(const TPrivateCopy& payload, const QString& target, bool program, TDateTime date);
  // A destination as a confined path on disk: relative ones lie below the program folder.
  QString resolve(const QString& destination, const QString& fileName) const;
  // Who changes the path (a file or folder to make, replace or remove): run as root, the invoking user when
  // the user owns its nearest existing folder, nobody (root itself) when root does; raises EUpdatePath when
  // another user owns that folder or the path. Not run as root: nobody (the updater itself).
  const TInvokingUser* changer(const QString& path) const;
  // A line of the log as it stands (texts from outside: messages of failures, a command's output).
  void line(const QString& text);
  // A translated line, or text added to the last line, with arg in place of "%1" when given.
  void add(const QString& text, const QString& arg = {});
  void append(const QString& text, const QString& arg = {});
  QString tr(const QString& text) const;

  TUpdaterCommand fCommand;
  TUpdateInstallation fInstallation;
  TSignedUpdates fSigned;
  bool fRoot;                         // the updater runs as root
  std::optional<TInvokingUser> fUser; // then: the user it acts for, when known
  THandedFiles fHanded;
  int fErrors = 0;
  QStringList fErrorLines;
};
