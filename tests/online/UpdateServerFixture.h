// An update client whose update server is the loopback stand-in, trusted through the client's setting.
#pragma once

#include "StandInServer.h"
#include "UpdateClientFixture.h"
#include "platform/net/HttpTrust.h"

class UpdateServerFixture : public UpdateClientFixture {
protected:
  void SetUp() override {
    UpdateClientFixture::SetUp();
    SetExtraCAFile(TStandInServer::CAFile());
    client->ProductData.SetValues(QStringLiteral("HTTPRequest"), server.URL("/check"));
    client->ProductData.SetValues(QStringLiteral("pn"), QStringLiteral("Velmora"));
    client->fExpandPath = [this](const QString& s) {
      return QString(s).replace(QStringLiteral("%basepath%"), Folder("data"));
    };
  }
  void TearDown() override {
    UpdateClientFixture::TearDown();
    SetExtraCAFile(QString());
  }
  TStandInServer server;
};
