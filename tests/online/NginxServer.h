// A real web server on loopback for the online tests: nginx, started with a configuration of its own in a
// temporary folder, serving that folder's files over HTTPS with a certificate of the test authority
// (CAFile). Top-level files are open to all; the files below "/<area>/" need the Basic credentials set for
// the area. Every answered request is logged, so a test can see what the server sent.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

struct TNginxRequest {
  QByteArray method, path; // the path as the server decoded it
  int status = 0;
  QByteArray range; // the Range header; "-" when none came
  QByteArray user;  // the Basic user name; "-" when none came
  qint64 bodyBytes = 0;
};

class TNginxServer {
public:
  // Raises std::runtime_error when nginx is missing or does not start.
  TNginxServer();
  ~TNginxServer(); // stops the server, waiting for it (bounded)
  TNginxServer(const TNginxServer&) = delete;
  TNginxServer& operator=(const TNginxServer&) = delete;

  static QString CAFile();
  QString URL(const QString& path) const; // "https://127.0.0.1:<port>" + path

  // Serves the bytes at path ("/area/name" or "/name").
  void Put(const QString& path, const QByteArray& bytes) const;
  // The files below "/<area>/" need these credentials from now on.
  void Protect(const QString& area, const QString& user, const QString& password) const;
  // The requests the server answered so far; with path, only those to it. Waits (bounded) until at least
  // count have been logged, because the server logs each one just after its last byte went out.
  QList<TNginxRequest> Requests(const QByteArray& path = QByteArray(), int count = 0) const;

private:
  bool start(const QString& program); // false when the port was taken meanwhile
  QString file(const char* name) const { return fDir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir fDir;
  pid_t fPid = -1;
  int fPort = 0;
};
