// The loopback HTTPS server of the online tests, for the targets that reach a server: its authority trusted, and
// addresses elsewhere meet a proxy that refuses at once, so that nothing leaves the machine. The server keeps a
// thread per connection until it stops: a new one is made every so many inputs, serve giving it its routes.
#pragma once

#include "platform/net/HttpTrust.h"
#include "tests/online/StandInServer.h"

#include <functional>
#include <memory>

inline TStandInServer& StandInServer(int inputsPerServer, const std::function<void(TStandInServer&)>& serve = {}) {
  static std::unique_ptr<TStandInServer> server;
  static int inputs = 0;
  if (!server || ++inputs % inputsPerServer == 0) {
    server.reset();
    qputenv("https_proxy", "http://127.0.0.1:9");
    qputenv("no_proxy", "127.0.0.1");
    SetExtraCAFile(TStandInServer::CAFile());
    server = std::make_unique<TStandInServer>();
    if (serve) serve(*server);
  }
  return *server;
}
