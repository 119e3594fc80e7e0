// Signed update descriptions: the signature itself, the key the installation trusts, and update files held
// against the description their publisher signed.
#include "../TestPublisher.h"
#include "../platform/TempHome.h"
#include "foundation/updatefiles/SignedUpdates.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UpdateSignature, OnlyThePublishersSignatureOfTheSameBytesVerifies) {
  const QByteArray text = "<UPDATE PRODUCT=\"Velmora\"/>";
  const QByteArray signature = SignAsTestPublisher(text);
  const QByteArray key = TestPublisherPublicKey();
  EXPECT_TRUE(VerifyUpdateSignature(text, signature, key));
  QByteArray flipped = signature;
  flipped[10] = char(flipped[10] ^ 1);
  struct {
    const char* what;
    QByteArray text, signature, key;
  } refused[] = {
      {"a byte more", text + ' ', signature, key},
      {"a bit of the signature", text, flipped, key},
      {"another key", text, signature, QByteArray::fromBase64(kShippedUpdateKey)},
      {"a short signature", text, signature.left(63), key},
      {"a long signature", text, signature + '\0', key},
      {"no key", text, signature, QByteArray()},
      {"no signature", text, QByteArray(), key},
  };
  for (const auto& c : refused)
    EXPECT_FALSE(VerifyUpdateSignature(c.text, c.signature, c.key)) << c.what;
}

TEST(UpdateSignature, TheInstallationsSettingNamesTheKeyElseTheShippedOneHolds) {
  TempHome home;
  const QByteArray shipped = QByteArray::fromBase64(kShippedUpdateKey);
  ASSERT_EQ(shipped.size(), 32);
  EXPECT_EQ(UpdatePublicKey(), shipped) << "no machine settings";
  TrustTestPublisher();
  EXPECT_EQ(UpdatePublicKey(), TestPublisherPublicKey());
  const QString hive = RegistryHiveFileName(HKEY_LOCAL_MACHINE);
  const QByteArray trusted = ReadFileBytes(hive, 1 << 16);
  for (const QByteArray& value : {QByteArray("\"short\""), QByteArray("\"@@@@\""), QByteArray("dword:00000001")}) {
    WriteFileAtomic(hive, QByteArray(trusted).replace("\"" + TestPublisherPublicKey().toBase64() + "\"", value));
    EXPECT_EQ(UpdatePublicKey(), shipped) << value.constData();
  }
  // Root takes the setting only from settings that root alone can change.
  if (geteuid() != 0) GTEST_SKIP() << "the settings of a program running as root need root";
  WriteFileAtomic(hive, trusted);
  QFile::setPermissions(hive, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther);
  EXPECT_EQ(UpdatePublicKey(), shipped) << "a hive others may write";
  QFile::setPermissions(hive, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(UpdatePublicKey(), TestPublisherPublicKey());
}

// A description, the update file the main program made of it, and their check.
class SignedUpdates : public ::testing::Test {
protected:
  SignedUpdates() {
    for (const char* f : {"program", "data", "cache"})
      QDir().mkpath(Path(f));
  }
  QString Path(const QString& name) const { return root.filePath(name); }
  QString Real(const QString& name) const {
    return QString(QFileInfo(Path(name)).canonicalFilePath()).replace('/', '\\');
  }
  // The description of an update with these elements, as published.
  static QByteArray Published(const QString& body, const QString& date = QStringLiteral("20261214000000")) {
    return QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"%1\"><DESCRIPTION>x</DESCRIPTION>%2"
                          "</UPDATE>")
        .arg(date, body)
        .toUtf8();
  }
  // Keeps the description (signed) in the cache with the update file the main program made of it.
  QString Keep(const QString& stem, const QByteArray& published, const QString& made) {
    const QString file = Path("cache/" + stem + ".upd");
    WriteTextFile(file, made);
    StoreSignedDescription(file, published, SignAsTestPublisher(published));
    return file;
  }
  // The refusal for the update file, every kept file vouched for first.
  QString Refusal(const QString& file, const QStringList& run = {}) {
    TSignedUpdates check(TestPublisherPublicKey(), Path("program"), Path("data"));
    for (const QString& f : run.isEmpty() ? QStringList{file} : run)
      check.Vouch(f);
    TXML document;
    ReadUpdateXML(document, file);
    return check.Refusal(file, UpdateRoot(document));
  }

  QTemporaryDir root;
};

