/*
 * Keeps a process-wide extra CA file under one lock, so any thread may set or read it, and gives
 * the file named in the environment for loopback hosts only.
 */
#include "platform/net/HttpTrust.h"

#include <arpa/inet.h>
#include <mutex>

namespace {

std::mutex gLock;
QString gExtraCAFile;

bool IsLoopbackAddress(const QString& host) {
  const QByteArray text = host.toLatin1();
  in_addr v4;
  in6_addr v6;
  if (inet_pton(AF_INET, text.constData(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace

void SetExtraCAFile(const QString& path) {
  std::lock_guard lock(gLock);
  gExtraCAFile = path;
}

QString ExtraCAFile() {
  std::lock_guard lock(gLock);
  return gExtraCAFile;
}

QString LoopbackCAFile(const QString& host) {
  // "[::1]" is stripped to "::1"; localhost in any case, 127.x.x.x and ::1 count as loopback.
  const QString bare = host.startsWith(u'[') && host.endsWith(u']') ? host.mid(1, host.size() - 2) : host;
  const bool loopback = bare.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || IsLoopbackAddress(bare);
  return loopback ? qEnvironmentVariable("VELMORA_EXTRA_CA_FILE") : QString();
}
