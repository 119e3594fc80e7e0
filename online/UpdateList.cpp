// The list of known updates: the local check of the update cache folder and the rules by which an
// update enters or leaves the list.
#include "foundation/log/Log.h"
#include "foundation/updatefiles/SignedUpdates.h"
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdateMacros.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateClient.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/VersionInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

// At most this many *.upd files are read per local check, the first ones in name order.
constexpr int kMaxUpdateFiles = 1000;

const QString kStatus = QStringLiteral("STATUS");
const QString kFile = QStringLiteral("FILE");
const QString kDate = QStringLiteral("DATE");
const QString kDestination = QStringLiteral("DESTINATION");
const QString kInstalled = QStringLiteral("INSTALLED");
const QString kDownloaded = QStringLiteral("DOWNLOADED");
const QString kYes = QStringLiteral("Y");

// Adds an empty STATUS to the root when it has none, so the caller always gets an element.
TXMLElement* StatusOf(TXMLElement* root) {
  TXMLElement* status = root->GetFirstElementByName(kStatus);
  return status ? status : root->NewElement(kStatus);
}

// Empty when the document has no root or the root has no STATUS.
QString StatusValue(const TAvailableUpdate& entry, const QString& name) {
  const TXMLElement* root = UpdateRoot(*entry.document);
  const TXMLElement* status = root ? root->GetFirstElementByName(kStatus) : nullptr;
  return status ? status->GetAttribute(name) : QString();
}

QString FirstToken(const QString& text) {
  return text.trimmed().section(u' ', 0, 0);
}

QString VersionText(const TFileVersion& v) {
  return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

// Why an update that is not installed is of no use here: one of another product, or one not newer than the
// version installed, is never offered (and nothing of it runs). Empty when it is wanted.
QString Unwanted(const TXMLElement* root, const TUpdateInstallation& installation) {
  // Roots other than UPDATE, and installed updates, are never refused here; only uninstalled
  // UPDATEs face the product and version tests.
  const TXMLElement* status = root->GetFirstElementByName(kStatus);
  if (root->Name() != QStringLiteral("UPDATE") || (status && status->GetAttribute(kInstalled) == kYes)) return {};
  const QString product = root->GetAttribute(QStringLiteral("PRODUCT"));
  if (product != installation.product) return QStringLiteral("an update of another product (%1)").arg(product);
  const QString version = FirstToken(root->GetAttribute(QStringLiteral("VERSION")));
  if (CompareVersions(version, installation.version, 0) <= 0)
    return QStringLiteral("version %1 is not newer than %2").arg(version, installation.version);
  return {};
}

} // namespace

// Empties the list and reports that before reading, so the dialog shows no stale rows during the
// scan.
void TUpdateThread::CheckLocalUpdate(const QString& mode) {
  u.freeList();
  Notify(unListChanged);
  const QString version = GetProgramVersion(QStringLiteral("1111"), false);
  const QDir folder(u.fDownloadFolder);
  const QStringList names = folder.entryList({QStringLiteral("*.upd")}, QDir::Files, QDir::Name);
  for (qsizetype i = 0; i < names.size() && i < kMaxUpdateFiles && !Terminated(); ++i) {
    auto document = std::make_unique<TXML>();
    try {
      ReadUpdateXML(*document, folder.filePath(names[i]));
    } catch (const std::exception&) {
      // A file that fails to parse is skipped; the scan goes on with the next name.
      continue; // an unreadable file is left alone
    }
    const TXMLElement* root = UpdateRoot(*document);
    const QString token = root ? FirstToken(root->GetAttribute(QStringLiteral("VERSION"))) : QString();
    // The update is offered only when CompareVersions, given the program version, the update's
    // first version word and 1, yields at most 0. It is added as not online, so its stored
    // deletions are dropped unread.
    if (!token.isEmpty() && CompareVersions(version, token, 1) <= 0) AddAvailableUpdate(document, mode, false);
  }
}

// Returns false when the destination is empty or not a regular file.
bool TUpdateThread::fileInstalled(const TXMLElement* file, const QString& mode, const QString& updateVersion) const {
  const QString destination = UpdatePathToNative(file->GetAttribute(kDestination));
  const QFileInfo info(destination);
  if (destination.isEmpty() || !info.isFile()) return false;
  // A program file counts by the version it carries: one refused at the same version is not offered again.
  if (IsProgramFile(destination, u.fProgramFolder))
    return CompareVersions(VersionText(ReadProgramFileVersion(destination)), updateVersion, 0) >= 0;
  // Any file whose contents match the description counts as in place.
  if (UpdatePayloadMatches(destination, file)) return true;
  // In mode "I" only a matching payload counts. In other modes, a file modified no earlier than
  // the FILE's DATE also counts.
  return mode != QStringLiteral("I") &&
         DateTimeFromQt(info.lastModified()) >= ParseUpdateDate(file->GetAttributeEx(kDate));
}

