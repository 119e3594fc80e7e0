// An update from end to end: found on the stand-in server, downloaded, handed over to the real updater
// program, applied, and the main program (a stand-in that records how it was started) started again.
#include "../platform/TempHome.h"
#include "../platform/UiTestEnvironment.h"
#include "../updater/InvokingUserSetup.h"
#include "UpdateServerFixture.h"
#include "foundation/params/Params.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/TextFiles.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

class UpdateEndToEnd : public UpdateServerFixture {
protected:
  void SetUp() override {
    UpdateServerFixture::SetUp();
    TrustTestPublisher(); // the updater program reads the key from the installation's settings
  }
  void TearDown() override {
    // Cleared so the command line this test set does not carry into later tests.
    SetProcessCommandLine({});
    qunsetenv("SUDO_UID");
    UpdateServerFixture::TearDown();
  }
  TempHome home;
};

TEST_F(UpdateEndToEnd, FoundDownloadedHandedOverAppliedAndRestarted) {
  const QString program = Folder("program") + "/Velmora";
  ASSERT_TRUE(QFile::copy(VELMORA_BINARY_DIR "/updater/VelmoraUpdate", Folder("program") + "/VelmoraUpdate"));
  ASSERT_TRUE(QFile::copy(VELMORA_BINARY_DIR "/tests/updater/updater_dummy_program", program));
  // The installation: its settings name the shared data folder, whose content folder the update changes.
  const QString data = Folder("common") + "/VelmoraV" + GetProgramVersion("1", true) + "/Run";
  QDir().mkpath(data);
  // CommonDataFolder names the common folder, and the data folder above lies inside it.
  WriteTextFile(Folder("program") + "/Installation.conf", "CommonDataFolder=" + Folder("common") + "\n");
  client->fDataFolder = data;
  const QString record = Folder("record") + "/started";
  QDir().mkpath(Folder("record"));
  // The folders passed are the ones the started program must reach; the returned user is compared
  // with the record's second line.
  const uint expectedUser = ExpectInvokingUser({root.path(), Folder("record")});
  // Passing the record file as --record lets the test find the restart and compare its arguments.
  SetProcessCommandLine({program, "--record", record});
  InitParams(false);

  const QByteArray content = "the new data";
  // The MD5 is computed from the bytes served below, so the downloaded file passes its check.
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
  server.Serve("/d/files/a.dat", TStandInReply::Status(200, "OK", content));
  server.ServeSigned("/d/u.xml",
                     QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"20261214000000\">"
                                    "<DESCRIPTION>Data</DESCRIPTION><FILE URL=\"files/a.dat\" "
                                    "DESTINATION=\"%basepath%\\a.dat\" FILESIZE=\"%1\" MD5=\"%2\"/></UPDATE>")
                         .arg(content.size())
                         .arg(md5)
                         .toUtf8());
  server.Serve("/check", TStandInReply::Status(200, "OK", "Velmora!1.1!20261214000000!/d/u.xml\r\n"));
  // The check must end in a state change with usCheckComplete before the download step runs.
  ASSERT_TRUE(RunUntil(ttCheckOnlineUpdates, unStateChanged));
  ASSERT_EQ(client->us, usCheckComplete);
  ASSERT_TRUE(RunToIdle(ttDownloadUpdates));
  ASSERT_EQ(client->auDownloadedCount, 1);

  // The call only hands over to the updater, so the test then pumps events for up to 60000 ms
  // until the record file appears.
  ASSERT_TRUE(client->InstallUpdates(upNever, true, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return QFile::exists(record); }, 60000)) << "the program was not started again";
  QStringList started = ReadTextFile(record, 1 << 16).split('\n');
  // The record ends with a newline, so splitting leaves an empty last item.
  started.removeLast();
  // The second line holds the user id and the last two the arguments the program was started with.
  ASSERT_EQ(started.size(), 5);
  EXPECT_EQ(started[1], QString::number(expectedUser));
  EXPECT_EQ(started.mid(3), QStringList({"--record", record}));

  QFile applied(data + "/a.dat");
  ASSERT_TRUE(applied.open(QIODevice::ReadOnly));
  EXPECT_EQ(applied.readAll(), content);
  TXML stored;
  // The stored file's name is product, version and date run together; after the updater ran, its
  // STATUS must read INSTALLED=Y.
  ReadUpdateXML(stored, Folder("updates") + "/Velmora1.120261214000000.upd");
  EXPECT_EQ(UpdateRoot(stored)->GetFirstElementByName("STATUS")->GetAttribute("INSTALLED"), "Y");
}

} // namespace
