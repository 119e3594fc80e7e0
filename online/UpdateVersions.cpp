// Description keys and the check that the initial download is complete.
#include "foundation/log/Log.h"
#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateClient.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFileInfo>

QString DescriptionKey(const QString& description) {
  const qsizetype colon = description.indexOf(u':');
  // Keeps one character before the first colon: "Fix C:\x" gives "C:\x", "ab:c" gives "b:c", and a
  // leading colon keeps the whole text.
  return colon < 0 ? description : description.mid(std::max<qsizetype>(0, colon - 1));
}

bool CheckInitialIfComplete(const QString& folder) {
  LogIf(llUpdates, QStringLiteral("CheckInitialIfComplete: ") + folder);
  const QString version = GetProgramVersion(QStringLiteral("1111"), true);
  constexpr int kMaxFiles = 1000;
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("Initial*.upd")}, QDir::Files, QDir::Name).mid(0, kMaxFiles);
  for (const QString& name : names) {
    LogIf(llUpdates, QStringLiteral("CheckInitialIfComplete spec: ") + name);
    // The search starts after "Initial", the 7 characters before the version; 11 is those 7 plus
    // ".upd".
    const qsizetype dash = name.indexOf(u'-', 7);
    // Example: "Initial2.5.1-x.upd" has its dash at 12 and gives "2.5.1"; "Initial2.5.upd" has no
    // dash and gives mid(7, 3), "2.5".
    const QString fileVersion = name.mid(7, dash < 0 ? name.size() - 11 : dash - 7);
    // The comparison uses the file version's part count, 3 for "2.5.1".
    const int parts = int(fileVersion.split(u'.').size());
    if (fileVersion.isEmpty() || CompareVersions(fileVersion, version, parts) != 0) continue;
    TXML document;
    try {
      ReadUpdateXML(document, QDir(folder).filePath(name));
    } catch (const std::exception&) {
      // An unreadable spec is skipped, not treated as a failure.
      continue;
    }
    const TXMLElement* root = document.GetFirstElementByName(QStringLiteral("INSTALL"));
    if (!root) continue;
    bool complete = true;
    // The loop stops at the first missing or wrongly sized destination. A spec with no FILE
    // elements stays complete.
    for (const TXMLElement* file = root->GetFirstElementByName(QStringLiteral("FILE")); file && complete;
         file = root->GetNextElementByName(file)) {
      const QFileInfo destination(NativePath(file->GetAttribute(QStringLiteral("DESTINATION"))));
      complete = destination.isFile() && destination.size() == UpdateFileSize(file);
      LogIf(llUpdates, QStringLiteral("CheckInitialIfComplete file: ") + destination.filePath() +
                           (complete ? QStringLiteral(" OK") : QStringLiteral(" failed")));
    }
    if (complete) return true;
  }
  return false;
}