// Returns true only when the document was changed, and therefore saved. A missing root, a root not
// named for the current task, or an unwanted update returns false and leaves the list untouched.
bool TUpdateThread::AddAvailableUpdate(std::unique_ptr<TXML>& document, const QString& mode, bool online) {
  TXMLElement* root = UpdateRoot(*document);
  if (!root || root->Name() != UpdateRootName(CurrentTask)) return false;
  const TXMLElement* descriptionElement = root->GetFirstElementByName(QStringLiteral("DESCRIPTION"));
  QString description;
  if (descriptionElement)
    description = descriptionElement->Value().isEmpty() ? root->GetAttribute(QStringLiteral("DESCRIPTION"))
                                                        : descriptionElement->Value();
  const QString date = root->GetAttribute(kDate);
  const QString updateVersion = FirstToken(root->GetAttribute(QStringLiteral("VERSION")));
  if (const QString refusal = Unwanted(root, u.Installation()); !refusal.isEmpty()) {
    LogIf(llUpdates, QStringLiteral("Update %1 left out: %2").arg(UpdateFileStem(root), refusal));
    return false;
  }
  bool changed = false;
  {
    std::lock_guard lock(u.fListMonitor);
    auto& list = u.fAvailableUpdates;
    int index = 0;
    // Keeps the list sorted by the DATE text. The new entry goes after every entry whose DATE
    // compares equal or lower, so with dates A, B, B already listed, a new B gets index 3.
    while (index < int(list.size()) && UpdateRoot(*list[index].document)->GetAttribute(kDate).compare(date) <= 0)
      ++index;

    // Deletions the update asks for on arrival come from its signed description; in a stored file they are
    // left over from a failed save, or planted, and are dropped unread.
    for (TXMLElement* e = root->GetFirstElementByName(QStringLiteral("DELETE-IMMEDIATELY")); e;) {
      TXMLElement* next = root->GetNextElementByName(e);
      const QString destination = NativePath(e->GetAttribute(kDestination));
      if (online && !destination.isEmpty()) {
        try {
          const QString confined = ConfineUpdatePath(ExpandUpdateMacros(destination, u.fProgramFolder, u.fDataFolder),
                                                     u.fProgramFolder, u.fDataFolder);
          if (QFileInfo(confined).isFile()) DeleteFile(confined);
        } catch (const EUpdatePath& refused) {
          LogIf(llUpdates, refused.Message());
        }
      }
      // Each DELETE-IMMEDIATELY element is removed whether it was acted on or not, and its removal
      // forces a save.
      root->DeleteElement(e);
      changed = true;
      e = next;
    }

    // Adding a missing STATUS does not by itself mark the document changed.
    TXMLElement* status = StatusOf(root);
    // An update is in place when every file it brings is in place and it asks for nothing else (a deletion or a
    // command still has to run).
    if (status->GetAttribute(kInstalled) != kYes && !root->GetFirstElementByName(QStringLiteral("DELETE")) &&
        !root->GetFirstElementByName(QStringLiteral("COMMAND"))) {
      // The loop stops at the first file not in place. An update without FILE, DELETE or COMMAND
      // elements counts as installed.
      bool all = true;
      for (const TXMLElement* f = root->GetFirstElementByName(kFile); f && all; f = root->GetNextElementByName(f))
        all = fileInstalled(f, mode, updateVersion);
      if (all) {
        status->SetAttribute(kInstalled, kYes);
        changed = true;
      }
    }
    const bool installed = status->GetAttribute(kInstalled) == kYes;
    // An uninstalled update replaces every earlier, uninstalled entry whose description key
    // matches, ignoring case. Each removal adjusts the counters and moves the insertion index back
    // by one.
    if (!installed) {
      const QString key = DescriptionKey(description);
      for (int i = index - 1; i >= 0; --i) {
        if (DescriptionKey(list[i].description).compare(key, Qt::CaseInsensitive) != 0 ||
            StatusValue(list[i], kInstalled) == kYes)
          continue;
        if (StatusValue(list[i], kDownloaded) == kYes) --u.auDownloadedCount;
        list.erase(list.begin() + i);
        --u.auTotalCount;
        --index;
      }
    }
    // Records whether this copy came from the server (Y) or from the cache (Unknown).
    root->SetAttribute(QStringLiteral("ISCURRENT"), online ? kYes : QStringLiteral("Unknown"));
    // Each earlier FILE with the same DESTINATION takes over all attributes of this update's FILE,
    // including DOWNLOADED.
    for (const TXMLElement* f = root->GetFirstElementByName(kFile); f; f = root->GetNextElementByName(f))
      for (int i = 0; i < index; ++i) {
        TXMLElement* earlier = UpdateRoot(*list[i].document);
        for (TXMLElement* g = earlier->GetFirstElementByName(kFile); g; g = earlier->GetNextElementByName(g))
          if (g->GetAttribute(kDestination) == f->GetAttribute(kDestination)) g->Attributes() = f->Attributes();
      }
    // An installed update also counts as downloaded, which RemoveAvailableUpdate undoes the same
    // way.
    ++u.auTotalCount;
    if (installed) {
      ++u.auInstalledCount;
      ++u.auDownloadedCount;
    } else if (status->GetAttribute(kDownloaded) == kYes) {
      ++u.auDownloadedCount;
    }
    if (changed) SaveUpdateXML(*document);
    // The document moves into the list, so the caller's pointer is empty afterwards.
    list.insert(list.begin() + index, TAvailableUpdate{description, std::move(document)});
  }
  // The notification is sent after the monitor is released.
  Notify(unListChanged);
  return changed;
}

void TUpdateThread::RemoveAvailableUpdate(int index) {
  {
    std::lock_guard lock(u.fListMonitor);
    auto& list = u.fAvailableUpdates;
    // An index out of range changes nothing and sends no notification.
    if (index < 0 || index >= int(list.size())) return;
    if (StatusValue(list[index], kInstalled) == kYes) --u.auInstalledCount;
    if (StatusValue(list[index], kDownloaded) == kYes || StatusValue(list[index], kInstalled) == kYes)
      --u.auDownloadedCount;
    list.erase(list.begin() + index);
    --u.auTotalCount;
  }
  Notify(unListChanged);
}
