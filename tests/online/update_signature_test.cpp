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

// Tests signed update descriptions in three layers. VerifyUpdateSignature checks raw bytes, and
// UpdatePublicKey chooses between the machine setting and the shipped key. TSignedUpdates refuses
// any update file that differs from the description its publisher signed. The SignedUpdates
// fixture signs a published description as the test publisher and stores it beside a hand-made
// update file in the cache. It then has a TSignedUpdates for the installation vouch for the run's
// files and report its refusal text, where an empty text means the file passes. Cases compare the
// exact refusal or its opening words.
TEST(UpdateSignature, OnlyThePublishersSignatureOfTheSameBytesVerifies) {
  const QByteArray text = "<UPDATE PRODUCT=\"Velmora\"/>";
  const QByteArray signature = SignAsTestPublisher(text);
  const QByteArray key = TestPublisherPublicKey();
  EXPECT_TRUE(VerifyUpdateSignature(text, signature, key));
  QByteArray flipped = signature;
  // Flipping one bit at byte 10 keeps the length, so only the content check can refuse it.
  flipped[10] = char(flipped[10] ^ 1);
  // Each case changes one input from the passing call: the text, the signature's content or
  // length, or the key. An empty key or signature must also return false.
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

// With no machine settings the shipped 32-byte key holds. TrustTestPublisher writes the test key
// into the local machine hive, and any value there that is not a usable key falls back to the
// shipped one.
TEST(UpdateSignature, TheInstallationsSettingNamesTheKeyElseTheShippedOneHolds) {
  TempHome home;
  const QByteArray shipped = QByteArray::fromBase64(kShippedUpdateKey);
  ASSERT_EQ(shipped.size(), 32);
  EXPECT_EQ(UpdatePublicKey(), shipped) << "no machine settings";
  TrustTestPublisher();
  EXPECT_EQ(UpdatePublicKey(), TestPublisherPublicKey());
  const QString hive = RegistryHiveFileName(HKEY_LOCAL_MACHINE);
  const QByteArray trusted = ReadFileBytes(hive, 1 << 16);
  // Each value replaces the trusted key's quoted base64 in the hive file: a string too short for a
  // key, a string that is not base64, and a number instead of a string.
  for (const QByteArray& value : {QByteArray("\"short\""), QByteArray("\"@@@@\""), QByteArray("dword:00000001")}) {
    WriteFileAtomic(hive, QByteArray(trusted).replace("\"" + TestPublisherPublicKey().toBase64() + "\"", value));
    EXPECT_EQ(UpdatePublicKey(), shipped) << value.constData();
  }
  // Root takes the setting only from settings that root alone can change.
  if (geteuid() != 0) GTEST_SKIP() << "the settings of a program running as root need root";
  WriteFileAtomic(hive, trusted);
  // Once others may write the hive, root ignores it even though it still names the test key.
  QFile::setPermissions(hive, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther);
  EXPECT_EQ(UpdatePublicKey(), shipped) << "a hive others may write";
  // Restored to owner-only permissions, the same hive is taken again.
  QFile::setPermissions(hive, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(UpdatePublicKey(), TestPublisherPublicKey());
}

// A description, the update file the main program made of it, and their check.
class SignedUpdates : public ::testing::Test {
protected:
  // Creates the program, data and cache folders under the temporary root.
  SignedUpdates() {
    for (const char* f : {"program", "data", "cache"})
      QDir().mkpath(Path(f));
  }
  QString Path(const QString& name) const { return root.filePath(name); }
  // The canonical path with backslashes, the form the made update files use for destinations.
  QString Real(const QString& name) const {
    return QString(QFileInfo(Path(name)).canonicalFilePath()).replace('/', '\\');
  }
  // The description of an update with these elements, as published.
  static QByteArray Published(const QString& body, const QString& date = QStringLiteral("20261214000000"),
                              const QString& product = QStringLiteral("Velmora"),
                              const QString& version = QStringLiteral("1.1")) {
    // The arguments fill %1 to %4 as date, body, product, version, so each attribute gets its
    // value by number, not by position in the template.
    return QStringLiteral("<UPDATE PRODUCT=\"%3\" VERSION=\"%4\" DATE=\"%1\"><DESCRIPTION>x</DESCRIPTION>%2"
                          "</UPDATE>")
        .arg(date, body, product, version)
        .toUtf8();
  }
  // Keeps the description (signed) in the cache with the update file the main program made of it.
  QString Keep(const QString& stem, const QByteArray& published, const QString& made) {
    const QString file = Path("cache/" + stem + ".upd");
    WriteTextFile(file, made);
    // Stores the published bytes and their signature beside the update file, where the check looks
    // for them.
    StoreSignedDescription(file, published, SignAsTestPublisher(published));
    return file;
  }
  // The refusal for the update file, every kept file vouched for first.
  QString Refusal(const QString& file, const QStringList& run = {}) {
    // A new check per call, so nothing vouched in an earlier call carries over.
    TSignedUpdates check(TestPublisherPublicKey(), installation);
    // With no run given only the file itself is vouched for; vouching for a whole run lets its
    // files answer for each other.
    for (const QString& f : run.isEmpty() ? QStringList{file} : run)
      check.Vouch(f);
    TXML document;
    ReadUpdateXML(document, file);
    // The file is read back from disk, so what Keep wrote is what gets judged.
    return check.Refusal(file, UpdateRoot(document));
  }

  QTemporaryDir root;
  TUpdateInstallation installation{Path("program"), Path("data"), "Velmora", "1.0.0.0"};
};

// made renders the update file as the main program would store it. Its arguments change the first
// FILE's destination, the command, the first MD5 and the second FILE's destination. The MD5 "AB"
// still matches the signed "ab".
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
  // Commands carry the canonical folders with slashes, unlike the backslash form of destinations.
  const QString program = QFileInfo(Path("program")).canonicalFilePath();
  const QString data = QFileInfo(Path("data")).canonicalFilePath();
  const QString expanded = "\"" + program + "/tool\" --clean " + data;
  // The faithful rendering passes with an empty refusal.
  EXPECT_EQ(Refusal(Keep("ok", published, made(Real("data") + "\\a.dat", expanded))), "");
  // Each entry changes one thing from the faithful file, and every one must be refused as asking
  // for more than its publisher signed.
  struct {
    const char* what;
    QString made;
  } refused[] = {
      {"a data file in the program folder", made(Real("program") + "\\a.dat", expanded)},
      {"another name", made(Real("data") + "\\b.dat", expanded)},
      {"another file's content", made(Real("data") + "\\a.dat", expanded, "EF")},
      {"a folder file under another name", made(Real("data") + "\\a.dat", expanded, "AB", Real("data") + "\\c.dat")},
      // Commands: each macro is this installation's folder, and nothing else.
      {"another program folder",
       made(Real("data") + "\\a.dat", "\"" + root.filePath("evil") + "/tool\" --clean " + data)},
      {"a macro's text changed", made(Real("data") + "\\a.dat", "\"" + program + "/tool\" --clean x")},
      {"a folder below the macro's",
       made(Real("data") + "\\a.dat", "\"" + program + "/tool\" --clean " + data + "/sub")},
      {"the macros left as signed", made(Real("data") + "\\a.dat", "\"%exepath%/tool\" --clean %basepath%")},
      {"a command added to", made(Real("data") + "\\a.dat", expanded + "; id")},
      {"a macro that runs a command", made(Real("data") + "\\a.dat", "\"$(id)/tool\" --clean " + data)},
  };
  for (const auto& c : refused)
    EXPECT_TRUE(Refusal(Keep(c.what, published, c.made)).startsWith("It asks for more than its publisher signed: "))
        << c.what;

  // Steps left out or added, and another update.
  const QString base = made(Real("data") + "\\a.dat", expanded);
  // Dropping the COMMAND leaves out a signed step and gets its own message.
  EXPECT_EQ(Refusal(Keep("less", published, QString(base).replace(QRegularExpression("<COMMAND>.*</COMMAND>"), ""))),
            "It leaves out steps its publisher signed.");
  // An extra COMMAND is refused with its text named in the message.
  EXPECT_EQ(Refusal(Keep("more", published, QString(base).replace("<STATUS", "<COMMAND>id</COMMAND><STATUS"))),
            "It asks for more than its publisher signed: COMMAND \"id\".");
  // A DATE one second later is refused as another update, not as an extra step.
  EXPECT_EQ(Refusal(Keep("date", published, QString(base).replace("20261214000000", "20261214000001"))),
            "It is not the update its publisher signed.");
}

// A macro with no folder for this installation, here %prespath%, must stay exactly as signed;
// putting a path in its place is refused.
TEST_F(SignedUpdates, AMacroTheInstallationCannotNameInACommandLeavesNothingToRun) {
  const QByteArray published = Published("<COMMAND>\"%exepath%/tool\" %prespath%</COMMAND>");
  const QString program = QFileInfo(Path("program")).canonicalFilePath();
  const auto stored = [&](const QString& command) {
    return Keep("u", published,
                QString::fromUtf8(published).replace(QRegularExpression("<COMMAND>.*</COMMAND>"),
                                                     "<COMMAND>" + command + "</COMMAND>"));
  };
  EXPECT_EQ(Refusal(stored("\"" + program + "/tool\" %prespath%")), "") << "a macro of no folder stays as signed";
  EXPECT_NE(Refusal(stored("\"" + program + "/tool\" " + Path("data"))), "");
  // A program folder whose name the shell would read as a command.
  ASSERT_TRUE(QDir().mkpath(Path("tool$(id)")));
  // Changing programFolder after construction changes what %exepath% must expand to in the next
  // Refusal call.
  installation.programFolder = Path("tool$(id)");
  const QString odd = QFileInfo(Path("tool$(id)")).canonicalFilePath();
  // Even the exact expansion is refused when the folder name holds shell syntax, so no command is
  // left to run.
  EXPECT_TRUE(Refusal(stored("\"" + odd + "/tool\" %prespath%")).startsWith("It asks for more than its publisher"));
}

TEST_F(SignedUpdates, OnlyANewerUpdateOfThisProductPasses) {
  // Installed: 1.0.0.0 of Velmora.
  struct {
    const char* product;
    const char* version;
    const char* refusal; // the start of it; empty: it passes
  } cases[] = {
      {"Velmora", "1.0.0.1", ""},
      {"Velmora", "1.1", ""},
      {"Velmora", "2", ""},
      {"Velmora", "1.0.0.0", "Its version 1.0.0.0 is not newer than the version installed, 1.0.0.0."},
      {"Velmora", "1.0", "Its version 1.0 is not newer"},
      {"Velmora", "1", "Its version 1 is not newer"},
      {"Velmora", "0.9.9", "Its version 0.9.9 is not newer"},
      {"Velmora", "", "Its version  is not newer"},
      {"SomeOtherProduct", "1.1", "It is an update of another product (SomeOtherProduct), not of Velmora."},
      {"velmora", "1.1", "It is an update of another product (velmora)"},
  };
  for (const auto& c : cases) {
    // The update file is the description unchanged and dated before the version installed, so only
    // product and version decide the outcome.
    const QByteArray published = Published("<COMMAND>echo</COMMAND>", "20201214000000", c.product, c.version);
    const QString refusal = Refusal(Keep("u", published, QString::fromUtf8(published)));
    if (*c.refusal == 0)
      EXPECT_EQ(refusal, "") << c.product << ' ' << c.version;
    else
      EXPECT_TRUE(refusal.startsWith(c.refusal)) << c.product << ' ' << c.version << ": " << refusal.toStdString();
  }
}

// Editing the stored description after signing breaks its signature. Removing the signature file,
// and then the description too, gives the missing-description refusal.
TEST_F(SignedUpdates, ADescriptionWithoutItsPublishersSignatureVouchesForNothing) {
  const QByteArray published = Published("<COMMAND>echo</COMMAND>");
  const QString file = Keep("u", published, QString::fromUtf8(published));
  EXPECT_EQ(Refusal(file), "");
  // SignedDescriptionPath and SignaturePath name where Keep stored the description and its
  // signature.
  const QString description = SignedDescriptionPath(file);
  WriteFileAtomic(description, QByteArray(published).replace("echo", "id"));
  EXPECT_TRUE(Refusal(file).startsWith("The signature of its description")) << Refusal(file).toStdString();
  QFile::remove(SignaturePath(description));
  EXPECT_TRUE(Refusal(file).startsWith("It has no description signed by its publisher beside it: "));
  QFile::remove(description);
  EXPECT_TRUE(Refusal(file).startsWith("It has no description signed by its publisher beside it: "));
}

// Both update files carry the newer FILE, and the older file passes only when the newer file of
// the same run is vouched for too.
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
  // Vouched for alone, the older file's FILE matches nothing its own description signed and is
  // refused.
  EXPECT_TRUE(Refusal(olderFile).startsWith("It asks for more")) << "alone, nothing vouches for the newer file";
}

} // namespace
