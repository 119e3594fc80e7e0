// The hand-over to the updater program: collects the downloaded updates, checks that this user may
// change what they touch and that the program to start can be trusted, asks the user, and starts the
// updater with its command line. The updater applies the updates once this program has ended.
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/updatefiles/SignedUpdates.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/updatefiles/UpdaterCommandLine.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "online/UpdateClient.h"
#include "online/UpdateMessages.h"
#include "platform/sys/PrivateFile.h"
#include "uikit/dialogs/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

// %1 takes what NeedsElevation found, which is either a folder or an elevated command's text, and
// %2 takes the command built by AdministratorsCommand.
const QString UpdateMessages::kNeedsRights = QStringLiteral(
    "These updates change \"%1\", which you may not change, and Velmora does not raise its rights to do it."
    "\r\n\r\nPlease update Velmora through your system's package tool, or ask your administrator to install them: "
    "as root, they run\r\n\r\n%2");
const QString UpdateMessages::kUntrustedProgram =
    QStringLiteral("The update program that came with the updates cannot be trusted:\r\n%1");
const QString UpdateMessages::kNotSigned =
    QStringLiteral("The update \"%1\" cannot be installed: it is not what its publisher signed.\r\n%2");
const QString UpdateMessages::kCannotRun = QStringLiteral(
    "Unable to run the update program at this time.\r\nIf the problem persists, please contact %1 support on\r\n%2.");

namespace {

const QString kYes = QStringLiteral("Y");
constexpr int kOkBox = 0, kYesNoBox = 4;

// A word for the shell, quoted whatever it holds.
QString ShellWord(const QString& word) {
  // Wraps the word in single quotes and turns each quote inside it into '\'' (close, escaped
  // quote, reopen), so it's becomes 'it'\''s' and the shell reads it back as one word, spaces and
  // all.
  return u'\'' + QString(word).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// What the installation's owner runs to install the update files this user downloaded: the installation's own
// updater, acting for this user.
QString AdministratorsCommand(const QString& updater, const QStringList& files) {
  // When getpwuid finds no entry, the numeric user id stands in for the name. The result has the
  // form 'updater' -o 'user' -u 'a.upd' -u 'b.upd', with one -u pair per update file in list
  // order.
  const passwd* me = getpwuid(getuid());
  QStringList words{ShellWord(updater), QStringLiteral("-o"),
                    ShellWord(me ? QString::fromLocal8Bit(me->pw_name) : QString::number(getuid()))};
  for (const QString& file : files)
    words << QStringLiteral("-u") << ShellWord(file);
  return words.join(u' ');
}

// The nearest folder at or above the path's folder that exists.
QString NearestExistingFolder(const QString& path) {
  // Climbs from the path's own folder until an existing folder is found. For /opt/v/new/sub/f.dat
  // where only /opt/v exists, the result is /opt/v. The loop stops where path() returns its own
  // input, as "/" or "." do, even if that folder does not exist.
  QString folder = QFileInfo(path).path();
  while (!QFileInfo(folder).isDir()) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) break;
    folder = parent;
  }
  return folder;
}

// Returns the first folder, in element order, that IsAccessDenied reports for the given readWrite
// flag, or empty when none is denied; elements without a DESTINATION are skipped.
QString DeniedFolder(const TXMLElement* root, const QString& element, bool readWrite) {
  for (const TXMLElement* e = root->GetFirstElementByName(element); e; e = root->GetNextElementByName(e)) {
    const QString destination = UpdatePathToNative(e->GetAttribute(QStringLiteral("DESTINATION")));
    if (destination.isEmpty()) continue;
    const QString folder = NearestExistingFolder(destination);
    if (IsAccessDenied(folder, readWrite)) return folder;
  }
  return {};
}

// What the hand-over found in the list.
struct THandOverList {
  QStringList files; // the update files to apply, in list order
  bool notReady = false;
  QString needsRights;        // what needs rights the user lacks
  QString updater;            // the updater program to start
  bool updaterCached = false; // the updater is the copy an update brought
  QString untrusted;          // why a downloaded updater may not run
  QString refused, refusal;   // an update its publisher did not sign as it stands, and why
};

} // namespace

