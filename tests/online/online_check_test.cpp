// The online check against the loopback stand-in: replies, new and withdrawn updates, redirects and
// the fields a server may send.
#include "UpdateServerFixture.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/Streams.h"

#include <QFile>

namespace {

// The date of the update most tests serve; update files are named from product, version and date.
const QString kDate = QStringLiteral("20261214000000");

// Each description is told apart by the date's last digit, the character before its ":".
QByteArray Description(const QString& date, const QString& fileURL, const QString& destination,
                       const QString& product = QStringLiteral("Velmora"),
                       const QString& version = QStringLiteral("1.1"), const QString& more = {}) {
  // %1 to %6 take date, file URL, destination, product, version and extra elements in that order.
  // FILESIZE and MD5 are fixed, as these tests never download the file.
  return QStringLiteral("<UPDATE PRODUCT=\"%4\" VERSION=\"%5\" DATE=\"%1\"><DESCRIPTION>Update %1: data</DESCRIPTION>"
                        "<FILE URL=\"%2\" DESTINATION=\"%3\" FILESIZE=\"3\" MD5=\"00\"/>%6</UPDATE>")
      .arg(date, fileURL, destination, product, version, more)
      .toUtf8();
}

class OnlineCheck : public UpdateServerFixture {
protected:
  // The /check route is replaced on every call, so each case in a loop sees only its own reply;
  // the client's resulting state is returned.
  TUpdateState Check(const TStandInReply& reply, bool userInitiated = false) {
    server.Serve("/check", reply);
    EXPECT_TRUE(RunUntil(ttCheckOnlineUpdates, unStateChanged, userInitiated));
    return client->us;
  }
  // Builds one reply line, product!version!date!address, with the version fixed at 1.1.
  QString Line(const QString& product, const QString& date, const QString& address) const {
    return product + QStringLiteral("!1.1!") + date + u'!' + address;
  }
  QString UpdateFile(const QString& date) const {
    return QDir(Folder("updates")).filePath(QStringLiteral("Velmora1.1") + date + QStringLiteral(".upd"));
  }
};

TEST_F(OnlineCheck, RepliesDecideTheState) {
  // Each row holds a reply status and body, whether the user asked, and the state that must
  // follow. Comment and malformed lines count as nothing, and a "0" line, even one split off by
  // <br>, makes a server error.
  struct {
    int status;
    const char* body;
    bool userInitiated;
    TUpdateState expected;
  } cases[] = {
      {200, "", false, usNoneAvailable},
      {200, "# note\r\n<html>\r\na!b\nVelmora!1.1!20261214000000\r\n", false, usNoneAvailable},
      {200, "0", false, usServerError},
      {200, "0\r\nVelmora!1.1!20261214000000!/desc.xml", false, usServerError},
      {200, "#note<BR/>0<br>x", false, usServerError},
      {250, "", false, usNoneAvailable},
      {251, "", false, usServerErrorRetry},
      {251, "", true, usServerError},
      {500, "", false, usServerErrorRetry},
      {401, "", true, usServerError},
  };
  for (const auto& c : cases) {
    // Reset so each case's state comes from its own check rather than being left over from the one
    // before.
    client->us = usNotSet;
    EXPECT_EQ(Check(TStandInReply::Status(c.status, "X", c.body), c.userInitiated), c.expected) << c.body << c.status;
  }
  // The first /check request carries the program version, product name and fn=U in its query.
  const TStandInRequest sent = server.RequestsTo("/check").value(0);
  EXPECT_EQ(sent.target, "/check?vr=" + GetProgramVersion(QStringLiteral("111")).toUtf8() + "&pn=Velmora&fn=U");
  // No case fetched a description, not even the row whose "0" line precedes a full line with an
  // address.
  EXPECT_TRUE(server.RequestsTo("/desc.xml").isEmpty());
}

TEST_F(OnlineCheck, NewUpdatesAreStoredWithResolvedAddressesAndConfinedDestinations) {
  // Three descriptions: a relative file URL, an absolute one with a forward-slash destination, and
  // a destination that climbs out of the data folder with ..\.
  server.ServeSigned("/d/u.xml", Description(kDate, "files/x.bin", "%basepath%\\x.bin"));
  server.ServeSigned("/d/abs.xml", Description("20261214000005", "/x.bin", "%basepath%/sub/y.bin"));
  server.ServeSigned("/d/out.xml", Description("20261214000006", "x.bin", "%basepath%\\..\\x.bin"));
  const QString reply = Line("Velmora", kDate, "/d/u.xml") + "\r\n" + Line("Velmora", "20261214000005", "/d/abs.xml") +
                        "\r\n" + Line("Velmora", "20261214000006", "/d/out.xml");
  EXPECT_EQ(Check(TStandInReply::Status(200, "OK", reply.toUtf8())), usCheckComplete);
  // The description that escapes %basepath% is dropped and leaves no update file.
  EXPECT_EQ(Descriptions(), QStringList({"Update 20261214000000: data", "Update 20261214000005: data"}));
  EXPECT_FALSE(QFile::exists(UpdateFile("20261214000006")));
  TXML stored;
  ReadUpdateXML(stored, UpdateFile(kDate));
  const TXMLElement* file = UpdateRoot(stored)->GetFirstElementByName("FILE");
  // files/x.bin resolves against the description's address /d/u.xml, giving /d/files/x.bin.
  EXPECT_EQ(file->GetAttribute("URL"), server.URL("/d/files/x.bin"));
  const QString data = QFileInfo(Folder("data")).canonicalFilePath();
  // %basepath% becomes the data folder's canonical path, stored with backslashes.
  EXPECT_EQ(file->GetAttribute("DESTINATION"), QString(data + "/x.bin").replace('/', '\\'));
  ReadUpdateXML(stored, UpdateFile("20261214000005"));
  // A URL beginning with / resolves against the server root, not the description's folder.
  EXPECT_EQ(UpdateRoot(stored)->GetFirstElementByName("FILE")->GetAttribute("URL"), server.URL("/x.bin"));
  // Credentials went to the update server with each description.
  EXPECT_TRUE(server.RequestsTo("/d/u.xml").value(0).headers.contains("authorization"));
  // The /check request itself goes without an Authorization header.
  EXPECT_FALSE(server.RequestsTo("/check").value(0).headers.contains("authorization"));
}

TEST_F(OnlineCheck, OnlyNewerUpdatesOfThisProductAreOfferedAndActOnArrival) {
  // Each asks on arrival for a file of the data folder to go, and for one outside it.
  for (const char* name : {"1", "2", "3", "4"})
    WriteTextFile(Folder("data") + "/old" + name, "x");
  // A file beside the data folder that every description's second delete reaches through ..\; it
  // must survive.
  WriteTextFile(root.filePath("outside"), "x");
  // Serves description i, dated ...0i, whose deletes target old<i> and the outside file, and
  // returns its reply line.
  const auto served = [&](int i, const QString& product, const QString& version) {
    const QString date = QStringLiteral("2026121400000%1").arg(i);
    server.ServeSigned(QStringLiteral("/d/%1.xml").arg(i).toUtf8(),
                       Description(date, "x.bin", "%basepath%\\x.bin", product, version,
                                   QStringLiteral("<DELETE-IMMEDIATELY DESTINATION=\"%basepath%\\old%1\"/>"
                                                  "<DELETE-IMMEDIATELY DESTINATION=\"%basepath%\\..\\outside\"/>")
                                       .arg(i)));
    return Line(product, date, QStringLiteral("/d/%1.xml").arg(i));
  };
  // Only the first is accepted. The others name another product or carry a version the check
  // rejects, so their deletes never run.
  const QStringList reply = {served(1, "Velmora", "1.0.0.1"), served(2, "SomeOtherProduct", "1.1"),
                             served(3, "Velmora", GetProgramVersion("1111", true)), served(4, "Velmora", "0.9")};
  EXPECT_EQ(Check(TStandInReply::Status(200, "OK", reply.join("\r\n").toUtf8())), usCheckComplete);
  EXPECT_EQ(Descriptions(), QStringList({"Update 20261214000001: data"}));
  EXPECT_FALSE(QFile::exists(Folder("data") + "/old1"));
  for (const char* kept : {"2", "3", "4"})
    EXPECT_TRUE(QFile::exists(Folder("data") + "/old" + kept)) << kept;
  EXPECT_TRUE(QFile::exists(root.filePath("outside")));
}

TEST_F(OnlineCheck, AFolderDestinationTakesTheNameTheDownloadGivesTheFile) {
  // The destination names only the folder, so the file takes the URL's last segment without its
  // query: z.bin.
  server.ServeSigned("/d/q.xml", Description(kDate, "files/z.bin?v=2", "%basepath%"));
  EXPECT_EQ(Check(TStandInReply::Status(200, "OK", Line("Velmora", kDate, "/d/q.xml").toUtf8())), usCheckComplete);
  TXML stored;
  ReadUpdateXML(stored, UpdateFile(kDate));
  const QString data = QFileInfo(Folder("data")).canonicalFilePath();
  EXPECT_EQ(UpdateRoot(stored)->GetFirstElementByName("FILE")->GetAttribute("DESTINATION"),
            QString(data + "/z.bin").replace('/', '\\'));
}

TEST_F(OnlineCheck, FieldsThatCouldNameAFileElsewhereAreRefused) {
  server.ServeSigned("/d/u.xml", Description(kDate, "x.bin", "%basepath%\\x.bin"));
  // Each line has one field that could steer a path: a product with ../, a four-digit date, a
  // version ending in /.., and a date one digit too long.
  const QString reply = Line("../Velmora", kDate, "/d/u.xml") + "\n" + Line("Velmora", "2026", "/d/u.xml") + "\n" +
                        "Velmora!1.1/..!" + kDate + "!/d/u.xml\n" + Line("Velmora", kDate + "0", "/d/u.xml");
  // All four lines are refused before any description is fetched, so nothing is written in the
  // updates folder or the test root.
  EXPECT_EQ(Check(TStandInReply::Status(200, "OK", reply.toUtf8())), usNoNewAvailable);
  EXPECT_TRUE(server.RequestsTo("/d/u.xml").isEmpty());
  EXPECT_TRUE(QDir(Folder("updates")).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(OnlineCheck, OnlyDescriptionsSignedByThePublisherAreTaken) {
  const auto date = [](int i) { return QStringLiteral("2026121400000%1").arg(i); };
  const QByteArray genuine = Description(date(1), "a.bin", "%basepath%\\a.bin");
  server.ServeSigned("/d/signed.xml", genuine);
  // Served with no .sig file beside it.
  server.Serve("/d/unsigned.xml", TStandInReply::Status(200, "OK", Description(date(2), "b.bin", "%basepath%\\b.bin")));
  // Signed, then changed on the way: a command added.
  const QByteArray changed = Description(date(3), "c.bin", "%basepath%\\c.bin");
  server.Serve(
      "/d/changed.xml",
      TStandInReply::Status(200, "OK", QByteArray(changed).replace("</UPDATE>", "<COMMAND>id</COMMAND></UPDATE>")));
  // The signature covers the bytes before the command was added, so it no longer matches what is
  // served.
  server.Serve("/d/changed.xml.sig", TStandInReply::Status(200, "OK", SignAsTestPublisher(changed)));
  const QByteArray other = Description(date(4), "d.bin", "%basepath%\\d.bin");
  server.Serve("/d/other.xml", TStandInReply::Status(200, "OK", other));
  // A real publisher signature, but over a different description.
  server.Serve("/d/other.xml.sig", TStandInReply::Status(200, "OK", SignAsTestPublisher(genuine)));
  QStringList refused;
  onNotify = [&](TUpdateNotify n) {
    // Each refusal raises unException with its message in fDebugString, and the messages are
    // collected in order.
    if (n == unException) refused << client->fDebugString;
  };
  QStringList reply;
  for (const char* name : {"signed", "unsigned", "changed", "other"})
    reply << Line("Velmora", date(reply.size() + 1), QStringLiteral("/d/%1.xml").arg(name));
  EXPECT_EQ(Check(TStandInReply::Status(200, "OK", reply.join("\r\n").toUtf8())), usCheckComplete);

  EXPECT_EQ(Descriptions(), QStringList({"Update " + date(1) + ": data"}));
  ASSERT_EQ(refused.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QString url = server.URL(QStringLiteral("/d/%1.xml").arg(QStringList{"unsigned", "changed", "other"}[i]));
    EXPECT_EQ(refused[i],
              "The update description " + url + " does not carry its publisher's signature and was refused.");
    // A refused description leaves no update file for its date.
    EXPECT_FALSE(QFile::exists(UpdateFile(date(i + 2)))) << url.toStdString();
  }
  // The description as it came and its signature stay beside the update file made from it.
  const QString description = QDir(Folder("updates")).filePath("Velmora1.1" + date(1) + ".xml");
  EXPECT_EQ(ReadFileBytes(description, 1 << 20), genuine);
  EXPECT_EQ(ReadFileBytes(description + ".sig", 1 << 20), SignAsTestPublisher(genuine));
  // Another installation's key trusts none of them.
  client->fPublicKey = QByteArray(32, 'k');
  client->freeList();
  QFile::remove(UpdateFile(date(1)));
  refused.clear();
  Check(TStandInReply::Status(200, "OK", reply.join("\r\n").toUtf8()));
  // All four are now refused, including the one accepted before.
  EXPECT_EQ(refused.size(), 4);
  EXPECT_FALSE(QFile::exists(UpdateFile(date(1))));
}

TEST_F(OnlineCheck, KnownUpdatesStayCurrentOrAreWithdrawn) {
  // Writes a signed update file like one a previous check would have left; status supplies the
  // STATUS attributes.
  const auto local = [&](const QString& date, const QString& status) {
    WriteTextFile(UpdateFile(date), QStringLiteral("<UPDATE PRODUCT=\"Velmora\" VERSION=\"1.1\" DATE=\"%1\">"
                                                   "<DESCRIPTION>Update %1: x</DESCRIPTION><STATUS %2/>"
                                                   "<FILE DESTINATION=\"/nowhere/x\" MD5=\"00\"/></UPDATE>")
                                        .arg(date, status));
    SignBeside(UpdateFile(date));
  };
  local("20260101000001", "");
  local("20260201000002", "INSTALLED=\"Y\"");
  local("20260301000000", "");
  // The server now lists only ...0301. The first update is neither installed nor listed, so it is
  // withdrawn. The installed one stays, and the listed one is already known, so its address is
  // never fetched.
  const QString reply = Line("Velmora", "20260301000000", "/d/never.xml");
  Check(TStandInReply::Status(200, "OK", reply.toUtf8()));
  EXPECT_FALSE(QFile::exists(UpdateFile("20260101000001")));
  for (const char* companion : {".xml", ".xml.sig"}) // its signed description goes with it
    EXPECT_FALSE(QFile::exists(QString(UpdateFile("20260101000001")).replace(".upd", companion))) << companion;
  EXPECT_TRUE(QFile::exists(UpdateFile("20260201000002")));
  EXPECT_TRUE(QFile::exists(UpdateFile("20260301000000")));
  EXPECT_TRUE(server.RequestsTo("/d/never.xml").isEmpty());
  // The client's list is read under its monitor lock.
  std::lock_guard lock(client->ListMonitor());
  ASSERT_EQ(client->AvailableUpdates().size(), 2u);
  // The update the server still lists, second in the list, is marked current.
  EXPECT_EQ(UpdateRoot(*client->AvailableUpdates()[1].document)->GetAttribute("ISCURRENT"), "Y");
  EXPECT_EQ(client->auTotalCount, 2);
}

TEST_F(OnlineCheck, ARedirectedDescriptionIsAskedAgainAtItsOriginOnly) {
  // A second server on its own port, so a redirect there leaves the origin.
  TStandInServer other;
  server.Serve("/d/moved.xml", TStandInReply::Redirect(server.URL("/e/u.xml")));
  server.ServeSigned("/e/u.xml", Description(kDate, "x.bin", "%basepath%\\x.bin"));
  server.Serve("/d/away.xml", TStandInReply::Redirect(other.URL("/e/v.xml")));
  other.ServeSigned("/e/v.xml", Description("20261214000005", "y.bin", "%basepath%\\y.bin"));
  const QString reply =
      Line("Velmora", kDate, "/d/moved.xml") + "\n" + Line("Velmora", "20261214000005", "/d/away.xml");
  EXPECT_EQ(Check(TStandInReply::Status(200, "OK", reply.toUtf8())), usCheckComplete);
  // The redirect target on the same origin is requested twice, both times with the same
  // credentials.
  const QList<TStandInRequest> same = server.RequestsTo("/e/u.xml");
  ASSERT_EQ(same.size(), 2);
  EXPECT_EQ(same[0].headers.value("authorization"), same[1].headers.value("authorization"));
  EXPECT_FALSE(same[1].headers.value("authorization").isEmpty());
  const QList<TStandInRequest> elsewhere = other.RequestsTo("/e/v.xml");
  ASSERT_EQ(elsewhere.size(), 1);                      // followed once, never asked again
  for (const TStandInRequest& sent : other.Requests()) // the description and its signature
    EXPECT_FALSE(sent.headers.contains("authorization")) << sent.target.constData();
  // Relative files resolve against the final address.
  TXML stored;
  ReadUpdateXML(stored, UpdateFile(kDate));
  // x.bin resolves against /e/u.xml, the address after the redirect, not against /d/moved.xml.
  EXPECT_EQ(UpdateRoot(stored)->GetFirstElementByName("FILE")->GetAttribute("URL"), server.URL("/e/x.bin"));
  ReadUpdateXML(stored, UpdateFile("20261214000005"));
  EXPECT_EQ(UpdateRoot(stored)->GetFirstElementByName("FILE")->GetAttribute("URL"), other.URL("/e/y.bin"));
}

TEST_F(OnlineCheck, AnUnreachableServerIsAServerErrorTheUserIsShown) {
  int port;
  {
    // The server is destroyed at the end of the block, so nothing listens on the port that was
    // saved.
    TStandInServer gone;
    port = gone.Port();
  }
  client->ProductData.SetValues(QStringLiteral("HTTPRequest"), QStringLiteral("https://127.0.0.1:%1/check").arg(port));
  // Asked for by the user, the dialog says so; a check of the program's own is tried again later.
  for (const auto& [userInitiated, state] : {std::pair{true, usServerError}, std::pair{false, usServerErrorRetry}}) {
    // Set to a state the check must replace, so a state left from the first pass can't satisfy the
    // second.
    client->us = usAvailable;
    ASSERT_TRUE(RunToIdle(ttCheckOnlineUpdates, userInitiated));
    EXPECT_TRUE(Saw(unStateChanged)) << userInitiated;
    // The check fails before any reply, so unCheckedOnline is never sent.
    EXPECT_FALSE(Saw(unCheckedOnline)) << userInitiated;
    EXPECT_EQ(client->us, state) << userInitiated;
  }
}

} // namespace
