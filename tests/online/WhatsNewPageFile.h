// A What's New page for a test: its file written (folders made) and dated noon of that day of January 2026, the
// date the page list reads from the file.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <utime.h>

inline void WriteWhatsNewPage(const QString& file, int day,
                              const QByteArray& html = "<html><body><p>News</p></body></html>") {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(html);
  f.close();
  const time_t when = QDateTime(QDate(2026, 1, day), QTime(12, 0)).toSecsSinceEpoch();
  const utimbuf times{when, when};
  ASSERT_EQ(utime(QFile::encodeName(file).constData(), &times), 0);
}