// The checks run in order and the first hit wins: FILE destinations checked with readWrite false,
// then DELETE destinations with true, then the value of the first COMMAND whose ELEVATED starts
// with Y in either case. It returns empty when nothing needs more rights.
QString NeedsElevation(const TXMLElement* root) {
  QString denied = DeniedFolder(root, QStringLiteral("FILE"), false);
  if (denied.isEmpty()) denied = DeniedFolder(root, QStringLiteral("DELETE"), true);
  if (!denied.isEmpty()) return denied;
  for (const TXMLElement* e = root->GetFirstElementByName(QStringLiteral("COMMAND")); e;
       e = root->GetNextElementByName(e))
    if (e->GetAttribute(QStringLiteral("ELEVATED")).startsWith(u'Y', Qt::CaseInsensitive)) return e->Value();
  return {};
}

QString TUpdate::xlate(const QString& text) const {
  // Without a translator the text comes back unchanged.
  return fXlator ? fXlator->Xlate(text) : text;
}

bool TUpdate::InstallUpdates(TUpdatePrompt prompt, bool restart, TForm* aForm) {
  const QString program = GetParam(0);
  const QFileInfo programFile(program);
  THandOverList list;
  // The updater installed beside the program: for /opt/v/velmora it is /opt/v/velmoraUpdate. It
  // stays the path shown in the administrator's command even when a cached copy replaces
  // list.updater below.
  const QString installedUpdater =
      programFile.path() + u'/' + programFile.completeBaseName() + QStringLiteral("Update");
  list.updater = installedUpdater;
  LogIf(llUpdates, QStringLiteral("UpdateProgram: ") + list.updater);
  LogIf(llUpdates, QStringLiteral("Install Updates: Enter Monitor"));
  {
    // Everything read from the documents is gathered into list while the monitor is held; the lock
    // is released before any message box is shown.
    std::lock_guard lock(fListMonitor);
    LogIf(llUpdates, QStringLiteral("Install Updates: Enter Monitor OK"));
    // Every listed update file is vouched for before any single update's Refusal is asked.
    TSignedUpdates signedUpdates(fPublicKey, Installation());
    for (const TAvailableUpdate& entry : fAvailableUpdates)
      signedUpdates.Vouch(UpdateRoot(*entry.document)->GetAttribute(QStringLiteral("FILENAME")));
    for (const TAvailableUpdate& entry : fAvailableUpdates) {
      const TXMLElement* root = UpdateRoot(*entry.document);
      const TXMLElement* status = root->GetFirstElementByName(QStringLiteral("STATUS"));
      // Installed updates are skipped, but a single update that is not fully downloaded marks the
      // list not ready, and then nothing is installed at all.
      if (status && status->GetAttribute(QStringLiteral("INSTALLED")) == kYes) continue;
      if (!status || status->GetAttribute(QStringLiteral("DOWNLOADED")) != kYes) {
        list.notReady = true;
        continue;
      }
      const QString updateFile = root->GetAttribute(QStringLiteral("FILENAME"));
      list.files << updateFile;
      // Only the first refused update and its reason are kept; the same holds for needsRights
      // below.
      if (list.refused.isEmpty()) {
        list.refusal = signedUpdates.Refusal(updateFile, root);
        if (!list.refusal.isEmpty()) list.refused = updateFile;
      }
      if (list.needsRights.isEmpty()) list.needsRights = NeedsElevation(root);
      for (const TXMLElement* f = root->GetFirstElementByName(QStringLiteral("FILE")); f;
           f = root->GetNextElementByName(f)) {
        const QString destination = UpdatePathToNative(f->GetAttribute(QStringLiteral("DESTINATION")));
        LogIf(llUpdates, QStringLiteral("Update Destination: ") + destination);
        // Only a FILE that would overwrite the updater is of interest here.
        if (destination != list.updater) continue;
        // A new updater comes with this update: its verified copy in the cache runs instead.
        try {
          // A payload path the cache refuses leaves the updater untrusted instead of ending the
          // hand-over.
          list.updater = UpdatePayloadPath(QFileInfo(updateFile).path(), root, f->GetAttribute(QStringLiteral("URL")));
        } catch (const EUpdatePath& refused) {
          list.untrusted = refused.Message();
          continue;
        }
        list.updaterCached = true;
        LogIf(llUpdates, QStringLiteral("UpdateProgram: ") + list.updater);
        QString why;
        // The cached copy must match the FILE's description and pass IsPrivateFile; either failure
        // records why in untrusted.
        if (!UpdatePayloadMatches(list.updater, f))
          list.untrusted = list.updater + QStringLiteral(": not the file the update describes");
        else if (!IsPrivateFile(list.updater, &why))
          list.untrusted = why;
      }
    }
  }
  // Callers translate the body themselves; the box translates the title and always adds
  // mbPlainBody.
  const auto box = [&](const QString& body, const QString& title, int flags) {
    return ShowMessageBox(body, xlate(title), flags | mbPlainBody, 1, aForm);
  };
  bool started = false;
  // The checks below run in a fixed order, and only the first that applies shows its message: not
  // ready or empty, then an unsigned update, then missing rights, then an untrusted updater. Only
  // after all of these may the updater start.
  if (list.notReady || list.files.isEmpty()) {
    // upIfUpdates stays silent when there is nothing to install; any other prompt says so.
    if (prompt != upIfUpdates)
      box(xlate(QStringLiteral("There are no updates to do.\r\n\r\nPlease try again another time.")),
          QStringLiteral("No updates to do"), kOkBox);
  } else if (!list.refused.isEmpty()) {
    LogIf(llUpdates, QStringLiteral("Update refused: ") + list.refused + QStringLiteral(": ") + list.refusal);
    box(xlate(UpdateMessages::kNotSigned).arg(list.refused, list.refusal), QStringLiteral("Update refused"), kOkBox);
  } else if (!list.needsRights.isEmpty()) {
    // With rights lacking, nothing starts; the user is shown the command the installation's owner
    // would run instead.
    const QString command = AdministratorsCommand(installedUpdater, list.files);
    LogIf(llUpdates,
          QStringLiteral("Updates needs elevation: ") + list.needsRights + QStringLiteral("; as root: ") + command);
    box(xlate(UpdateMessages::kNeedsRights).arg(list.needsRights, command),
        QStringLiteral("Administrator permission required"), kOkBox);
  } else if (!list.untrusted.isEmpty()) {
    LogIf(llUpdates, QStringLiteral("Update program refused: ") + list.untrusted);
    box(xlate(UpdateMessages::kUntrustedProgram).arg(list.untrusted), QStringLiteral("Cannot run update program"),
        kOkBox);
  } else if (prompt == upNever ||
             box(xlate(QStringLiteral("Updates are ready to be installed.\r\n\r\nDo you want to install them now?")),
                 QStringLiteral("Updates ready"), kYesNoBox) == mrYes) {
    // Reached with upNever without asking, or after the user answers Yes.
    LogIf(llUpdates, QStringLiteral("Installing Updates: %1").arg(list.files.size()));
    LogIf(llUpdates, QStringLiteral("Updates going ahead"));
    TUpdaterCommand command;
    command.waitProgram = program;
    // With restart, the updater is told to run this program again with its current parameters once
    // it is done.
    if (restart) {
      command.executeAfter = program;
      command.executeParams = CommandLineParams();
    }
    command.defaultDestination = fProgramFolder;
    command.dataFolder = fDataFolder;
    command.appName = GetVersionInfoString(QStringLiteral("ProductName"));
    command.installingVersion = GetProgramVersion(QStringLiteral("1111"), false);
    command.updatesToDo = list.files;
    const QStringList arguments = UpdaterArguments(command);
    LogIf(llUpdates, QStringLiteral("Update cmd:") + arguments.join(u' '));
    // The download leaves the copy an update brings as a plain file; checked, it may run (by this user alone).
    if (list.updaterCached)
      QFile::setPermissions(list.updater, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The cached copy, if one was accepted, runs in place of the installed updater.
    started = RestartProgram(list.updater, false, arguments);
    if (!started)
      box(xlate(UpdateMessages::kCannotRun)
              .arg(GetVersionInfoString(QStringLiteral("ProductName")),
                   GetVersionInfoString(QStringLiteral("SupportPhone"))),
          QStringLiteral("Cannot run update program"), kOkBox);
  }
  // A started updater requests closing this program, since the updater waits for it to end.
  fCloseRequested = started;
  // The log records -1 when the updater started and 0 otherwise.
  LogIf(llUpdates, QStringLiteral("Installing Updates: End %1").arg(started ? -1 : 0));
  return started;
}
