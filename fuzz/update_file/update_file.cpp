// An update file over arbitrary bytes, as the updater applies it. The bytes are the update file in the update
// cache ("@ROOT@" in them stands for the folder that holds the program, data, cache and outside folders); beside it
// lies the signed description of one update, which puts new.dat (downloaded into the cache) in the data folder and
// deletes old.dat there. Each input is applied twice: under a signature that is not its publisher's, and under the
// genuine one. Invariants:
//  - not the publisher's signature: nothing changes on disk, not even the update file, and nothing runs;
//  - the genuine signature: the folders change at most as the description says (new.dat with the downloaded bytes,
//    old.dat gone, the update file's progress written back), and nothing runs, whatever the update file asks;
//  - no error escapes but the program's own;
//  - nothing outside the folder changes: the deletions go to a trash inside it, never to the trash that the system
//    keeps at the top of the folder's file system for files outside the home.
// Before that, the helpers of the update file: its name, its dates and the confinement of every path it names.
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/TestPublisher.h"
#include "updater/ApplyUpdate.h"
#include "updater/InstalledUpdates.h"
#include "fuzz/MemoryFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QStorageInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

const QByteArray kPayload = "the new data file";
const QByteArray kOld = "the old data file";
const QString kStem = QStringLiteral("Velmora1.120261214000000");

// The update's signed description: new.dat put in the data folder, old.dat deleted there.
QByteArray Description(const QString& product) {
  return QStringLiteral("<UPDATE PRODUCT=\"%1\" VERSION=\"1.1\" DATE=\"20261214000000\"><DESCRIPTION>x</DESCRIPTION>"
                        "<FILE URL=\"https://updates.example/v/new.dat\" DESTINATION=\"%basepath%\\new.dat\" "
                        "FILESIZE=\"%2\" MD5=\"%3\" DATE=\"20261214000000\"/>"
                        "<DELETE DESTINATION=\"%basepath%\\old.dat\"/></UPDATE>")
      .arg(product)
      .arg(kPayload.size())
      .arg(QString::fromLatin1(QCryptographicHash::hash(kPayload, QCryptographicHash::Md5).toHex()))
      .toUtf8();
}

// Every entry below the folder: a folder, a link's target or a file's bytes, by path.
std::map<QString, QByteArray> Tree(const QString& folder) {
  std::map<QString, QByteArray> tree;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    QFile file(info.filePath());
    tree[info.filePath()] = info.isSymLink()                 ? "link " + QFile::encodeName(info.symLinkTarget())
                            : info.isDir()                   ? QByteArray("folder")
                            : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                             : QByteArray("unreadable");
  }
  return tree;
}

struct TFolders {
  TMemoryFolder temporary{QStringLiteral("update_file")};
  QString root = QFileInfo(temporary.path()).canonicalFilePath();
  QString program = root + "/program", data = root + "/data", cache = root + "/cache", home = root + "/home";
  QString updateFile = cache + u'/' + kStem + ".upd";
  QByteArray description = Description(GetVersionInfoString(QStringLiteral("ProductName")));
  QByteArray signature = SignAsTestPublisher(description);

  TFolders() {
    if (GetVersionInfoString(QStringLiteral("ProductName")).isEmpty()) {
      std::fprintf(stderr, "this program carries no product name\n");
      std::abort();
    }
    // Deletions go to a trash of this folder's own: the home's, which the files deleted share a file system with.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
  }
  // The trash folders at the top of the folder's file system, which must stay as they are.
  QStringList SystemTrash() const {
    const QString top = QStorageInfo(root).rootPath();
    const QString uid = QString::number(getuid());
    return {top + "/.Trash-" + uid, top + "/.Trash/" + uid};
  }
  // The folders as the download leaves them, the update file holding the bytes, its description signed as given.
  void Lay(const QByteArray& updateText, const QByteArray& descriptionSignature) const {
    QDir(root).removeRecursively();
    for (const QString& folder : {program, data, cache + u'/' + kStem, root + "/outside", home})
      QDir().mkpath(folder);
    WriteFileAtomic(data + "/old.dat", kOld);
    WriteFileAtomic(root + "/outside/keep.dat", kOld);
    WriteFileAtomic(cache + u'/' + kStem + "/new.dat", kPayload);
    WriteFileAtomic(updateFile, updateText);
    StoreSignedDescription(updateFile, description, descriptionSignature);
  }
};

