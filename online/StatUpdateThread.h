// The upload of the usage counters: one POST of the STATS text and its check value to the statistics
// server, on a thread of its own.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/rtl/Threads.h"

#include <QByteArray>
#include <QString>

class TSarnCollectStats;

// The check value sent after the text: the MD5 digest of the text's bytes followed by the key, as 32
// upper-case hexadecimal digits. It shows the text arrived whole; it proves nothing about its sender.
QByteArray StatsCheckValue(const QByteArray& text, const QByteArray& key);

class TStatUpdateThread : public TThread {
public:
  // Takes the collector's upload settings as they are now.
  explicit TStatUpdateThread(TSarnCollectStats& caller);

protected:
  void Execute() override;
  // Told to end: the transfer is abandoned and the collector left alone.
  void TerminatedSet() override { fAbort = true; }

private:
  // Sends the text; true when the server confirmed it. status and reply as the server gave them; failure says
  // why the server was not reached.
  bool Send(const QByteArray& text, int& status, QString& reply, bool& replied, QString& failure);
  void WriteDebugLog(const QString& reply) const;

  TSarnCollectStats& caller;
  const QString fAddress, fDebugLogFile;
  const QByteArray fKey;
  const bool fDebug;
  THttpAbort fAbort{false};
};
