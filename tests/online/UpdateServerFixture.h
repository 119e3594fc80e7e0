// An update client whose update server is a loopback server, the stand-in unless told otherwise, trusted
// through the client's setting.
#pragma once

#include "StandInServer.h"
#include "UpdateClientFixture.h"
#include "platform/net/HttpTrust.h"

template <class TServer> class UpdateServerFixtureOf : public UpdateClientFixture {
protected:
  void SetUp() override {
    UpdateClientFixture::SetUp();
    SetExtraCAFile(TServer::CAFile());
    client->ProductData.SetValues(QStringLiteral("HTTPRequest"), server.URL("/check"));
    client->ProductData.SetValues(QStringLiteral("pn"), QStringLiteral("Velmora"));
  }
  void TearDown() override {
    UpdateClientFixture::TearDown();
    SetExtraCAFile(QString());
  }
  TServer server;
};

using UpdateServerFixture = UpdateServerFixtureOf<TStandInServer>;