[[noreturn]] void Fail(const char* what, const QString& path) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(path));
  std::abort();
}

// Applies the update file as the updater does; stops the run before a command would run.
void Apply(const TFolders& f) {
  TUpdaterCommand command;
  command.defaultDestination = f.program;
  command.dataFolder = f.data;
  command.installingVersion = QStringLiteral("1.2.3.4");
  TUpdateApplier applier(command, TestPublisherPublicKey());
  applier.OnAddMessage = [](const QString& text) {
    if (text.startsWith(QStringLiteral("Running: "))) Fail("a command the publisher did not sign would run", text);
  };
  applier.Vouch({f.updateFile});
  try {
    applier.Apply(f.updateFile);
  } catch (const Exception&) {
  }
}

void Helpers(const QByteArray& bytes) {
  TMemoryStream stream(bytes);
  TXML doc;
  try {
    doc.XMLFromStream(stream);
  } catch (const Exception&) {
    return;
  }
  const TXMLElement* root = UpdateRoot(doc);
  if (!root) return;
  UpdateFileStem(root);
  IsUpdateProductText(root->GetAttribute(QStringLiteral("PRODUCT")));
  IsUpdateVersionText(root->GetAttribute(QStringLiteral("VERSION")));
  IsUpdateDateText(root->GetAttribute(QStringLiteral("DATE")));
  for (int i = 0; i < root->ElementCount(); ++i) {
    const TXMLElement* e = root->GetElement(i);
    try {
      ParseUpdateDate(e->GetAttributeEx(QStringLiteral("DATE")));
    } catch (const EConvertError&) {
    }
    const QString destination = e->GetAttribute(QStringLiteral("DESTINATION"));
    try {
      ConfineUpdatePath(destination, QStringLiteral("/usr/bin"), QStringLiteral("/tmp"));
    } catch (const EUpdatePath&) {
    }
    IsProgramFile(destination, QStringLiteral("/usr/bin"));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static const TFolders f;
  static const QStringList systemTrash = f.SystemTrash();
  const auto trashNow = [] {
    std::map<QString, QByteArray> now;
    for (const QString& trash : systemTrash) {
      now[trash] = QFileInfo::exists(trash) ? "folder" : "none";
      now.merge(Tree(trash));
    }
    return now;
  };
  const std::map<QString, QByteArray> trashBefore = trashNow();
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Helpers(bytes);
  bytes.replace("@ROOT@", QFile::encodeName(f.root));

  QByteArray forged = f.signature;
  forged[0] = char(forged[0] ^ 1);
  f.Lay(bytes, forged);
  std::map<QString, QByteArray> before = Tree(f.root);
  Apply(f);
  if (Tree(f.root) != before) Fail("changed under a forged signature", f.root);

  f.Lay(bytes, f.signature);
  before = Tree(f.root);
  Apply(f);
  const std::map<QString, QByteArray> after = Tree(f.root);
  const auto allowed = [&](const QString& path, const QByteArray* now) {
    // The installation's record of what a run as root installed.
    if (path.startsWith(f.home + u'/') || path == f.updateFile || path == InstalledUpdatesFile(f.program)) return true;
    if (path == f.data + "/new.dat") return !now || *now == kPayload;
    const auto was = before.find(path);
    if (path == f.data + "/old.dat") return !now || (was != before.end() && *now == was->second);
    return was != before.end() && now && *now == was->second;
  };
  for (const auto& [path, content] : after)
    if (!allowed(path, &content)) Fail("placed or changed what its publisher did not sign", path);
  for (const auto& [path, content] : before)
    if (after.count(path) == 0 && !allowed(path, nullptr)) Fail("removed what its publisher did not sign", path);
  if (trashNow() != trashBefore) Fail("moved a file into the system's trash", systemTrash.join(", "));
  return 0;
}
