// A program folder, a data folder and an update cache in a temporary folder, with update files and
// their downloaded files written as the download leaves them, signed by the test publisher.
#pragma once

#include "../TestPublisher.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class UpdateFolders : public ::testing::Test {
protected:
  static constexpr const char* kStem = "Velmora1.120261214000000";

  UpdateFolders() {
    for (const char* f : {"program", "data", "cache", "outside"})
      QDir().mkpath(Path(f));
  }
  QString Path(const QString& name) const { return root.filePath(name); }
  static QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
  }
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A FILE element for a downloaded file of these bytes, as the update describes it.
  QString Payload(const QString& name, const QByteArray& bytes, const QString& destination,
                  const QString& extra = {}) const {
    WriteBytes(Path(QStringLiteral("cache/%1/%2").arg(QString::fromLatin1(kStem), name)), bytes);
    return QStringLiteral("<FILE URL=\"https://updates.example/v/%1\" DESTINATION=\"%2\" FILESIZE=\"%3\" MD5=\"%4\" "
                          "DOWNLOADED=\"Y\"%5/>")
        .arg(name, destination)
        .arg(bytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()), extra);
  }
  // The update file in the cache with these elements, with its signed description beside it.
  QString Update(const QString& body, const QString& product = QStringLiteral("Velmora"),
                 const QString& version = QStringLiteral("1.1")) const {
    const QString path = Path(QStringLiteral("cache/%1.upd").arg(QString::fromLatin1(kStem)));
    WriteTextFile(path, QStringLiteral("<UPDATE PRODUCT=\"%2\" VERSION=\"%3\" DATE=\"20261214000000\">"
                                       "<DESCRIPTION>x</DESCRIPTION><STATUS DOWNLOADED=\"Y\"/>%1</UPDATE>\r\n")
                            .arg(body, product, version));
    SignBeside(path);
    return path;
  }
  // An attribute of the update file's first element of that name, as stored.
  static QString Stored(const QString& updateFile, const QString& element, const QString& attribute) {
    TXML doc;
    ReadUpdateXML(doc, updateFile);
    const TXMLElement* e = UpdateRoot(doc)->GetFirstElementByName(element);
    return e ? e->GetAttribute(attribute) : QStringLiteral("(no element)");
  }

  QTemporaryDir root;
};