TEST_F(SignedUpdates, WhatTheMainProgramMakesOfADescriptionPassesAndNothingMore) {
  const QString file = "<FILE URL=\"files/a.dat\" DESTINATION=\"%basepath%\\a.dat\" FILESIZE=\"3\" MD5=\"ab\"/>";
  const QString folderFile = "<FILE URL=\"b.dat?v=2\" DESTINATION=\"%BASEPATH%\" FILESIZE=\"2\" MD5=\"cd\"/>";
  const QString deletion = "<DELETE DESTINATION=\"%exepath%/old\\x.dll\"/>";
  const QString command = "<COMMAND>\"%exepath%/tool\" --clean %basepath%</COMMAND>";
  const QByteArray published = Published(file + folderFile + deletion + command);
  // As the main program stores it: destinations placed, URLs resolved, commands expanded, progress recorded.
  const auto made = [&](const QString& aDestination, const QString& aCommand, const QString& aMd5 = "AB",
                        const QString& bDestination = {}) {
    return QStringLiteral(
               "<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"20261214000000\" ISCURRENT=\"Y\">"
               "<DESCRIPTION>x</DESCRIPTION><FILE URL=\"https://u.example/d/files/a.dat\" DESTINATION=\"%1\" "
               "FILESIZE=\"3\" MD5=\"%3\" DOWNLOADED=\"Y\"/><FILE URL=\"https://u.example/d/b.dat?v=2\" "
               "DESTINATION=\"%4\" FILESIZE=\"2\" MD5=\"cd\"/><DELETE DESTINATION=\"%5\"/>"
               "<COMMAND>%2</COMMAND><STATUS DOWNLOADED=\"Y\"/></UPDATE>")
        .arg(aDestination, aCommand, aMd5, bDestination.isEmpty() ? Real("data") + "\\b.dat" : bDestination,
             Real("program") + "\\old\\x.dll");
  };
  const QString program = QFileInfo(Path("program")).canonicalFilePath();
  const QString expanded = "\"" + program + "/tool\" --clean " + Path("data") + "/";
  EXPECT_EQ(Refusal(Keep("ok", published, made(Real("data") + "\\a.dat", expanded))), "");
  struct {
    const char* what;
    QString made;
  } refused[] = {
      {"a data file in the program folder", made(Real("program") + "\\a.dat", expanded)},
      {"another name", made(Real("data") + "\\b.dat", expanded)},
      {"another file's content", made(Real("data") + "\\a.dat", expanded, "EF")},
      {"a folder file under another name", made(Real("data") + "\\a.dat", expanded, "AB", Real("data") + "\\c.dat")},
      {"a command added to", made(Real("data") + "\\a.dat", expanded + "; id")},
      {"a macro that runs a command", made(Real("data") + "\\a.dat", "\"$(id)/tool\" --clean " + Path("data"))},
  };
  for (const auto& c : refused)
    EXPECT_TRUE(Refusal(Keep(c.what, published, c.made)).startsWith("It asks for more than its publisher signed: "))
        << c.what;

  // Steps left out or added, and another update.
  const QString base = made(Real("data") + "\\a.dat", expanded);
  EXPECT_EQ(Refusal(Keep("less", published, QString(base).replace(QRegularExpression("<COMMAND>.*</COMMAND>"), ""))),
            "It leaves out steps its publisher signed.");
  EXPECT_EQ(Refusal(Keep("more", published, QString(base).replace("<STATUS", "<COMMAND>id</COMMAND><STATUS"))),
            "It asks for more than its publisher signed: COMMAND \"id\".");
  EXPECT_EQ(Refusal(Keep("date", published, QString(base).replace("20261214000000", "20261214000001"))),
            "It is not the update its publisher signed.");
}

TEST_F(SignedUpdates, ADescriptionWithoutItsPublishersSignatureVouchesForNothing) {
  const QByteArray published = Published("<COMMAND>echo</COMMAND>");
  const QString file = Keep("u", published, QString::fromUtf8(published));
  EXPECT_EQ(Refusal(file), "");
  const QString description = SignedDescriptionPath(file);
  WriteFileAtomic(description, QByteArray(published).replace("echo", "id"));
  EXPECT_TRUE(Refusal(file).startsWith("The signature of its description")) << Refusal(file).toStdString();
  QFile::remove(SignaturePath(description));
  EXPECT_TRUE(Refusal(file).startsWith("It has no description signed by its publisher beside it: "));
  QFile::remove(description);
  EXPECT_TRUE(Refusal(file).startsWith("It has no description signed by its publisher beside it: "));
}

TEST_F(SignedUpdates, AnEarlierUpdateMayTakeOverTheFileOfANewerOneOfTheRun) {
  // The main program gives an earlier update's FILE the attributes of a newer update's FILE for the same place.
  const QString destination = Real("data") + "\\a.dat";
  const QByteArray older =
      Published("<FILE URL=\"a.dat\" DESTINATION=\"%basepath%\\a.dat\" FILESIZE=\"1\" MD5=\"11\"/>", "20261201000000");
  const QByteArray newer =
      Published("<FILE URL=\"a.dat\" DESTINATION=\"%basepath%\\a.dat\" FILESIZE=\"2\" MD5=\"22\"/>");
  const QString taken =
      QStringLiteral("<FILE URL=\"https://u/a.dat\" DESTINATION=\"%1\" FILESIZE=\"2\" MD5=\"22\"/>").arg(destination);
  const QString olderFile =
      Keep("older", older, QString::fromUtf8(older).replace(QRegularExpression("<FILE[^>]*>"), taken));
  const QString newerFile =
      Keep("newer", newer, QString::fromUtf8(newer).replace(QRegularExpression("<FILE[^>]*>"), taken));
  EXPECT_EQ(Refusal(olderFile, {olderFile, newerFile}), "");
  EXPECT_TRUE(Refusal(olderFile).startsWith("It asks for more")) << "alone, nothing vouches for the newer file";
}

} // namespace
