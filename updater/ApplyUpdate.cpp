#include "updater/ApplyUpdate.h"

#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/RunCommand.h"
#include "platform/sys/VersionInfo.h"
#include "updater/InstalledUpdates.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kYes = QStringLiteral("Y");
constexpr qint64 kCopyBuffer = 1024 * 1024;
constexpr int kDefaultCommandWait = 60;

// The version packed into 32 bits, a byte per part, as the log shows it.
QString PackedVersion(const QString& path) {
  const TFileVersion v = ReadProgramFileVersion(path);
  const uint32_t packed = uint32_t(v.major & 0xFF) << 24 | uint32_t(v.minor & 0xFF) << 16 |
                          uint32_t(v.release & 0xFF) << 8 | uint32_t(v.build & 0xFF);
  return QStringLiteral("%1").arg(packed, 8, 16, QLatin1Char('0')).toUpper();
}

bool Newer(const TFileVersion& a, const TFileVersion& b) {
  return a.ms() != b.ms() ? a.ms() > b.ms() : a.ls() > b.ls();
}

// What the updates must be made for: the folders of the command line, this build's product and the version of
// the main program in the program folder (none there: any version is newer).
TUpdateInstallation Installation(const TUpdaterCommand& command) {
  const TFileVersion v = ReadProgramFileVersion(command.defaultDestination + QStringLiteral("/Velmora"));
  return {command.defaultDestination, command.dataFolder, GetVersionInfoString(QStringLiteral("ProductName")),
          QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build)};
}

// Makes the folder and its missing parents, each rwxr-xr-x whatever the umask: what an update adds is for every
// user of the installation to read. False when it cannot be made.
bool MakeFolders(const QString& folder) {
  QStringList made;
  for (QString f = folder; !QFileInfo::exists(f) && f != QFileInfo(f).path(); f = QFileInfo(f).path())
    made.prepend(f);
  if (!ForceDirectories(folder)) return false;
  for (const QString& f : made)
    chmod(QFile::encodeName(f).constData(), 0755);
  return true;
}

void MarkInstalled(TXMLElement* e, const QString& version) {
  e->SetAttribute(QStringLiteral("INSTALLED"), kYes);
  e->SetAttribute(QStringLiteral("INSTALLINGVERSION"), version);
  e->clearAttribute(QStringLiteral("TOINSTALL"));
  e->clearAttribute(QStringLiteral("ERROR"));
}

} // namespace

TUpdateApplier::TUpdateApplier(const TUpdaterCommand& command, QByteArray publicKey)
    : fCommand(command), fInstallation(Installation(command)), fSigned(std::move(publicKey), fInstallation),
      fRoot(geteuid() == 0), fUser(fRoot ? UserActedFor(command) : std::nullopt),
      fHanded(fRoot, fUser ? &*fUser : nullptr) {}

std::optional<TInvokingUser> UserActedFor(const TUpdaterCommand& command, QString* why) {
  return command.forUser.isEmpty() ? InvokingUser(why) : NamedUser(command.forUser, why);
}

void TUpdateApplier::Vouch(const QStringList& updateFiles) {
  for (const QString& file : updateFiles)
    fSigned.Vouch(file, [this](const QString& path, int64_t maxSize) { return fHanded.Read(path, maxSize); });
}

const TInvokingUser* TUpdateApplier::changer(const QString& path) const {
  if (!fRoot) return nullptr;
  QString existing = path;
  struct stat st {};
  while (lstat(QFile::encodeName(existing).constData(), &st) != 0 && existing != QFileInfo(existing).path())
    existing = QFileInfo(existing).path();
  const auto owner = [&](const QString& entry) -> const TInvokingUser* {
    if (st.st_uid == 0) return nullptr;
    if (fUser && st.st_uid == fUser->uid) return &*fUser;
    throw EUpdatePath(QStringLiteral("Refused: %1: owned by another user").arg(entry));
  };
  if (existing == path) {
    owner(path); // the file itself may belong to root or the user alone
    existing = QFileInfo(path).path();
    if (lstat(QFile::encodeName(existing).constData(), &st) != 0)
      throw EUpdatePath(QStringLiteral("Refused: %1: cannot be read").arg(existing));
  }
  return owner(existing);
}

