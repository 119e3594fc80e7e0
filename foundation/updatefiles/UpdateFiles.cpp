/*
 * Reads and writes the XML record of an update, and derives names and dates from its root's
 * attributes. Reading a file or bytes loads the document and then stamps the root with a FILENAME
 * attribute holding the absolute path. SaveUpdateXML later writes back to that path. It takes the
 * attribute off for the write and puts it back afterwards, even when writing throws, so the stored
 * file never holds it. nameRoot and SaveUpdateXML find the root through UpdateRoot, so a document
 * without elements is left untouched.
 */
#include "foundation/updatefiles/UpdateFiles.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QDate>
#include <QFileInfo>

namespace {

const QString kFileName = QStringLiteral("FILENAME");

// Parses a fixed-width slice. A slice that is short, empty or not a number gives the fallback, so
// a text of only four digits takes month 1, day 1 and time 0:00:00.
int DatePart(const QString& text, int from, int length, int fallback) {
  bool ok = false;
  const int value = text.mid(from, length).toInt(&ok);
  return ok ? value : fallback;
}

void nameRoot(const TXML& document, const QString& path) {
  if (TXMLElement* root = UpdateRoot(document)) root->SetAttribute(kFileName, QFileInfo(path).absoluteFilePath());
}

} // namespace

QString UpdateRootName(const QString& mode) {
  return mode == QStringLiteral("I") ? QStringLiteral("INSTALL") : QStringLiteral("UPDATE");
}

QString UpdateFileStem(const TXMLElement* root) {
  const QString version = root->GetAttribute(QStringLiteral("VERSION"));
  const QString date = root->GetAttribute(QStringLiteral("DATE"));
  // For VERSION 5 and DATE D, an INSTALL root gives "Initial5-D" and ignores PRODUCT. Any other
  // root gives PRODUCT + "5" + D, with no separator.
  if (root->Name() == QStringLiteral("INSTALL")) return QStringLiteral("Initial") + version + u'-' + date;
  return root->GetAttribute(QStringLiteral("PRODUCT")) + version + date;
}

TDateTime ParseUpdateDate(const QString& text) {
  const int year = DatePart(text, 0, 4, 2000), month = DatePart(text, 4, 2, 1), day = DatePart(text, 6, 2, 1);
  const int hour = DatePart(text, 8, 2, 0), minute = DatePart(text, 10, 2, 0), second = DatePart(text, 12, 2, 0);
  // QDate::isValid rejects a month 13 or a day 30 in February. The time parts need their own
  // bounds. A non-numeric part has already become 0, so only values that are too large or negative
  // (such as "-1") fail here.
  if (!QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59)
    throw EConvertError(QStringLiteral("Invalid update date '%1'").arg(text));
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0);
}

TXMLElement* UpdateRoot(const TXML& document) {
  return document.ElementCount() > 0 ? document.GetElement(0) : nullptr;
}

void ReadUpdateXML(TXML& document, const QString& path) {
  document.XMLFromFile(path);
  nameRoot(document, path);
}

void ReadUpdateXML(TXML& document, const QString& path, const QByteArray& bytes) {
  TMemoryStream stream(bytes);
  document.XMLFromStream(stream);
  nameRoot(document, path);
}

void SaveUpdateXML(TXML& document) {
  TXMLElement* root = UpdateRoot(document);
  if (!root) return;
  const QString path = root->GetAttribute(kFileName);
  if (path.isEmpty()) return;
  // FILENAME only records in memory where the document came from. Removing it before the write
  // keeps it out of the file, and restoring it on both paths lets the same document be saved
  // again.
  root->clearAttribute(kFileName);
  try {
    document.XMLToFile(path);
  } catch (...) {
    root->SetAttribute(kFileName, path);
    throw;
  }
  root->SetAttribute(kFileName, path);
}
