// Version comparison, description keys and the check that the initial download is complete.
#include "foundation/log/Log.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "online/UpdateClient.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

bool IsNumber(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString WithoutLeadingZeros(const QString& s) {
  qsizetype i = 0;
  while (i + 1 < s.size() && s[i] == u'0')
    ++i;
  return s.mid(i);
}

bool IsZero(const QString& s) {
  return IsNumber(s) && WithoutLeadingZeros(s) == QStringLiteral("0");
}

QStringList Components(const QString& version, int parts) {
  QStringList c = version.isEmpty() ? QStringList() : version.split(u'.');
  if (parts > 0 && c.size() > parts) c = c.mid(0, parts);
  while (!c.isEmpty() && IsZero(c.last()))
    c.removeLast();
  return c;
}

int CompareComponents(const QString& a, const QString& b) {
  if (IsNumber(a) && IsNumber(b)) {
    const QString x = WithoutLeadingZeros(a), y = WithoutLeadingZeros(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
  }
  return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

int CompareVersions(const QString& a, const QString& b, int parts) {
  const QStringList x = Components(a, parts), y = Components(b, parts);
  for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
    if (const int c = CompareComponents(x[i], y[i])) return c < 0 ? -1 : 1;
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

QString DescriptionKey(const QString& description) {
  const qsizetype colon = description.indexOf(u':');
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
    const qsizetype dash = name.indexOf(u'-', 7);
    const QString fileVersion = name.mid(7, dash < 0 ? name.size() - 11 : dash - 7);
    const int parts = int(fileVersion.split(u'.').size());
    if (fileVersion.isEmpty() || CompareVersions(fileVersion, version, parts) != 0) continue;
    TXML document;
    try {
      ReadUpdateXML(document, QDir(folder).filePath(name));
    } catch (const std::exception&) {
      continue;
    }
    const TXMLElement* root = document.GetFirstElementByName(QStringLiteral("INSTALL"));
    if (!root) continue;
    bool complete = true;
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