QString TUpdateApplier::tr(const QString& text) const {
  return Translate ? Translate(text) : text;
}

void TUpdateApplier::line(const QString& text) {
  if (OnAddMessage) OnAddMessage(text);
}

void TUpdateApplier::add(const QString& text, const QString& arg) {
  if (OnAddMessage) OnAddMessage(arg.isNull() ? tr(text) : tr(text).arg(arg));
}

void TUpdateApplier::append(const QString& text, const QString& arg) {
  if (OnAppendMessage) OnAppendMessage(arg.isNull() ? tr(text) : tr(text).arg(arg));
}

void TUpdateApplier::Apply(const QString& updateFile) {
  const auto unusable = [&](const QString& reason) {
    ++fErrors;
    fErrorLines << (reason.isEmpty() ? tr(QStringLiteral("%1: Error installing this update")).arg(updateFile)
                                     : QStringLiteral("%1: %2").arg(updateFile, reason));
  };
  TXML document;
  // The outcome written back, as the one who may change the update file.
  const auto save = [&] {
    try {
      const TActingAsUser as(changer(updateFile));
      SaveUpdateXML(document);
    } catch (const Exception& e) {
      line(e.Message());
      unusable(QString());
    }
  };
  TXMLElement *root = nullptr, *status = nullptr;
  try {
    const QByteArray bytes = fHanded.Read(updateFile, kMaxXMLFileSize);
    try {
      ReadUpdateXML(document, updateFile, bytes);
    } catch (const Exception&) {
      // The reader's message quotes the bytes where it stopped: of a file that is no update file, none are shown.
      add(QStringLiteral("%1 is not an update file."), updateFile);
    }
    root = UpdateRoot(document);
    if (root && root->Name() == QStringLiteral("UPDATE"))
      status = root->GetFirstElementByName(QStringLiteral("STATUS"));
  } catch (const EUpdatePath& refused) {
    line(refused.Message());
    return unusable(refused.Message());
  } catch (const Exception& e) {
    line(e.Message());
  }
  if (!status) return unusable(QString());
  if (status->GetAttribute(QStringLiteral("INSTALLED")) == kYes) return;
  // Nothing of an update runs or lands unless its publisher signed it so; the file is left as it is.
  if (const QString refusal = fSigned.Refusal(updateFile, root); !refusal.isEmpty()) {
    line(refusal);
    return unusable(refusal);
  }
  // Run as root, an update is applied once at a version of the installation, whatever its file says since.
  const QString update = UpdateFileStem(root);
  try {
    if (fRoot && UpdateInstalledAt(fCommand.defaultDestination, update, fInstallation.version)) {
      add(QStringLiteral("This update is installed already."));
      MarkInstalled(status, fCommand.installingVersion);
      return save();
    }
  } catch (const Exception& e) {
    line(e.Message());
    return unusable(QString());
  }

  TOutcome outcome;
  for (int i = 0; i < root->ElementCount(); ++i) {
    TXMLElement* e = root->GetElement(i);
    TDateTime date = 0;
    try {
      date = ParseUpdateDate(e->GetAttributeEx(QStringLiteral("DATE")));
    } catch (const EConvertError& bad) {
      line(bad.Message());
      return unusable(QString()); // the file is left as it was
    }
    if (e->Name() == QStringLiteral("FILE")) {
      if (e->GetAttribute(QStringLiteral("DOWNLOADED")) == kYes) fileStep(root, e, date, outcome);
    } else if (e->Name() == QStringLiteral("DELETE")) {
      deleteStep(e, outcome);
    } else if (e->Name() == QStringLiteral("COMMAND")) {
      if (!e->Value().isEmpty()) commandStep(e, outcome);
    }
  }
  if (outcome.complete) {
    MarkInstalled(status, fCommand.installingVersion);
    // Recorded before the update file says so: a run that ends in between leaves the update installed either way.
    try {
      if (fRoot) RecordInstalledUpdate(fCommand.defaultDestination, update, fInstallation.version);
    } catch (const Exception& e) {
      line(e.Message());
      unusable(QString());
    }
  } else {
    status->SetAttribute(QStringLiteral("ERROR"), outcome.error);
    fErrorLines << QStringLiteral("%1: %2").arg(updateFile, outcome.error);
  }
  save();
}

QString TUpdateApplier::resolve(const QString& destination, const QString& fileName) const {
  QString path = UpdatePathToNative(destination);
  if (path.isEmpty())
    path = fCommand.defaultDestination + u'/' + fileName;
  else if (!path.startsWith(u'/'))
    path = fCommand.defaultDestination + u'/' + path;
  if (!fileName.isEmpty() && QFileInfo(path).isDir()) path += u'/' + fileName;
  return ConfineUpdatePath(path, fCommand.defaultDestination, fCommand.dataFolder);
}

void TUpdateApplier::fileStep(TXMLElement* root, TXMLElement* file, TDateTime date, TOutcome& outcome) {
  const QString url = file->GetAttribute(QStringLiteral("URL"));
  add(QStringLiteral("Processing \"%1\" ..."), UpdatePayloadName(url));
  try {
    const QString source =
        UpdatePayloadPath(QFileInfo(root->GetAttribute(QStringLiteral("FILENAME"))).path(), root, url);
    // Read once, as the user would, into a copy of the updater's own: what was checked is what lands, whatever
    // becomes of the downloaded file meanwhile.
    const int64_t size = UpdateFileSize(file);
    const TPrivateCopy payload = fHanded.Copy(source, size);
    const QString md5 = file->GetAttribute(QStringLiteral("MD5"));
    if (md5.isEmpty() || payload.Size != size || payload.MD5.compare(md5, Qt::CaseInsensitive) != 0)
      throw Exception(source + QStringLiteral(": not the file the update describes"));
    const QString target = resolve(file->GetAttribute(QStringLiteral("DESTINATION")), QFileInfo(source).fileName());
    const bool program = IsProgramFile(target, fCommand.defaultDestination);
    const QFileInfo installed(target);
    if (fCommand.verbose > 0) {
      if (installed.exists())
        add(QStringLiteral("Old file: %1"),
            target + u' ' + PackedVersion(target) + u' ' + installed.lastModified().toString(Qt::ISODate));
      add(QStringLiteral("New file: %1"),
          source + u' ' + PackedVersion(payload.Path()) + u' ' + file->GetAttributeEx(QStringLiteral("DATE")));
      line(QString());
    }
    if (program && installed.exists() &&
        !Newer(ReadProgramFileVersion(payload.Path()), ReadProgramFileVersion(target))) {
      append(QStringLiteral("Not updating file: the one you have is already the latest version."));
    } else if (!program && installed.exists() && DateTimeFromQt(installed.lastModified()) >= date) {
      append(QStringLiteral("Not updating file: the one you have is not older."));
      outcome.complete = false;
    } else if (!writeFile(payload, target, program, date)) {
      outcome.complete = false;
      outcome.error = tr(QStringLiteral("Error copying file"));
      return;
    }
    MarkInstalled(file, fCommand.installingVersion);
  } catch (const Exception& e) {
    ++fErrors;
    outcome.complete = false;
    outcome.error = tr(QStringLiteral("Error applying update."));
    append(QStringLiteral("Error."));
    line(e.Message());
  }
}

bool TUpdateApplier::writeFile(const TPrivateCopy& payload, const QString& target, bool program, TDateTime date) {
  const QString folder = QFileInfo(target).path();
  const TActingAsUser as(changer(target));
  if (!MakeFolders(folder)) {
    add(QStringLiteral("Cannot create folder \"%1\""), folder);
    ++fErrors;
    return false;
  }
  add(QStringLiteral("Copying to \"%1\" ..."), folder);
  try {
    // A write that was killed left its temporary file beside the target.
    RemoveStaleTemporaries(target);
    // A new file in place of the old one: a running program keeps the file it started from.
    const bool replacing = QFileInfo::exists(target);
    TAtomicFileStream out(target);
    if (program || !replacing) out.SetMode(program ? 0755 : 0644);
    QByteArray buffer(kCopyBuffer, Qt::Uninitialized);
    int64_t copied = 0;
    while (copied < payload.Size) {
      const ssize_t n = pread(payload.Fd(), buffer.data(), size_t(buffer.size()), copied);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        throw EReadError(
            QStringLiteral("The checked copy of %1: %2")
                .arg(target, n < 0 ? QString::fromLocal8Bit(strerror(errno)) : QStringLiteral("cut short")));
      out.Write(buffer.constData(), n);
      copied += n;
    }
    out.Commit();
    const timespec when{DateTimeToQt(date).toSecsSinceEpoch(), 0};
    const timespec times[2] = {when, when};
    utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
  } catch (const Exception& e) {
    add(QStringLiteral("Could not write to \"%1\""), target);
    line(e.Message());
    ++fErrors;
    return false;
  }
  append(QStringLiteral("Done."));
  return true;
}

void TUpdateApplier::deleteStep(const TXMLElement* element, TOutcome& outcome) {
  const QString destination = element->GetAttribute(QStringLiteral("DESTINATION"));
  add(QStringLiteral("Deleting \"%1\" ... "), ExtractFileName(UpdatePathToNative(destination)));
  QString path;
  const TInvokingUser* user = nullptr;
  try {
    path = resolve(destination, QString());
    // The folders themselves are never deleted.
    for (const QString& folder : {fCommand.defaultDestination, fCommand.dataFolder})
      if (!folder.isEmpty() && path == QFileInfo(folder).canonicalFilePath())
        throw EUpdatePath(QStringLiteral("Update path refused (a folder updates go to): ") + path);
    user = changer(path);
  } catch (const EUpdatePath& refused) {
    append(QStringLiteral("%1 could not be deleted."), destination);
    line(refused.Message());
    ++fErrors;
    outcome.complete = false;
    outcome.error = tr(QStringLiteral("%1 could not be deleted.")).arg(destination);
    return;
  }
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    add(QStringLiteral("File \"%1\" not found."), path);
    return;
  }
  bool deleted = false;
  try {
    const TActingAsUser as(user);
    deleted = QFile::moveToTrash(path);
  } catch (const EActingAsUser& e) {
    line(e.Message());
  }
  if (deleted) {
    append(QStringLiteral("Done."));
    return;
  }
  append(QStringLiteral("%1 could not be deleted."), path);
  ++fErrors;
  outcome.complete = false;
  outcome.error = tr(QStringLiteral("%1 could not be deleted.")).arg(path);
}

void TUpdateApplier::commandStep(const TXMLElement* element, TOutcome& outcome) {
  const QString text = element->Value();
  // A command that quotes its program is shown as it is.
  if (text.startsWith(u'"'))
    add(QStringLiteral("Running: %1 ..."), text);
  else
    add(QStringLiteral("Running: \"%1\" ..."), text);
  bool ok = false;
  int wait = element->GetAttribute(QStringLiteral("WAIT")).toInt(&ok);
  if (!ok || wait <= 0) wait = kDefaultCommandWait;
  // Run as root, a command runs as the user who started the updater (or as root when nobody did).
  const TCommandResult result = RunCmd(text, wait, fUser ? &*fUser : nullptr);
  QString failure = result.failure;
  if (failure.isEmpty()) {
    line(result.output.trimmed());
    if (result.timedOut)
      failure = tr(QStringLiteral("The command did not end within %1 seconds and was stopped.")).arg(wait);
    else if (result.exitStatus != 0)
      failure = tr(QStringLiteral("The command failed (exit status %1).")).arg(result.exitStatus);
  }
  if (failure.isEmpty()) return;
  // The update is not installed: it is offered again.
  line(failure);
  ++fErrors;
  outcome.complete = false;
  outcome.error = failure;
}
